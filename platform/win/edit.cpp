// Editing keys of the text controls (see edit.h).  Offsets are bytes of the
// UTF-8 text; every move steps over whole characters, and the text limit
// cuts an insertion on a character boundary.
#include "win/edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "pmvx/dos.h"

namespace pmvx::win {
namespace {

// Carries out the editing of a text field on an EditState, whose text, anchor and cursor every
// helper reads or moves. A key enters through edit_key, which handles the Ctrl letters itself,
// hands virtual keys to key_vk and turns what is left into UTF-8 to be typed. Typing, pasting,
// cutting and deleting all end in edit_replace_selection, where the read-only flag, the numeric
// filter and the byte limit are applied. Offsets move through next_char and prev_char, so anchor
// and cursor stay on character boundaries.
bool is_cont(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t next_char(const std::string& t, size_t off) {
  if (off >= t.size()) return t.size();
  ++off;
  while (off < t.size() && is_cont(t[off])) ++off;
  return off;
}

size_t prev_char(const std::string& t, size_t off) {
  if (off == 0) return 0;
  --off;
  while (off > 0 && is_cont(t[off])) --off;
  return off;
}

// Every byte from 0x80 up counts as part of a word, so non-ASCII letters never split one. The cast
// matters because std::isalnum is undefined for negative char values.
bool is_word(char c) { return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Skips the rest of the current word, then the gap after it, to land on the start of the next
// word. In "ab, cd" offset 0 goes to 2 and then to 4.
size_t next_word(const std::string& t, size_t off) {
  while (off < t.size() && is_word(t[off])) off = next_char(t, off);
  while (off < t.size() && !is_word(t[off])) off = next_char(t, off);
  return off;
}

// Mirror of next_word: it looks at the character before off, skips the gap, then the word. In "ab,
// cd" offset 6 gives 4, and 4 gives 0.
size_t prev_word(const std::string& t, size_t off) {
  while (off > 0 && !is_word(t[prev_char(t, off)])) off = prev_char(t, off);
  while (off > 0 && is_word(t[prev_char(t, off)])) off = prev_char(t, off);
  return off;
}

// The search begins at off - 1, so a cursor standing on a line feed still belongs to the line
// which that line feed ends. Offset 0 is answered separately because off - 1 would wrap.
size_t line_start(const std::string& t, size_t off) {
  size_t p = t.rfind('\n', off == 0 ? std::string::npos : off - 1);
  return (off == 0 || p == std::string::npos) ? 0 : p + 1;
}

size_t line_end(const std::string& t, size_t off) {
  size_t p = t.find('\n', off);
  return p == std::string::npos ? t.size() : p;
}

// The offset lines away (negative: up), keeping the character column.
size_t line_move(const std::string& t, size_t off, LONG lines) {
  size_t start = line_start(t, off);
  LONG column = edit_char_of(t.substr(start, off - start), off - start);
  // start - 1 is the line feed ending the previous line, so line_start from there finds that
  // line's beginning. Moving past the first line stops at it.
  for (; lines < 0 && start > 0; ++lines) start = line_start(t, start - 1);
  for (; lines > 0; --lines) {
    size_t end = line_end(t, start);
    // No line feed follows, so this is the last line; a larger count stays here.
    if (end >= t.size()) break;
    start = end + 1;
  }
  size_t end = line_end(t, start);
  // Only this line's text is passed, so a column beyond a shorter line clamps to its end instead
  // of running into the next line.
  return start + edit_byte_of(t.substr(start, end - start), column);
}

void move_to(EditState& s, size_t off, bool extend) {
  s.cursor = off;
  if (!extend) s.anchor = off;
}

// Takes only what a field of this kind holds: an entry field's first line,
// a multi-line field's text with LF line ends.
std::string fit_kind(const EditState& s, const std::string& text) {
  std::string t = edit_to_lf(text);
  if (!s.multiline) t = t.substr(0, t.find('\n'));
  return t;
}

std::string clipboard_text() {
  std::string text;
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!WinOpenClipbrd(hab)) return text;
  // The text is copied into the string before the clipboard is closed, as the pointer belongs to
  // the clipboard.
  if (auto p = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT))) text = p;
  WinCloseClipbrd(hab);
  return text;
}

// Looks at characters only, not their order. Empty text passes, which lets deletions through in a
// numeric field.
bool numeric_ok(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+'; });
}

EditResult key_vk(EditState& s, USHORT fs, USHORT vk) {
  bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
  const std::string& t = s.text;
  switch (vk) {
    case VK_LEFT:
      // Without Shift, an arrow collapses the selection to its near edge and does not step
      // further.
      if (!shift && s.has_selection()) move_to(s, s.sel_min(), false);
      else move_to(s, ctrl ? prev_word(t, s.cursor) : prev_char(t, s.cursor), shift);
      return EDIT_MOVED;
    case VK_RIGHT:
      if (!shift && s.has_selection()) move_to(s, s.sel_max(), false);
      else move_to(s, ctrl ? next_word(t, s.cursor) : next_char(t, s.cursor), shift);
      return EDIT_MOVED;
    case VK_HOME:
      move_to(s, (ctrl || !s.multiline) ? 0 : line_start(t, s.cursor), shift);
      return EDIT_MOVED;
    case VK_END:
      move_to(s, (ctrl || !s.multiline) ? t.size() : line_end(t, s.cursor), shift);
      return EDIT_MOVED;
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN: {
      if (!s.multiline) return EDIT_NOT_MINE;
      // At least one line, so a page key still moves when page_lines is zero or negative.
      LONG n = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max<LONG>(s.page_lines, 1);
      move_to(s, line_move(t, s.cursor, (vk == VK_UP || vk == VK_PAGEUP) ? -n : n), shift);
      return EDIT_MOVED;
    }
    case VK_BACKSPACE:
    case VK_DELETE: {
      if (vk == VK_DELETE && shift) return edit_cut(s);
      if (s.readonly) return EDIT_REFUSED;
      if (!s.has_selection()) {
        // With nothing selected, the anchor is moved to span the character or word to delete, and
        // the common replacement removes it. At either end of the text the span stays empty and
        // nothing changes.
        if (vk == VK_BACKSPACE) s.anchor = ctrl ? prev_word(t, s.cursor) : prev_char(t, s.cursor);
        else s.anchor = ctrl ? next_word(t, s.cursor) : next_char(t, s.cursor);
        if (!s.has_selection()) return EDIT_MOVED;
      }
      return edit_replace_selection(s, "");
    }
    case VK_INSERT:
      if (ctrl) {
        edit_copy(s);
        return EDIT_MOVED;
      }
      if (shift) return edit_paste(s);
      return EDIT_NOT_MINE;
    case VK_NEWLINE:
    case VK_ENTER:
      if (!s.multiline || ctrl) return EDIT_NOT_MINE;
      if (s.readonly) return EDIT_REFUSED;
      return edit_replace_selection(s, "\n");
    case VK_TAB:
      if (!s.multiline || !s.tab_inserts || ctrl || shift) return EDIT_NOT_MINE;
      if (s.readonly) return EDIT_REFUSED;
      return edit_replace_selection(s, "\t");
    default:
      return EDIT_NOT_MINE;
  }
}

}  // namespace

