// The multi-line entry field: a text of lines ("\n" between them) within its
// limit, edited with the keys of edit.h (Enter starts a line, Tab is typed
// unless MLS_IGNORETAB), with the selection, line, scrolling, clipboard and
// import/export messages.  Positions are insertion points: characters from
// the start of the text.  Export writes the line ends of the chosen format
// (CR LF for MLFIE_CFTEXT and MLFIE_WINFMT, LF for MLFIE_NOTRANS); import
// and every text set take CR LF, lone CR and LF alike.  Word wrap is the
// view's to show; lines here are the text's own lines.
#include <algorithm>
#include <cstring>

#include "win/models.h"

namespace pmvx::win {
namespace {

// Dialog text lines are about this many pels apart; a page is the lines that
// fit the window.
constexpr LONG kLinePels = 16;

// What the shared EditModel lacks for a field of many lines: the export format, the transfer
// buffer and the top line shown. Its fields are read and written under the registry mutex.
struct MleModel : EditModel {
  MleModel() {
    // The shared edit code serves several control classes, so this class's own style bit and
    // notice codes are handed to it here.
    readonly_style = MLS_READONLY;
    code_change = MLN_CHANGE;
    code_overflow = MLN_OVERFLOW;
    // The limit until MLM_SETTEXTLIMIT sets another; set_limit compares it with the text's size in
    // bytes.
    edit.limit = 4096;
  }
  ULONG format = MLFIE_CFTEXT;
  // It stays the program's memory: neither copied nor freed here, so it must remain valid while
  // imports and exports may still come.
  PVOID xfer = nullptr;  // the import/export buffer
  ULONG cbXfer = 0;
  // Counted from 0; follow_cursor and MLM_SETFIRSTCHAR move it.
  LONG first_line = 0;
};

ULONG style_of(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// Returns a copy, so callers can work on the text without the lock. It takes the registry mutex
// itself and must not be called with it held.
std::string text_of(HWND hwnd) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  return w ? w->text : std::string();
}

LONG line_of(const std::string& t, size_t off) {
  return (LONG)std::count(t.begin(), t.begin() + (LONG)std::min(off, t.size()), '\n');
}

size_t line_start_off(const std::string& t, LONG line) {
  size_t off = 0;
  for (LONG i = 0; i < line; ++i) {
    size_t p = t.find('\n', off);
    if (p == std::string::npos) return std::string::npos;
    off = p + 1;
  }
  return off;
}

// Keeps the cursor's line in view after an edit or a move.
void follow_cursor(HWND hwnd) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  MleModel* m = model_locked<MleModel>(hwnd);
  if (!w || !m) return;
  // At least one line, even when the window is lower than kLinePels; a height of 100 gives 6.
  LONG visible = std::max<LONG>(w->cy / kLinePels, 1);
  LONG line = line_of(w->text, m->edit.cursor);
  if (line < m->first_line) m->first_line = line;
  if (line >= m->first_line + visible) m->first_line = line - visible + 1;
  m->edit.page_lines = visible;
}

// The common path of the edit messages. edit_window stores the new cursor first, and only then can
// follow_cursor scroll to it.
MRESULT mle_edit(HWND hwnd, const std::function<EditResult(EditState&)>& op) {
  EditResult r = edit_window(hwnd, op);
  follow_cursor(hwnd);
  // An overflow still answers TRUE; a refused edit answers FALSE.
  return MRFROMLONG(r == EDIT_CHANGED || r == EDIT_OVERFLOW || r == EDIT_MOVED);
}

MRESULT set_limit(HWND hwnd, ULONG limit) {
  {
    // The block ends the lock before text_of and edit_window, which must run without it.
    std::lock_guard<std::mutex> lock(registry_mutex());
    MleModel* m = model_locked<MleModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    m->edit.limit = limit;
  }
  // A text beyond the new limit is cut to it.
  std::string t = text_of(hwnd);
  // A text of just the limit's size stays untouched, and no edit is run for it.
  if (t.size() > limit) edit_window(hwnd, [&](EditState& s) {
      s.readonly = false;
      edit_set_text(s, t);
      return EDIT_CHANGED;
    });
  return MRFROMLONG(TRUE);
}

// The anchor lies after the cursor when the selection was made backwards: anchor 7 and cursor 3
// give 3 as minimum, 7 as maximum and 7 as anchor. Other codes get the cursor, here 3.
MRESULT query_sel(HWND hwnd, USHORT how) {
  LONG a = 0, c = 0;
  if (!edit_query_selection(hwnd, &a, &c)) return MRFROMLONG(-1);
  switch (how) {
    case MLFQS_MINSEL: return MRFROMLONG(std::min(a, c));
    case MLFQS_MAXSEL: return MRFROMLONG(std::max(a, c));
    case MLFQS_ANCHORSEL: return MRFROMLONG(a);
    default: return MRFROMLONG(c);
  }
}

// Export: the text from *pipt for *pcch characters into the buffer, in the
// chosen format, never a character or a CR LF cut in two; both are moved
// past what was written.  Returns the bytes written.
MRESULT export_text(HWND hwnd, PLONG pipt, PULONG pcch) {
  PVOID buf;
  ULONG cb, format;
  {
    // Copies the settings out and lets go of the lock, since text_of takes the same mutex.
    std::lock_guard<std::mutex> lock(registry_mutex());
    MleModel* m = model_locked<MleModel>(hwnd);
    if (!m || !pipt || !pcch) return MRFROMLONG(0);
    buf = m->xfer;
    cb = m->cbXfer;
    format = m->format;
  }
  if (!buf || !cb) return MRFROMLONG(0);
  std::string t = text_of(hwnd);
  // *pipt counts characters while off counts bytes, so the start is converted once and the loop
  // then works on bytes.
  size_t off = edit_byte_of(t, std::max<LONG>(*pipt, 0));
  auto* out = static_cast<char*>(buf);
  ULONG n = 0, chars = 0;
  while (off < t.size() && chars < *pcch) {
    // The end of one whole character, which may be several bytes long.
    size_t next = edit_byte_of(t.substr(off), 1) + off;
    std::string piece = t.substr(off, next - off);
    // A line end fills two bytes of the buffer but counts as one character. Exporting "a\nb" as
    // MLFIE_CFTEXT into 3 bytes writes "a" and CR LF, returns 3, and moves *pipt on by 2, leaving
    // "b" for the next call.
    if (piece == "\n" && format != MLFIE_NOTRANS) piece = "\r\n";
    if (n + piece.size() > cb) break;
    memcpy(out + n, piece.data(), piece.size());
    n += (ULONG)piece.size();
    off = next;
    ++chars;
  }
  *pipt += (LONG)chars;
  *pcch -= chars;
  // No terminating zero is written, so the caller has to go by this count.
  return MRFROMLONG(n);
}

// Import: cb bytes of the buffer inserted at *pipt (line ends of any form);
// *pipt moves past them.  Returns the bytes taken.
MRESULT import_text(HWND hwnd, PLONG pipt, ULONG cb) {
  std::string in;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MleModel* m = model_locked<MleModel>(hwnd);
    if (!m || !pipt || !m->xfer) return MRFROMLONG(0);
    // Takes no more than the buffer's declared size, whatever cb says. The copy lets the edit run
    // without the lock; it is then cut at its first zero byte.
    in.assign(static_cast<const char*>(m->xfer), std::min(cb, m->cbXfer));
  }
  in = in.substr(0, strnlen(in.c_str(), in.size()));
  LONG at = std::max<LONG>(*pipt, 0);
  size_t before = 0, after = 0;
  edit_window(hwnd, [&](EditState& s) {
    s.readonly = false;  // the program's own text
    // Anchor and cursor on the same spot leave nothing selected, so the replacement below only
    // inserts.
    s.anchor = s.cursor = edit_byte_of(s.text, at);
    before = s.text.size();
    EditResult r = edit_replace_selection(s, in);
    after = s.text.size();
    *pipt = edit_char_of(s.text, s.cursor);
    return r;
  });
  follow_cursor(hwnd);
  return MRFROMLONG(after >= before ? after - before : 0);
}

