// Annotations on a real file system: the value as written and read back,
// values other programs wrote, the comment file managers show, a write that
// fails, the file system's limits, and the printable copy of a text.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "annotator_fixture.h"
#include "core/annotation.h"
#include "pmvx/automation.h"

namespace {

// Makes byte values comparable and readable in a failure. The loop variable is unsigned, because a
// negative char from a UTF-8 byte would index outside the digits.
std::string hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";  // as getfattr writes them
  std::string h;
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

// The value bytes of a test case from its readable form: words as 4-digit
// hex (little-endian on disk), texts in quotes.
std::string value_of(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string v;
  for (const auto& p : parts) {
    // A first member of 0 or more is a word, written low byte first: 0xFFDF becomes DF FF. A
    // negative one marks a text, which is added as it is.
    if (p.first >= 0) {
      v += (char)(p.first & 0xff);
      v += (char)(p.first >> 8);
    } else {
      v += p.second;
    }
  }
  return v;
}
#define W(n) std::pair<int, std::string>(n, "")
// Takes a string literal only: sizeof counts its bytes, embedded zeros included, and 1 is taken
// off for the terminator.
#define T(s) std::pair<int, std::string>(-1, std::string(s, sizeof(s) - 1))

// The third word is the number of entries, and each entry is a type word, a length and the text.
// "first\n\nsecond" drops the empty line and so gives a count of 2 with lengths 5 and 6. Lengths
// count bytes, not letters: "Größe" has five letters but 7 bytes, as ö and ß take two each.
TEST_F(AnnotatorFiles, TextsAreWrittenAsOneEntryPerLineAndReadBack) {
  struct Case {
    const char* name;
    const char* text;  // as the dialog's field holds it
    std::string value;
    const char* mirror;  // nullptr: no comment attribute
    std::vector<std::string> read;
  } cases[] = {
      {"two lines with an empty one between", "first\n\nsecond",
       value_of({W(0xFFDF), W(0), W(2), W(0xFFFD), W(5), T("first"), W(0xFFFD), W(6), T("second")}), "first\nsecond",
       {"first", "second"}},
      {"empty", "", value_of({W(0xFFDF), W(0), W(0)}), nullptr, {}},
      {"carriage returns and blank ends", "\r\na b\r\n\r\n", value_of({W(0xFFDF), W(0), W(1), W(0xFFFD), W(3), T("a b")}),
       "a b", {"a b"}},
      {"UTF-8 passes unchanged", "Größe", value_of({W(0xFFDF), W(0), W(1), W(0xFFFD), W(7), T("Größe")}), "Größe",
       {"Größe"}},
  };
  for (const Case& c : cases) {
    PSZ* ppsz = SplitAnnotationLines(c.text);
    ASSERT_NE(ppsz, nullptr);
    EXPECT_TRUE(WriteAnnotation(file_.c_str(), ".COMMENTS", ppsz)) << c.name;
    FreeAnnotationLines(ppsz);
    EXPECT_EQ(hex(Value("user..COMMENTS")), hex(c.value)) << c.name;
    EXPECT_EQ(Value("user.xdg.comment"), c.mirror ? c.mirror : "<none>") << c.name;
    // Starts as FALSE, so the TRUE expected below must come from the read.
    BOOL fWhole = FALSE;
    EXPECT_EQ(Read(".COMMENTS", &fWhole), c.read) << c.name;
    EXPECT_TRUE(fWhole) << c.name;
  }
}

TEST_F(AnnotatorFiles, ValuesOfOtherProgramsAreReadAsTexts) {
  // The two lengths sit at the limit of 127 bytes for a text. 127 x and "abc" are cut to the 127
  // x; 126 y and the two bytes of é make 128, and a cut at 127 would leave half a character, so
  // only the 126 y remain.
  std::string s127(127, 'x'), s126(126, 'y');
  struct Case {
    const char* name;
    const char* attr;  // the Linux name it is stored under
    std::string value;
    std::vector<std::string> read;  // {"<none>"}: not found
    bool fWhole;
  } cases[] = {
      {"ASCII with CR LF", "user..COMMENTS", value_of({W(0xFFFD), W(8), T("one\r\ntwo")}), {"one..two"}, false},
      {"an entry over 127 characters", "user..COMMENTS", value_of({W(0xFFFD), W(130)}) + s127 + "abc",
       {s127}, false},
      {"a cut never splits a character", "user..COMMENTS",
       value_of({W(0xFFDF), W(0), W(1), W(0xFFFD), W(128)}) + s126 + "é", {s126}, false},
      {"name in lower case", "user..comments", value_of({W(0xFFFD), W(2), T("lo")}), {"lo"}, true},
      {"single-typed entries", "user..COMMENTS", value_of({W(0xFFDE), W(0), W(2), W(0xFFFD), W(1), T("a"), W(2), T("bc")}),
       {"a", "bc"}, true},
      {"entries of any type", "user..COMMENTS",
       value_of({W(0xFFDF), W(0), W(2), W(0xFFFE), W(2), T("\x01z"), W(0xFFFD), W(1), T("q")}), {".z", "q"}, false},
      {"a value of no known type", "user..COMMENTS", value_of({W(0x1234), T("raw")}), {"raw"}, true},
      {"a count beyond the value", "user..COMMENTS", value_of({W(0xFFDF), W(0), W(3), W(0xFFFD), W(2), T("ok")}),
       {"ok"}, false},
      {"a length beyond the value", "user..COMMENTS", value_of({W(0xFFFD), W(50), T("short")}), {"short"}, false},
      {"only the file managers' comment", "user.xdg.comment", "seen\nin a\r\nfile manager",
       {"seen", "in a", "file manager"}, true},
      {"another attribute only", "user.other", "x", {"<none>"}, true},
  };
  for (const Case& c : cases) {
    // Removes what the case before stored, since a value left under another name could answer this
    // read.
    Clear();
    ASSERT_EQ(setxattr(file_.c_str(), c.attr, c.value.data(), c.value.size(), 0), 0) << c.name;
    // Starts with the opposite of the expected answer, so a read that leaves it alone is noticed.
    BOOL fWhole = !c.fWhole;
    EXPECT_EQ(Read(".COMMENTS", &fWhole), c.read) << c.name;
    if (c.read != std::vector<std::string>{"<none>"}) {
      EXPECT_EQ(fWhole != FALSE, c.fWhole) << c.name;
    }
  }
  // The program's own attribute comes before the file managers' comment; the
  // option in any case finds an upper-case name.
  ASSERT_EQ(setxattr(file_.c_str(), "user..COMMENTS", "\xFD\xFF\x03\x00own", 7, 0), 0);
  EXPECT_EQ(Read(".comments"), std::vector<std::string>{"own"});
}

TEST_F(AnnotatorFiles, MoreEntriesThanSlotsKeepTheFirst) {
  // The count and the entries agree at 600, so the value is well formed and only the number of
  // slots limits what comes back. The first ANNOTATION_SLOTS - 1 texts are kept, and the read must
  // say that it was not whole.
  std::string v = value_of({W(0xFFDF), W(0), W(600)});
  for (int i = 0; i < 600; ++i) v += value_of({W(0xFFFD), W(1), T("e")});
  ASSERT_EQ(setxattr(file_.c_str(), "user..COMMENTS", v.data(), v.size(), 0), 0);
  BOOL fWhole = TRUE;
  std::vector<std::string> texts = Read(".COMMENTS", &fWhole);
  EXPECT_EQ(texts, std::vector<std::string>(ANNOTATION_SLOTS - 1, "e"));
  EXPECT_FALSE(fWhole);
}

TEST_F(AnnotatorFiles, GetfattrReadsBothAttributes) {
  // The null pointer ends the list; WriteAnnotation is given no count.
  PSZ apsz[] = {const_cast<PSZ>("first"), const_cast<PSZ>("second"), nullptr};
  ASSERT_TRUE(WriteAnnotation(file_.c_str(), ".COMMENTS", apsz));
  std::string out;
  FILE* pf = popen(("getfattr -d -e hex --absolute-names '" + file_ + "' 2>&1").c_str(), "r");
  ASSERT_NE(pf, nullptr);
  char buf[512];
  while (fgets(buf, sizeof buf, pf)) out += buf;
  // A getfattr that cannot run or fails ends the test here, with its error text shown, before the
  // contents are compared.
  ASSERT_EQ(pclose(pf), 0) << out;
  std::string comments = value_of({W(0xFFDF), W(0), W(2), W(0xFFFD), W(5), T("first"), W(0xFFFD), W(6), T("second")});
  EXPECT_NE(out.find("user..COMMENTS=0x" + hex(comments)), std::string::npos) << out;
  EXPECT_NE(out.find("user.xdg.comment=0x" + hex("first\nsecond")), std::string::npos) << out;
}

TEST_F(AnnotatorFiles, AFailedWriteKeepsTheOldAnnotationWhole) {
  PSZ apszOld[] = {const_cast<PSZ>("old"), nullptr};
  ASSERT_TRUE(WriteAnnotation(file_.c_str(), ".COMMENTS", apszOld));
  std::string old = Value("user..COMMENTS");
  PSZ apszNew[] = {const_cast<PSZ>("new"), const_cast<PSZ>("text"), nullptr};
  for (int err : {ENOSPC, EROFS}) {
    // The fault hits only the comment for file managers. Both attributes are then checked, since a
    // new text in one beside the old text in the other would be a half-done write.
    PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, ANNOTATION_MIRROR_EANAME, err);
    EXPECT_FALSE(WriteAnnotation(file_.c_str(), ".COMMENTS", apszNew)) << err;
    EXPECT_EQ(Value("user..COMMENTS"), old) << err;
    EXPECT_EQ(Value("user.xdg.comment"), "old") << err;
  }
  // Ends the injected fault, so that the failures below come from the calls themselves.
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, nullptr, 0);
  // A value longer than a 16-bit length can say is refused, not cut.
  std::string sLong(70000, 'l');
  PSZ apszLong[] = {sLong.data(), nullptr};
  // 70000 bytes are more than the 65535 that the entry's length word can hold.
  EXPECT_FALSE(WriteAnnotation(file_.c_str(), ".COMMENTS", apszLong));
  EXPECT_EQ(Value("user..COMMENTS"), old);
  EXPECT_FALSE(WriteAnnotation((dir_ + "/gone.bmp").c_str(), ".COMMENTS", apszNew));
}