size_t edit_byte_of(const std::string& text, LONG ich) {
  size_t off = 0;
  for (LONG i = 0; i < ich && off < text.size(); ++i) off = next_char(text, off);
  return off;
}

LONG edit_char_of(const std::string& text, size_t off) {
  LONG n = 0;
  for (size_t i = 0; i < std::min(off, text.size()); ++i)
    if (!is_cont(text[i])) ++n;
  return n;
}

// text[n] is the first byte left out; while it is a continuation byte the cut would split a
// character, so n backs up. For a two-byte character and n = 1 the result is 0.
size_t edit_fit(const std::string& text, size_t n) {
  if (n >= text.size()) return text.size();
  while (n > 0 && is_cont(text[n])) --n;
  return n;
}

std::string edit_to_lf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Picks one, two or three bytes by range: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. A
// surrogate yields an empty string, which edit_key refuses.
std::string edit_utf8(USHORT ch) {
  std::string s;
  if (ch < 0x80) {
    s += char(ch);
  } else if (ch < 0x800) {
    s += char(0xC0 | (ch >> 6));
    s += char(0x80 | (ch & 0x3F));
  } else if (ch >= 0xD800 && ch <= 0xDFFF) {
    // Half of a pair outside the basic plane: not a character on its own.
  } else {
    s += char(0xE0 | (ch >> 12));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  }
  return s;
}