MRESULT line_message(HWND hwnd, ULONG msg, MPARAM mp1) {
  std::string t = text_of(hwnd);
  switch (msg) {
    case MLM_QUERYLINECOUNT:
      // The last line's index plus one: an empty text has one line, and "a\n" has two.
      return MRFROMLONG(line_of(t, t.size()) + 1);
    case MLM_LINEFROMCHAR: {
      LONG ipt = LONGFROMMP(mp1);
      size_t off = ipt < 0 ? edit_byte_of(t, 0x7fffffff) : edit_byte_of(t, ipt);
      return MRFROMLONG(line_of(t, off));
    }
    case MLM_CHARFROMLINE: {
      size_t off = line_start_off(t, std::max<LONG>(LONGFROMMP(mp1), 0));
      // A line the text doesn't have gives -1, since 0 is the start of the first line.
      return MRFROMLONG(off == std::string::npos ? -1 : edit_char_of(t, off));
    }
    case MLM_QUERYLINELENGTH: {
      size_t off = edit_byte_of(t, std::max<LONG>(LONGFROMMP(mp1), 0));
      size_t start = line_start_off(t, line_of(t, off)), end = t.find('\n', start);
      if (end == std::string::npos) end = t.size();
      return MRFROMLONG(edit_char_of(t.substr(start, end - start), end - start));
    }
    default:
      return nullptr;
  }
}

