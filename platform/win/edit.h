// The editing that entry fields, multi-line entry fields and the text of
// spin buttons share: a UTF-8 text with an anchor and a cursor (byte offsets,
// always on character boundaries), the keys a person edits with, the text
// limit and the clipboard.  The control procedures keep an EditState in their
// model and call edit_key for WM_CHAR; what the key did comes back so that
// the procedure can tell its owner (change, overflow).
#pragma once

#include <string>

#include "pmvx/win.h"

namespace pmvx::win {

struct EditState {
  std::string text;
  size_t anchor = 0, cursor = 0;  // the selection is between them
  size_t limit = 32;              // the most bytes the text may hold
  bool multiline = false;
  bool readonly = false;
  bool tab_inserts = false;       // multi-line fields without MLS_IGNORETAB
  bool numeric = false;           // spin buttons with SPBS_NUMERICONLY
  LONG page_lines = 8;            // lines a page key moves (multi-line)

  size_t sel_min() const { return anchor < cursor ? anchor : cursor; }
  size_t sel_max() const { return anchor < cursor ? cursor : anchor; }
  bool has_selection() const { return anchor != cursor; }
};

// What edit_key did with a key.
enum EditResult {
  EDIT_NOT_MINE,  // the key is for someone else (the dialog: Tab, Enter, Esc, mnemonics)
  EDIT_MOVED,     // the cursor or selection moved, or a copy was made
  EDIT_CHANGED,   // the text changed
  EDIT_OVERFLOW,  // the text changed, but not all that was typed or pasted fits
  EDIT_REFUSED,   // an edit the field does not take (read-only, a letter in a number)
};

// Handles one WM_CHAR (key-ups are not mine).  Clipboard keys use the
// platform's clipboard on the calling thread; the caller holds no lock.
EditResult edit_key(EditState& s, USHORT fs, USHORT ch, USHORT vk);

// Edits a program makes (selection messages, cut, paste, insert).
EditResult edit_replace_selection(EditState& s, const std::string& text);
void edit_set_text(EditState& s, const std::string& text);  // cut to the limit; the cursor goes to the end
bool edit_copy(const EditState& s);                         // the selection to the clipboard
EditResult edit_cut(EditState& s);
EditResult edit_paste(EditState& s);
EditResult edit_clear(EditState& s);

// Byte offset of character index ich (clamped to the end) and back.
size_t edit_byte_of(const std::string& text, LONG ich);
LONG edit_char_of(const std::string& text, size_t off);
// The longest prefix of text within n bytes that ends on a character.
size_t edit_fit(const std::string& text, size_t n);
// Line ends: CR LF and lone CR become LF.
std::string edit_to_lf(const std::string& text);
// The character usChar of WM_CHAR (a UTF-16 unit of the basic plane) in UTF-8.
std::string edit_utf8(USHORT ch);

}  // namespace pmvx::win
