// Editing by keys: entry fields and multi-line fields take WM_CHAR as a
// person types (keys in, text and selection out), keep their limit on a
// character boundary, use the clipboard and tell their owner; the
// multi-line field imports and exports its lines with either line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pmvx/dos.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// Feeds keys to one entry field and two multi-line fields and compares the text, selection,
// clipboard and notices that result. Small helpers turn texts and virtual keys into lists that are
// joined with +, and Press sends each list straight to a field as WM_CHAR messages. Notices and
// keys a field does not want go to its owner, where logging_proc records them. Selections count
// characters while the entry field's limit counts bytes, so many cases use characters of two or
// three bytes.
struct Key {
  USHORT fs;
  USHORT ch;
  USHORT vk;
};

// Key helpers: a typed text, a virtual key with its shift state, Ctrl+letter.
std::vector<Key> T(const char* utf8) {
  std::vector<Key> keys;
  // Decodes UTF-8 by hand, as a WM_CHAR carries a character code and not its bytes. It handles
  // characters of one to three bytes, and the text must be well formed.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    unsigned c = *p++;
    if (c >= 0xC0) {
      int more = c >= 0xE0 ? 2 : 1;
      // The mask keeps the payload of the lead byte: 0x1F with one byte to follow, 0x0F with two.
      // For E2 82 AC the value goes from 2 to 0x82 to 0x20AC.
      c &= 0x3F >> more;
      while (more-- > 0) c = (c << 6) | (*p++ & 0x3F);
    }
    keys.push_back({KC_CHAR, USHORT(c), 0});
  }
  return keys;
}
// The character is 0, so the field has only the virtual key and the shift state to go by.
Key V(USHORT vk, USHORT fs = 0) { return {USHORT(KC_VIRTUALKEY | fs), 0, vk}; }
// Sent as a character with KC_CTRL and no virtual key, so the field has to tell Ctrl+a from a
// typed a by the flag.
Key Ctrl(char c) { return {KC_CHAR | KC_CTRL, USHORT(c), 0}; }
// The left list is taken by value, so joining never changes the caller's list.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> operator+(std::vector<Key> a, Key k) {
  a.push_back(k);
  return a;
}
// Gives a braced list a type, since bare braces cannot stand to the left of +.
std::vector<Key> K(std::initializer_list<Key> k) { return std::vector<Key>(k); }