// Both messages need first_line: one sets it, the other turns it back into the position of that
// line's first character.
MRESULT scroll_message(HWND hwnd, ULONG msg, MPARAM mp1) {
  std::string t = text_of(hwnd);
  LONG first;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MleModel* m = model_locked<MleModel>(hwnd);
    if (!m) return nullptr;
    if (msg == MLM_SETFIRSTCHAR) {
      LONG lines = line_of(t, t.size());
      m->first_line = std::clamp<LONG>(line_of(t, edit_byte_of(t, std::max<LONG>(LONGFROMMP(mp1), 0))), 0, lines);
    }
    first = m->first_line;
  }
  if (msg == MLM_SETFIRSTCHAR) {
    // Done after the lock is released, because the owner's procedure may call functions that take
    // the registry mutex.
    view_window_changed(hwnd, PMVX_CHANGED_SCROLL);
    notify_control(hwnd, MLN_VSCROLL);
    return MRFROMLONG(TRUE);
  }
  size_t off = line_start_off(t, first);
  return MRFROMLONG(off == std::string::npos ? 0 : edit_char_of(t, off));
}

// Cases that touch the model lock the registry for themselves; those that call a helper leave the
// locking to it.
MRESULT EXPENTRY mle_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      edit_create(hwnd, make_model_locked<MleModel>(hwnd), true);
      if (MleModel* m = model_locked<MleModel>(hwnd)) {
        Window* w = find_window_locked(hwnd);
        // The style is read once here, after edit_create has set up the model.
        m->edit.tab_inserts = w && !(w->style & MLS_IGNORETAB);
      }
      return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
      MRESULT r = edit_set_text_message(hwnd, msg, mp1, mp2);
      // The new text may have fewer lines than the old one, so the first line is brought back to
      // where the cursor is.
      follow_cursor(hwnd);
      return r;
    }
    case WM_CHAR: {
      MRESULT r = edit_char_message(hwnd, msg, mp1, mp2);
      follow_cursor(hwnd);
      return r;
    }
    case WM_SETFOCUS:
      notify_control(hwnd, SHORT1FROMMP(mp2) ? MLN_SETFOCUS : MLN_KILLFOCUS);
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case MLM_SETTEXTLIMIT:
      return set_limit(hwnd, LONGFROMMP(mp1));
    case MLM_QUERYTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      return MRFROMLONG(m ? m->edit.limit : 0);
    }
    case MLM_QUERYTEXTLENGTH: {
      std::string t = text_of(hwnd);
      // Characters, not bytes: a two-byte UTF-8 character counts as one.
      return MRFROMLONG(edit_char_of(t, t.size()));
    }
    case MLM_QUERYFORMATTEXTLENGTH: {
      // The bytes an export of that stretch writes in the current format.
      std::string t = text_of(hwnd);
      size_t a = edit_byte_of(t, std::max<LONG>(LONGFROMMP(mp1), 0));
      LONG cch = LONGFROMMP(mp2);
      // A negative count means up to the end of the text.
      size_t b = cch < 0 ? t.size() : std::min(t.size(), a + edit_byte_of(t.substr(a), cch));
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      size_t lf = std::count(t.begin() + (LONG)a, t.begin() + (LONG)b, '\n');
      // Each line feed grows to CR LF unless the format is MLFIE_NOTRANS: all of "a\nb" is 4 bytes
      // as MLFIE_CFTEXT and 3 untranslated.
      return MRFROMLONG(b - a + (m && m->format != MLFIE_NOTRANS ? lf : 0));
    }
    case MLM_SETREADONLY: {
      // Read before the change, as the answer is the former state.
      bool old = style_of(hwnd) & MLS_READONLY;
      // The last argument is the mask, which keeps the other style bits as they are.
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_READONLY : 0, MLS_READONLY);
      return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG((style_of(hwnd) & MLS_READONLY) != 0);
    case MLM_SETWRAP: {
      bool old = style_of(hwnd) & MLS_WORDWRAP;
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_WORDWRAP : 0, MLS_WORDWRAP);
      return MRFROMLONG(old);
    }
    case MLM_QUERYWRAP:
      return MRFROMLONG((style_of(hwnd) & MLS_WORDWRAP) != 0);
    case MLM_QUERYCHANGED:
    case MLM_SETCHANGED: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      // Both messages answer the flag as it was; only MLM_SETCHANGED then writes it.
      bool was = m->changed;
      if (msg == MLM_SETCHANGED) m->changed = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(was);
    }
    case MLM_SETSEL: {
      LONG a = LONGFROMMP(mp1), c = LONGFROMMP(mp2);
      return mle_edit(hwnd, [&](EditState& s) {
        // A negative position stands for the end of the text, so 0 and -1 select everything.
        s.anchor = edit_byte_of(s.text, a < 0 ? 0x7fffffff : a);
        s.cursor = edit_byte_of(s.text, c < 0 ? 0x7fffffff : c);
        return EDIT_MOVED;
      });
    }
    case MLM_QUERYSEL:
      return query_sel(hwnd, SHORT1FROMMP(mp1));
    case MLM_INSERT: {
      // A null pointer acts as an empty text: a selection is removed and nothing takes its place.
      std::string in = mp1 ? static_cast<PCSZ>(mp1) : "";
      return mle_edit(hwnd, [&](EditState& s) {
        s.readonly = false;  // the program's own insertion
        return edit_replace_selection(s, in);
      });
    }
    case MLM_DELETE: {
      LONG first = LONGFROMMP(mp1), count = LONGFROMMP(mp2);
      return mle_edit(hwnd, [&](EditState& s) {
        s.readonly = false;
        s.anchor = edit_byte_of(s.text, std::max<LONG>(first, 0));
        // The count is measured in the text after the anchor and added to it: from byte 1, one
        // character of two bytes puts the cursor at byte 3.
        s.cursor = s.anchor + edit_byte_of(s.text.substr(s.anchor), std::max<LONG>(count, 0));
        // An empty stretch only moves the cursor there and is not reported as a change.
        return s.has_selection() ? edit_replace_selection(s, "") : EDIT_MOVED;
      });
    }
    case MLM_CUT:
      return mle_edit(hwnd, edit_cut);
    case MLM_COPY:
      // Copying leaves the text alone, so success is passed on as EDIT_MOVED to make mle_edit
      // answer TRUE.
      return mle_edit(hwnd, [](EditState& s) { return edit_copy(s) ? EDIT_MOVED : EDIT_REFUSED; });
    case MLM_PASTE:
      return mle_edit(hwnd, edit_paste);
    case MLM_CLEAR:
      return mle_edit(hwnd, edit_clear);
    case MLM_QUERYLINECOUNT:
    case MLM_LINEFROMCHAR:
    case MLM_CHARFROMLINE:
    case MLM_QUERYLINELENGTH:
      return line_message(hwnd, msg, mp1);
    case MLM_SETFIRSTCHAR:
    case MLM_QUERYFIRSTCHAR:
      return scroll_message(hwnd, msg, mp1);
    case MLM_FORMAT: {
      ULONG f = LONGFROMMP(mp1);
      // An unknown format is refused and the one in use stays.
      if (f != MLFIE_CFTEXT && f != MLFIE_NOTRANS && f != MLFIE_WINFMT) return MRFROMLONG(FALSE);
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      m->format = f;
      return MRFROMLONG(TRUE);
    }
    case MLM_SETIMPORTEXPORT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      m->xfer = mp1;
      m->cbXfer = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    }
    case MLM_EXPORT:
      // Repeated calls with the same two variables go on where the last one stopped, so a long
      // text can pass through a small buffer.
      return export_text(hwnd, static_cast<PLONG>(mp1), static_cast<PULONG>(mp2));
    case MLM_IMPORT:
      return import_text(hwnd, static_cast<PLONG>(mp1), LONGFROMMP(mp2));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP mle_class_proc() { return mle_proc; }

}  // namespace pmvx::win