TEST_F(AnnotatorFiles, TheLimitsComeFromTheFileSystem) {
  USHORT cbMax = 0;
  ULONG cbList = 0;
  EXPECT_TRUE(QueryMaxEASize(file_.c_str(), &cbMax, &cbList));
  EXPECT_GE(cbMax, 1024);
  EXPECT_GE(cbList, cbMax);
  // A file that is gone is asked about through its folder: the write then
  // fails for the missing file, not for want of attributes.
  EXPECT_TRUE(QueryMaxEASize((dir_ + "/gone/gone.bmp").c_str(), nullptr, nullptr));
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_ALL, nullptr, ENOTSUP);
  // Set to 1 so that the zeros expected below are seen to be written by the failing call.
  cbMax = 1;
  cbList = 1;
  EXPECT_FALSE(QueryMaxEASize(file_.c_str(), &cbMax, &cbList));
  EXPECT_EQ(cbMax, 0);
  EXPECT_EQ(cbList, 0u);
}

// cbDest counts the terminator, so "abcdef" into 4 bytes leaves "abc". The euro sign takes three
// bytes: after "a" it fits into 5 with the terminator, but into 4 only "a" remains. The result is
// FALSE both when a character was replaced and when the text was cut.
TEST(CopyPrintable, ControlCharactersBecomeDotsAndTheCopyEndsInTime) {
  struct Case {
    std::string src;
    ULONG cbDest;
    const char* want;
    bool fWhole;
  } cases[] = {
      {"plain", 128, "plain", true},
      {std::string("a\0b\x1f\x7f\x80", 6), 128, "a.b..\x80", false},
      {"abcdef", 4, "abc", false},
      {"ab\xC3\xA9", 4, "ab", false},       // é would be split
      {"a\xE2\x82\xAC" "b", 5, "a\xE2\x82\xAC", false},  // € fits whole
      {"a\xE2\x82\xAC" "b", 4, "a", false},
      {"\xA9\xA9\xA9", 3, "\xA9\xA9", false},  // not UTF-8: cut where it falls
      {"", 1, "", true},
  };
  for (const Case& c : cases) {
    char sz[128];
    // Filling the buffer with # shows a terminator that was not written, as hex would then read on
    // into the filling.
    memset(sz, '#', sizeof sz);
    BOOL fWhole = CopyPrintable((ULONG)c.src.size(), c.src.data(), c.cbDest, sz);
    EXPECT_EQ(hex(sz), hex(c.want)) << hex(c.src);
    EXPECT_EQ(fWhole != FALSE, c.fWhole) << hex(c.src);
  }
}

}  // namespace
