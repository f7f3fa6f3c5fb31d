// The command line: switches, the argument, and an argument too long.
#include "program_fixture.h"

namespace {

// --- the command line ----------------------------------------------------------------

struct CmdLineCase {
  const char* name;
  std::vector<const char*> words;  // after the program name
  // Expected pszArg: the last word that is not a switch, or an empty string, not null, when there
  // is none.
  const char* arg;
  // Expected fAllFiles, fBrowseFirst, fFullScreen and fIcons, in that order.
  BOOL fA, fB, fF, fI;
};

// A leading slash is ambiguous: "/A/B" must be read as two switches, yet "/pics" as the argument.
const CmdLineCase kCmdLines[] = {
    {"fb_list", {"-fb", "/pics/LIST.TXT"}, "/pics/LIST.TXT", FALSE, TRUE, TRUE, FALSE},
    {"group_any_case", {"/pics/GROUP.vx1"}, "/pics/GROUP.vx1", FALSE, FALSE, FALSE, FALSE},
    {"b_alone", {"-B"}, "", FALSE, TRUE, FALSE, FALSE},
    {"x_ignored", {"-x", "/pics"}, "/pics", FALSE, FALSE, FALSE, FALSE},
    {"two_arguments", {"/one", "/two"}, "/two", FALSE, FALSE, FALSE, FALSE},
    {"ab_one_word", {"-ab"}, "", TRUE, TRUE, FALSE, FALSE},
    {"slashes", {"/A/B"}, "", TRUE, TRUE, FALSE, FALSE},
    {"two_words", {"-A", "-B"}, "", TRUE, TRUE, FALSE, FALSE},
    {"icons_between", {"dir", "-i", "-F"}, "dir", FALSE, FALSE, TRUE, TRUE},
    {"nothing", {}, "", FALSE, FALSE, FALSE, FALSE},
};

TEST(CommandLine, SwitchesAndTheLastArgument) {
  for (const CmdLineCase& c : kCmdLines) {
    // No null pointer ends this array, so the parser has to stop at the count it is given.
    std::vector<char*> argv{const_cast<char*>("pmvx")};
    for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
    // Left uninitialised, so the checks below hold only if the parser sets these fields itself, cb
    // included.
    CMDLINEOPTS clo;
    CHAR szArg[64];
    EXPECT_TRUE(ParseCommandLine((int)argv.size(), argv.data(), &clo, szArg, sizeof szArg)) << c.name;
    EXPECT_EQ(clo.cb, sizeof clo) << c.name;
    EXPECT_STREQ(clo.pszArg, c.arg) << c.name;
    EXPECT_EQ(clo.fAllFiles, c.fA) << c.name;
    EXPECT_EQ(clo.fBrowseFirst, c.fB) << c.name;
    EXPECT_EQ(clo.fFullScreen, c.fF) << c.name;
    EXPECT_EQ(clo.fIcons, c.fI) << c.name;
  }
}

TEST(CommandLine, AnArgumentTooLongIsDroppedNotCut) {
  // 100 characters and the terminator need 101 bytes, against the 64 of szArg.
  std::string sLong(100, 'x');
  char* argv[] = {const_cast<char*>("pmvx"), const_cast<char*>(sLong.c_str())};
  CMDLINEOPTS clo;
  CHAR szArg[64];
  EXPECT_FALSE(ParseCommandLine(2, argv, &clo, szArg, sizeof szArg));
  // Even after FALSE, pszArg must point to a readable empty string.
  EXPECT_STREQ(clo.pszArg, "");
}

}  // namespace