EditResult edit_replace_selection(EditState& s, const std::string& text) {
  if (s.readonly) return EDIT_REFUSED;
  std::string in = fit_kind(s, text);
  if (s.numeric && !numeric_ok(in)) return EDIT_REFUSED;
  size_t first = s.sel_min(), last = s.sel_max();
  size_t kept = s.text.size() - (last - first);
  // The selected bytes are given back before measuring. With limit 32, 30 bytes of text and 4
  // selected, kept is 26 and room is 6, so 8 ASCII characters are cut to 6. The comparison keeps
  // the unsigned subtraction from wrapping when the text already exceeds the limit.
  size_t room = s.limit > kept ? s.limit - kept : 0;
  size_t n = edit_fit(in, room);
  bool cut = n < in.size();
  // Nothing to insert and nothing to remove: the text stays as it is, and overflow is reported
  // only if the limit was the cause.
  if (n == 0 && first == last) return cut ? EDIT_OVERFLOW : EDIT_MOVED;
  s.text.replace(first, last - first, in, 0, n);
  s.anchor = s.cursor = first + n;
  return cut ? EDIT_OVERFLOW : EDIT_CHANGED;
}

// Bypasses the read-only and numeric checks, which apply to edits through edit_replace_selection.
void edit_set_text(EditState& s, const std::string& text) {
  std::string t = s.multiline ? edit_to_lf(text) : text;
  s.text = t.substr(0, edit_fit(t, s.limit));
  s.anchor = s.cursor = s.text.size();
}

bool edit_copy(const EditState& s) {
  if (!s.has_selection()) return false;
  std::string sel = s.text.substr(s.sel_min(), s.sel_max() - s.sel_min());
  PVOID block = nullptr;
  // The block must be giveable for the clipboard to pass it to other processes. The extra byte
  // holds the terminating zero that clipboard_text relies on.
  if (DosAllocSharedMem(&block, nullptr, ULONG(sel.size() + 1), PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) !=
      NO_ERROR)
    return false;
  memcpy(block, sel.c_str(), sel.size() + 1);
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!WinOpenClipbrd(hab)) {
    DosFreeMem(block);
    return false;
  }
  WinEmptyClipbrd(hab);
  BOOL ok = WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(block), CF_TEXT, CFI_POINTER);
  // The block is freed here only if the clipboard did not take it; after success it is no longer
  // ours to free.
  if (!ok) DosFreeMem(block);
  WinCloseClipbrd(hab);
  return ok != FALSE;
}

EditResult edit_cut(EditState& s) {
  if (!s.has_selection()) return EDIT_MOVED;
  if (s.readonly) {
    edit_copy(s);
    return EDIT_REFUSED;
  }
  // If the copy fails the selection is kept, so a cut never loses text that did not reach the
  // clipboard.
  if (!edit_copy(s)) return EDIT_MOVED;
  return edit_replace_selection(s, "");
}

EditResult edit_paste(EditState& s) {
  if (s.readonly) return EDIT_REFUSED;
  std::string t = clipboard_text();
  if (t.empty()) return EDIT_MOVED;
  return edit_replace_selection(s, t);
}

EditResult edit_clear(EditState& s) {
  if (!s.has_selection()) return EDIT_MOVED;
  return edit_replace_selection(s, "");
}

EditResult edit_key(EditState& s, USHORT fs, USHORT ch, USHORT vk) {
  if (fs & KC_KEYUP) return EDIT_NOT_MINE;
  if (fs & KC_ALT) return EDIT_NOT_MINE;  // mnemonics and the system menu
  if ((fs & KC_CTRL) && (fs & KC_CHAR) && !(fs & KC_VIRTUALKEY)) {
    // Setting bit 0x20 folds upper case to lower, so Ctrl+A works with Shift or Caps Lock too.
    switch (ch | 0x20) {
      case 'a':
        s.anchor = 0;
        s.cursor = s.text.size();
        return EDIT_MOVED;
      case 'c':
        edit_copy(s);
        return EDIT_MOVED;
      case 'x':
        return edit_cut(s);
      case 'v':
        return edit_paste(s);
      default:
        return EDIT_NOT_MINE;
    }
  }
  if (fs & KC_VIRTUALKEY) {
    USHORT v = vk;
    // Space comes as a virtual key with its character; it is typed.
    if (v != VK_SPACE) {
      EditResult r = key_vk(s, fs, v);
      // A virtual key that key_vk does not want may still carry a character, which is then typed
      // below. Enter, newline and Tab return at once so that they stay available to the dialog.
      if (r != EDIT_NOT_MINE || !(fs & KC_CHAR) || v == VK_NEWLINE || v == VK_ENTER || v == VK_TAB) return r;
    }
  }
  if (!(fs & KC_CHAR) || (fs & KC_CTRL) || ch < 0x20 || ch == 0x7f) return EDIT_NOT_MINE;
  std::string u = edit_utf8(ch);
  if (u.empty()) return EDIT_REFUSED;
  if (s.readonly) return EDIT_REFUSED;
  return edit_replace_selection(s, u);
}

}  // namespace pmvx::win
