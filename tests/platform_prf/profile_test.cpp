/*
 * Runs the profile calls against real files, then DosSearchPath and the national settings taken
 * from the locale. A ProfileTest case opens a handle, writes keys through it and closes it. It
 * then checks the result through a new handle or as raw text with file_text. Writes to an open
 * profile change the file only at PrfCloseProfile, so a failed save shows in the result of the
 * close and not of the write. The failure tests compare the file before and after and look for
 * leftover temporary files.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "pmvx/prf.h"

namespace {

// Each test gets a directory of its own, so the checks that count leftover files see nothing from
// another test. path_ names a profile in it that does not exist until the test makes it.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pmvx-prf-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/TEST.INI";
  }
  void TearDown() override {
    // Removes the whole directory, because some tests leave links, a FIFO or a subdirectory in it.
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)system(cmd.c_str());
  }
  // Reads the bytes past the profile calls, so the stored form itself can be checked. A file that
  // cannot be opened gives an empty string.
  std::string file_text() const {
    std::ifstream in(path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_, path_;
};

TEST_F(ProfileTest, TextNumbersAndBinaryRoundTripThroughTheFile) {
  HINI hini = PrfOpenProfile(0, path_.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  // The zero bytes and the 0x0a would cut the value or break its line if the data were handled as
  // text.
  const BYTE abBinary[6] = {0x38, 0x00, 0x0a, 0xff, 0x00, 0x7f};
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Text", "Version 1.00  (4/24/95)"));
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Minus", "-2"));
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Big", "4294967295"));
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Lines", "one\ntwo"));
  EXPECT_TRUE(PrfWriteProfileData(hini, "App", "Bin", (PVOID)abBinary, sizeof abBinary));
  EXPECT_TRUE(PrfCloseProfile(hini));

  // A second handle makes the queries below read what went through the file.
  hini = PrfOpenProfile(0, path_.c_str());
  ASSERT_NE(hini, NULLHANDLE);
  char sz[64];
  // The count includes the terminating null: 23 characters and 1 make 24.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Text", "x", sz, sizeof sz), 24u);
  EXPECT_STREQ(sz, "Version 1.00  (4/24/95)");
  EXPECT_EQ(PrfQueryProfileInt(hini, "App", "Minus", 0), -2);
  // The value is too large for a signed 32-bit number, so the result is compared as unsigned.
  EXPECT_EQ((ULONG)PrfQueryProfileInt(hini, "App", "Big", 0), 4294967295u);
  EXPECT_EQ(PrfQueryProfileInt(hini, "App", "Missing", 17), 17);
  PrfQueryProfileString(hini, "App", "Lines", "", sz, sizeof sz);
  EXPECT_STREQ(sz, "one\ntwo");
  BYTE ab[16] = {};
  // cb goes in as the room in the buffer, 16, and comes back as the length of the data, 6.
  ULONG cb = sizeof ab;
  ASSERT_TRUE(PrfQueryProfileData(hini, "App", "Bin", ab, &cb));
  EXPECT_EQ(cb, sizeof abBinary);
  EXPECT_EQ(memcmp(ab, abBinary, sizeof abBinary), 0);
  // Names are matched without regard to case.
  EXPECT_EQ(PrfQueryProfileInt(hini, "APP", "minus", 0), -2);
  PrfCloseProfile(hini);

  std::string text = file_text();
  // Text is stored as key=value; binary data gets the mark :hex= and two lowercase digits for each
  // byte.
  EXPECT_NE(text.find("[App]\nText=Version 1.00  (4/24/95)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Bin:hex=38000aff007f\n"), std::string::npos) << text;
}

TEST_F(ProfileTest, DefaultsAndCutsKeepCharactersWhole) {
  HINI hini = PrfOpenProfile(0, path_.c_str());
  char sz[6];
  // The default is copied like a stored value: 4 characters and the null give 5, which fits in 6.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "None", "0.00", sz, sizeof sz), 5u);
  EXPECT_STREQ(sz, "0.00");
  PrfWriteProfileString(hini, "App", "Name", "abc\xc3\xa9z");  // "abcéz": é is two bytes
  // Five bytes leave room for four of text. "abc" and the first byte of é would fit, but that is
  // half a character, so the copy ends after "abc".
  char szCut[5];
  PrfQueryProfileString(hini, "App", "Name", "", szCut, sizeof szCut);
  EXPECT_STREQ(szCut, "abc");
  PrfCloseProfile(hini);
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFile) {
  HINI hini = PrfOpenProfile(0, path_.c_str());
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "old"));
  ASSERT_TRUE(PrfCloseProfile(hini));
  std::string before = file_text();
  // A full disk, as far as this process can tell: every write fails with EFBIG.
  hini = PrfOpenProfile(0, path_.c_str());
  // This succeeds even though the save will fail, since the value has not gone to the file yet.
  EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Key", "a value longer than one byte"));
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. A process without privileges could not raise the hard limit
  // again.
  struct rlimit none = {1, old.rlim_max};
  // Passing the limit raises SIGXFSZ, which kills the process by default; when it is ignored the
  // write returns an error instead.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &none);
  BOOL f = PrfCloseProfile(hini);
  // The limit holds for the whole process, so it is lifted before the checks, which may write
  // output of their own.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(f);
  EXPECT_EQ(file_text(), before);
  int cLeft = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) cLeft += e.path().filename() != "TEST.INI";
  EXPECT_EQ(cLeft, 0) << "a temporary file was left behind";
  // A profile that is a directory cannot be opened.
  EXPECT_EQ(PrfOpenProfile(0, dir_.c_str()), NULLHANDLE);
}

// A save of many keys is one replacement of the file: a process killed
// between two writes leaves the old file whole, and no temporary file.
TEST_F(ProfileTest, AProcessKilledBetweenWritesLeavesTheOldFile) {
  HINI hini = PrfOpenProfile(0, path_.c_str());
  PrfWriteProfileString(hini, "App", "Version", "1");
  PrfWriteProfileString(hini, "App", "Key", "old");
  ASSERT_TRUE(PrfCloseProfile(hini));
  std::string before = file_text();
  pid_t pid = fork();
  if (pid == 0) {
    HINI h = PrfOpenProfile(0, path_.c_str());
    PrfWriteProfileString(h, "App", "Version", "2");
    PrfWriteProfileString(h, "App", "Key", "new");
    // SIGKILL cannot be caught, so no exit handler or destructor gets a chance to save the
    // profile. The _exit is reached only if raise fails, and then the WIFSIGNALED check stops the
    // test.
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(file_text(), before);
  int cLeft = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) cLeft += e.path().filename() != "TEST.INI";
  EXPECT_EQ(cLeft, 0);
}

// A profile reached through a symbolic link is written where the link points,
// and the link stays; a link to a file not yet made creates that file.
TEST_F(ProfileTest, ASymbolicLinkStaysALink) {
  std::string real = dir_ + "/real.ini", link = dir_ + "/LINK.INI";
  std::string dangling = dir_ + "/DANGLING.INI", made = dir_ + "/made.ini";
  ASSERT_EQ(symlink("real.ini", link.c_str()), 0);
  ASSERT_EQ(symlink(made.c_str(), dangling.c_str()), 0);
  // link comes twice: the first pass creates real.ini, the second writes over a file that exists.
  // Its target is relative to the link's directory, while that of dangling is an absolute path.
  for (const std::string& name : {link, link, dangling}) {
    HINI hini = PrfOpenProfile(0, name.c_str());
    ASSERT_NE(hini, NULLHANDLE) << name;
    EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Key", name.c_str()));
    EXPECT_TRUE(PrfCloseProfile(hini)) << name;
  }
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(real.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  HINI hini = PrfOpenProfile(0, real.c_str());
  char sz[4096];
  PrfQueryProfileString(hini, "App", "Key", "", sz, sizeof sz);
  // Each pass stored the name it opened, so the real file must hold the link's path.
  EXPECT_EQ(std::string(sz), link);
  PrfCloseProfile(hini);
}

// A FIFO named as a profile is refused at once instead of waiting for a writer.
TEST_F(ProfileTest, AFifoIsNotOpened) {
  // A plain open for reading blocks on a FIFO until a writer comes, so a wrong open would hang
  // here.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(PrfOpenProfile(0, path_.c_str()), NULLHANDLE);
}

TEST_F(ProfileTest, DosSearchPathLooksInTheCurrentDirectoryThenThePath) {
  std::string sub = dir_ + "/sub";
  mkdir(sub.c_str(), 0700);
  std::ofstream(sub + "/FOUND.INI") << "x";
  // The first directory does not exist, so the search has to go on past it to the second.
  setenv("PMVX_TEST_PATH", ("/nonexistent:" + sub).c_str(), 1);
  BYTE sz[4096];
  ASSERT_EQ(DosSearchPath(SEARCH_ENVIRONMENT | SEARCH_CUR_DIRECTORY, "PMVX_TEST_PATH", "FOUND.INI", sz, sizeof sz),
            0u);
  EXPECT_EQ(std::string((char*)sz), sub + "/FOUND.INI");
  EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "PMVX_TEST_PATH", "ABSENT.INI", sz, sizeof sz),
            (APIRET)ERROR_FILE_NOT_FOUND);
  // The file is found, but its path does not fit in 4 bytes; that is a different error from a file
  // not found.
  EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "PMVX_TEST_PATH", "FOUND.INI", sz, 4), (APIRET)ERROR_BUFFER_OVERFLOW);
  unsetenv("PMVX_TEST_PATH");
}

TEST(SystemProfile, NationalSettingsComeFromTheLocale) {
  // LC_ALL overrides the other locale variables, so the result does not depend on the user's
  // settings.
  setenv("LC_ALL", "C", 1);
  char sz[16];
  // The C locale writes dates as %m/%d/%y and times on a 24-hour clock.
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", -1), 0);
  PrfQueryProfileString(HINI_PROFILE, "PM_National", "sDate", "", sz, sizeof sz);
  EXPECT_STREQ(sz, "/");
  // The default of -1 differs from both expected numbers, so a missing key cannot pass for
  // month-first dates (0) or the 24-hour clock (1).
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iTime", -1), 1);
  PrfQueryProfileString(HINI_PROFILE, "PM_National", "sTime", "", sz, sizeof sz);
  EXPECT_STREQ(sz, ":");
  EXPECT_GT(PrfQueryProfileInt(HINI_PROFILE, "PM_ControlPanel", "LogoDisplayTime", -1), 0);
  EXPECT_EQ(PrfQueryProfileInt(HINI_SYSTEMPROFILE, "PM_National", "NoSuchKey", 42), 42);
}

}  // namespace