MRESULT EXPENTRY logging_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) {
    Log().Add(hwnd, msg, LONGFROMMP(mp1));
    return nullptr;
  }
  // The keys are sent to the fields, so a WM_CHAR seen here is one the field did not use itself.
  if (msg == WM_CHAR) {
    Log().Add(hwnd, msg, SHORT2FROMMP(mp2));  // what the field passed on
    // TRUE marks the key as handled. The default dialog procedure would act on it, moving the
    // focus on Tab for instance.
    return MRFROMLONG(TRUE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The two multi-line fields differ in MLS_IGNORETAB: 20 types a tab, 21 passes it to the dialog.
const DLGITEMDEF kItems[] = {
    {WC_ENTRYFIELD, 10, "", WS_VISIBLE | ES_MARGIN, 6, 60, 150, 12, nullptr},
    {WC_MLE, 20, "", WS_VISIBLE | MLS_WORDWRAP, 6, 6, 150, 48, nullptr},
    {WC_MLE, 21, "", WS_VISIBLE | MLS_IGNORETAB, 160, 6, 60, 48, nullptr},
};
const DLGTEMPLATEDEF kDialog = {4610, "Edit", FCF_TITLEBAR, 0, 0, 0, 230, 80, kItems, 3};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    dlg_ = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, logging_proc, &kDialog, nullptr);
    ASSERT_NE(dlg_, NULLHANDLE);
    // The clipboard is shared, so what an earlier test left there is replaced before each test.
    SetClipboard("");
    Log().Clear();
  }
  void TearDown() override {
    WinDestroyWindow(dlg_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HWND Item(ULONG id) { return WinWindowFromID(dlg_, id); }
  // Goes to the item whatever has the focus, so the tests need not set it. Sending also means each
  // key is done before the next.
  void Press(ULONG id, const std::vector<Key>& keys) {
    for (const Key& k : keys) WinSendMsg(Item(id), WM_CHAR, MPFROMSH2CH(k.fs, 1, 0), MPFROM2SHORT(k.ch, k.vk));
  }
  std::string Text(ULONG id) {
    char buf[256];
    WinQueryDlgItemText(dlg_, id, sizeof buf, buf);
    return buf;
  }
  void SetClipboard(const char* text) {
    WinOpenClipbrd(hab_);
    // The old contents must go first, between opening the clipboard and setting the new data.
    WinEmptyClipbrd(hab_);
    PVOID block = nullptr;
    // OBJ_GIVEABLE lets the block be handed on to the clipboard, and the size includes the final
    // zero. The block is not freed here because the clipboard takes it over.
    DosAllocSharedMem(&block, nullptr, ULONG(strlen(text) + 1), PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE);
    strcpy(static_cast<char*>(block), text);
    WinSetClipbrdData(hab_, reinterpret_cast<uintptr_t>(block), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab_);
  }
  std::string Clipboard() {
    WinOpenClipbrd(hab_);
    auto p = reinterpret_cast<const char*>(WinQueryClipbrdData(hab_, CF_TEXT));
    // Copied while the clipboard is still open, since the pointer is not to be used after closing.
    // No text gives an empty string.
    std::string s = p ? p : "";
    WinCloseClipbrd(hab_);
    return s;
  }
  HAB hab_{};
  HMQ hmq_{};
  HWND dlg_{};
};

struct EntryCase {
  const char* name;
  const char* start;
  USHORT limit;
  std::vector<Key> keys;
  const char* text;
  // Equal values mean a plain cursor with nothing selected.
  SHORT first, last;  // the selection after the keys
};

TEST_F(EditTest, EntryFieldEditsByKeys) {
  // After a text is set, the cursor stands at its end, which the backspace cases rely on. In "ctrl
  // left by words" it jumps from 7 to 4, the start of the second word, and the typed X puts it at
  // 5. In "the limit on a character" the first two-byte character fills the 4 bytes with the
  // cursor at 3, and the second is refused whole.
  const EntryCase cases[] = {
      {"typing", "", 32, T("abc"), "abc", 3, 3},
      {"over a shift selection", "hello", 32, K({V(VK_HOME), V(VK_RIGHT, KC_SHIFT), V(VK_RIGHT, KC_SHIFT)}) + T("J"),
       "Jllo", 1, 1},
      {"backspace at the end", "hello", 32, K({V(VK_BACKSPACE), V(VK_BACKSPACE)}), "hel", 3, 3},
      {"delete at home", "hello", 32, K({V(VK_HOME), V(VK_DELETE)}), "ello", 0, 0},
      {"whole characters", "h\xC3\xA9llo", 32, K({V(VK_HOME), V(VK_RIGHT), V(VK_DELETE)}), "hllo", 1, 1},
      {"backspace over a two-byte character", "a\xC3\xA9", 32, K({V(VK_BACKSPACE)}), "a", 1, 1},
      {"shift end selects to the end", "hello", 32, K({V(VK_HOME), V(VK_RIGHT), V(VK_END, KC_SHIFT)}), "hello", 1, 5},
      {"left ends a selection at its start", "hello", 32, K({V(VK_HOME, KC_SHIFT), V(VK_LEFT)}), "hello", 0, 0},
      {"ctrl left by words", "one two", 32, K({V(VK_LEFT, KC_CTRL)}) + T("X"), "one Xtwo", 5, 5},
      {"ctrl+a then typing", "hello", 32, K({Ctrl('a')}) + T("x"), "x", 1, 1},
      {"the limit", "", 4, T("abcdef"), "abcd", 4, 4},
      {"the limit on a character", "ab", 4, T("\xC3\xBC\xC3\xBC"), "ab\xC3\xBC", 3, 3},
      {"typing over a selection within the limit", "abcd", 4, K({V(VK_HOME, KC_SHIFT)}) + T("xyz"), "xyz", 3, 3},
      {"a non-ASCII character", "", 32, T("\xE2\x82\xAC"), "\xE2\x82\xAC", 1, 1},
  };
  for (const EntryCase& c : cases) {
    // The limit is raised before the start text is set, or the 4 of an earlier case would cut a
    // longer one. The case's own limit follows.
    WinSendDlgItemMsg(dlg_, 10, EM_SETTEXTLIMIT, MPFROMSHORT(32), 0);
    WinSetDlgItemText(dlg_, 10, c.start);
    WinSendDlgItemMsg(dlg_, 10, EM_SETTEXTLIMIT, MPFROMSHORT(c.limit), 0);
    Press(10, c.keys);
    EXPECT_EQ(Text(10), c.text) << c.name;
    MRESULT sel = WinSendDlgItemMsg(dlg_, 10, EM_QUERYSEL, 0, 0);
    EXPECT_EQ((SHORT)SHORT1FROMMR(sel), c.first) << c.name;
    EXPECT_EQ((SHORT)SHORT2FROMMR(sel), c.last) << c.name;
  }
}

TEST_F(EditTest, EntryFieldTellsItsOwnerAndPassesDialogKeysOn) {
  WinSendDlgItemMsg(dlg_, 10, EM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
  // With a limit of 2, a and b each change the text, Left tells nobody, and c no longer fits and
  // raises EN_OVERFLOW. The last four keys mean nothing to a one-line field and reach the dialog
  // in order.
  Press(10, T("ab") + V(VK_LEFT) + T("c") + K({V(VK_TAB), V(VK_NEWLINE), V(VK_ESC), V(VK_UP)}));
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, MAKEULONG(10, EN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(10, EN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(10, EN_OVERFLOW)},
                                {dlg_, WM_CHAR, VK_TAB},
                                {dlg_, WM_CHAR, VK_NEWLINE},
                                {dlg_, WM_CHAR, VK_ESC},
                                {dlg_, WM_CHAR, VK_UP}});
  // Read-only: the text stays, the keyboard still moves and copies.
  WinSendDlgItemMsg(dlg_, 10, EM_SETREADONLY, MPFROMSHORT(TRUE), 0);
  // Home and Shift+Right select the a. The z and Delete must leave the text alone, and Ctrl+c
  // still copies.
  Press(10, K({V(VK_HOME), V(VK_RIGHT, KC_SHIFT)}) + T("z") + V(VK_DELETE) + Ctrl('c'));
  EXPECT_EQ(Text(10), "ab");
  EXPECT_EQ(Clipboard(), "a");
  // A refused key is neither reported as a change or overflow nor passed on to the dialog.
  EXPECT_EQ(Log().Take().size(), 0u);
}

TEST_F(EditTest, EntryFieldCutCopyPaste) {
  WinSetDlgItemText(dlg_, 10, "hello");
  // End drops the selection before the paste, so the text is doubled and not replaced.
  Press(10, K({Ctrl('a'), Ctrl('c'), V(VK_END)}) + Ctrl('v'));
  EXPECT_EQ(Text(10), "hellohello");
  Press(10, K({V(VK_HOME, KC_SHIFT | KC_CTRL), V(VK_DELETE, KC_SHIFT)}));  // Shift+Delete cuts
  EXPECT_EQ(Text(10), "");
  EXPECT_EQ(Clipboard(), "hellohello");
  // A text of lines pastes its first line into a one-line field.
  SetClipboard("first\r\nsecond");
  // The paste stops at the CR LF, so neither the line end nor the second line gets in.
  Press(10, K({V(VK_INSERT, KC_SHIFT)}));
  EXPECT_EQ(Text(10), "first");
  // The end of a selection is the position after its last character: 1 to 3 of "first" is "ir".
  WinSendDlgItemMsg(dlg_, 10, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
  EXPECT_TRUE(LONGFROMMR(WinSendDlgItemMsg(dlg_, 10, EM_CUT, 0, 0)));
  EXPECT_EQ(Text(10), "fst");
  EXPECT_EQ(Clipboard(), "ir");
}

struct MleCase {
  const char* name;
  ULONG id;
  const char* start;
  std::vector<Key> keys;
  const char* text;
  // Positions in characters over the whole text, where a line end counts as one.
  LONG anchor, cursor;
};

TEST_F(EditTest, MultiLineFieldEditsByLines) {
  // In "up keeps the column" the cursor stands after d in column 1, goes up to column 1 of the
  // first line, and X lands between a and b. In "down to a shorter line" column 4 does not exist
  // below, so the cursor stops at the end of the text, position 6. CR LF and a lone CR are both
  // stored as a single line end, so the last case has 5 positions.
  const MleCase cases[] = {
      {"enter starts a line", 20, "", T("ab") + V(VK_NEWLINE) + T("cd"), "ab\ncd", 5, 5},
      {"up keeps the column", 20, "abc\nd", K({V(VK_UP)}) + T("X"), "aXbc\nd", 2, 2},
      {"down to a shorter line", 20, "abcd\nx", K({V(VK_HOME, KC_CTRL), V(VK_END), V(VK_DOWN)}), "abcd\nx", 6, 6},
      {"home and end of a line", 20, "ab\ncd", K({V(VK_HOME), V(VK_END, KC_SHIFT)}), "ab\ncd", 3, 5},
      {"backspace joins lines", 20, "ab\ncd", K({V(VK_HOME), V(VK_BACKSPACE)}), "abcd", 2, 2},
      {"tab is typed", 20, "", K({V(VK_TAB)}) + T("x"), "\tx", 2, 2},
      {"tab passes on with ignore-tab", 21, "", K({V(VK_TAB)}) + T("x"), "x", 1, 1},
      {"a text set with CR LF", 20, "a\r\nb\rc", {}, "a\nb\nc", 5, 5},
  };
  for (const MleCase& c : cases) {
    WinSetDlgItemText(dlg_, c.id, c.start);
    Press(c.id, c.keys);
    EXPECT_EQ(Text(c.id), c.text) << c.name;
    // Anchor and cursor are asked for separately because they show the direction: Shift+End from 3
    // leaves the anchor there and moves the cursor to 5.
    EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, c.id, MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL), 0)), c.anchor)
        << c.name;
    EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, c.id, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), 0)), c.cursor)
        << c.name;
  }
}

