// The string table: ids unique and in the program's range, and a few texts
// whose exact wording (blanks, mnemonics, punctuation) other code relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "decoders/table.h"
#include "resources/resources.h"

namespace {

// Walks the table from the start and returns the first entry with this id, so a duplicate id would
// hide the later one. The null return means no entry has the id, and callers test for it before
// reading the text.
const char* find_text(ULONG id) {
  for (ULONG i = 0; i < cStringTable; ++i)
    if (aStringTable[i].id == id) return aStringTable[i].pszText;
  return nullptr;
}

TEST(StringTable, IdsAreUniqueAndInRange) {
  // Stops the test here, since the loop below would pass without checking anything on an empty
  // table.
  ASSERT_GT(cStringTable, 200u);
  std::set<ULONG> seen;
  for (ULONG i = 0; i < cStringTable; ++i) {
    const STRINGRESOURCE& str = aStringTable[i];
    EXPECT_GE(str.id, 9000u) << "entry " << i;
    EXPECT_LE(str.id, 9917u) << "entry " << i;
    // The set's insert reports false in second when the id is already there, which exposes a
    // repeat anywhere in the table, not just between neighbours.
    EXPECT_TRUE(seen.insert(str.id).second) << "id " << str.id << " twice";
    // An assertion rather than an expectation, because strlen on the next line must not get a null
    // pointer.
    ASSERT_NE(str.pszText, nullptr) << "id " << str.id;
    EXPECT_GT(std::strlen(str.pszText), 0u) << "id " << str.id;
  }
}

TEST(StringTable, ExactTexts) {
  struct Case {
    ULONG id;
    const char* pszText;
  } const aCases[] = {
      {9000, "PMVEXAMainWindow"},
      {9001, "PMVEXAObjectWindow"},
      {9002, "PMVEXABrowseWindow"},
      {9013, "Now processing file "},
      {9014, " of "},
      {9034, "Version 1.00  (4/24/95)"},
      {9037, "Marked file count:  "},
      {9090, "~Yes"},
      {9091, "~No"},
      {9097, "External Tool "},
      {9098, " Options"},
      {9134, "PMVX.DBG"},
      {9135, "*.VX1"},
      {9215, "Pale Gray"},
      {9301, "This image file type is not supported by this program."},
      {9357, "No supported image file names were found in the current directory."},
      {9418, "Too much GIF LZW data was found (No end code seen.)"},
      {9421, "User requested processing stop."},
      {9466, "User requested processing stop."},
      {9512, "Insufficient memory for loading bitmap data. (1)"},
      {9515, "User requested processing stop."},
      {9564, "No TIFF file color/gray palette data was found."},
      {9570, "User requested processing stop."},
      {9612, "Erroneous data was found in the JFIF JPEG image file."},
      {9613, "User requested processing stop."},
      {9650, "Export"},
      {9710, "User requested processing stop."},
      {9750, "Save"},
      {9810, "User requested processing stop."},
      {9850, "Open"},
      {9909, "The file is not a proper PM Vexa data file - unsupported internal bitmap type."},
      {9917, "User requested processing stop."},
  };
  for (const Case& c : aCases) {
    const char* psz = find_text(c.id);
    ASSERT_NE(psz, nullptr) << "id " << c.id << " missing";
    // Wrapping the text in a std::string compares characters, not addresses; the null check above
    // has to come first.
    EXPECT_EQ(std::string(psz), c.pszText) << "id " << c.id;
  }
}

// Every failure status of every operation, each decoder of the table among
// them, has its text, up to its stop status.
TEST(StringTable, EveryStatusHasItsMessage) {
  struct Range {
    ULONG ulBase;
    ULONG ulLast;
  };
  // Both ends are inclusive, so {9350, 9357} asks for eight messages.
  std::vector<Range> aRanges = {{9350, 9357}, {9700, 9710}, {9800, 9810}, {9900, 9917}};
  // A decoder's messages start at its usMsgBase and its stop status is added as an offset, so a
  // new entry in aDecoderTable is checked without changing this test.
  for (const DECODERENTRY& de : aDecoderTable) aRanges.push_back({de.usMsgBase, ULONG(de.usMsgBase + de.usStop)});
  for (const Range& r : aRanges)
    for (ULONG id = r.ulBase; id <= r.ulLast; ++id) EXPECT_NE(find_text(id), nullptr) << "id " << id;
}

}  // namespace