TEST_F(EditTest, MultiLineFieldLimitLinesAndInsertion) {
  WinSendDlgItemMsg(dlg_, 20, MLM_SETTEXTLIMIT, MPFROMLONG(5), 0);
  Log().Clear();
  // The line end counts towards the limit of 5, so d is the last to fit and e overflows. That
  // makes five change notices and one overflow.
  Press(20, T("abc") + V(VK_NEWLINE) + T("de"));
  EXPECT_EQ(Text(20), "abc\nd");
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, MAKEULONG(20, MLN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, MLN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, MLN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, MLN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, MLN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, MLN_OVERFLOW)}});
  // Raised again so that the limit plays no part in the insertions below.
  WinSendDlgItemMsg(dlg_, 20, MLM_SETTEXTLIMIT, MPFROMLONG(100), 0);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_QUERYLINECOUNT, 0, 0)), 2);
  // The first line is three characters and its line end, so the second starts at 4. The next check
  // asks the same the other way round.
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_CHARFROMLINE, MPFROMLONG(1), 0)), 4);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_LINEFROMCHAR, MPFROMLONG(4), 0)), 1);
  // The parameter is a character position and not a line number: position 1 lies in "abc", whose
  // length is 3 without the line end.
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_QUERYLINELENGTH, MPFROMLONG(1), 0)), 3);
  // Insertion replaces the selection; deletion counts characters.
  WinSendDlgItemMsg(dlg_, 20, MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(3));
  WinSendDlgItemMsg(dlg_, 20, MLM_INSERT, (MPARAM) "\xC3\xA9", 0);
  EXPECT_EQ(Text(20), "a\xC3\xA9\nd");
  // Two characters from position 1 are the two-byte character and the line end, three bytes in
  // all, which joins the lines.
  WinSendDlgItemMsg(dlg_, 20, MLM_DELETE, MPFROMLONG(1), MPFROMLONG(2));
  EXPECT_EQ(Text(20), "ad");
  // A read-only field keeps its text from the keyboard.
  WinSendDlgItemMsg(dlg_, 20, MLM_SETREADONLY, MPFROMSHORT(TRUE), 0);
  Press(20, T("zz") + V(VK_NEWLINE));
  EXPECT_EQ(Text(20), "ad");
}

TEST_F(EditTest, MultiLineFieldImportsAndExportsLineEnds) {
  // The field reads and writes this buffer directly, so it must stay in place through all the
  // imports and exports. Its small size forces the text through in pieces.
  char buf[4];
  WinSendDlgItemMsg(dlg_, 20, MLM_SETIMPORTEXPORT, buf, MPFROMLONG(sizeof buf));
  // Import: every form of line end becomes one line end.
  const char* parts[] = {"a\r\n", "b\rc", "\n\xC3\xA9"};
  LONG ipt = 0;
  for (const char* p : parts) {
    memcpy(buf, p, strlen(p));
    WinSendDlgItemMsg(dlg_, 20, MLM_IMPORT, &ipt, MPFROMLONG(strlen(p)));
  }
  EXPECT_EQ(Text(20), "a\nb\nc\n\xC3\xA9");
  // Each import moves the insertion point past what it added. Four letters and three line ends
  // make 7, with the two-byte letter counted once.
  EXPECT_EQ(ipt, 7);
  // Export through a 4-byte buffer: no CR LF and no character cut in two.
  struct {
    ULONG format;
    const char* want;
  } const formats[] = {{MLFIE_CFTEXT, "a\r\nb\r\nc\r\n\xC3\xA9"}, {MLFIE_NOTRANS, "a\nb\nc\n\xC3\xA9"}};
  for (const auto& f : formats) {
    WinSendDlgItemMsg(dlg_, 20, MLM_FORMAT, MPFROMLONG(f.format), 0);
    // Here the length is in bytes as exported, from 0 to the end of the text: 11 with CR LF, 8
    // with LF alone.
    EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_QUERYFORMATTEXTLENGTH, 0, MPFROMLONG(-1))),
              (LONG)strlen(f.want));
    std::string out;
    LONG from = 0;
    // This length is in characters, 7 for either format, and counts what is left to export.
    ULONG left = (ULONG)LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_QUERYTEXTLENGTH, 0, 0));
    // The guard ends the loop after 32 rounds should the remaining count never reach 0.
    for (int guard = 0; left > 0 && guard < 32; ++guard) {
      // Each export moves from forward and lowers left, and returns the bytes it put in buf. A
      // piece may be shorter than 4 bytes where a pair or a character would not fit whole.
      ULONG n = (ULONG)LONGFROMMR(WinSendDlgItemMsg(dlg_, 20, MLM_EXPORT, &from, &left));
      ASSERT_GT(n, 0u);
      out.append(buf, n);
    }
    EXPECT_EQ(out, f.want) << f.format;
  }
}

}  // namespace
