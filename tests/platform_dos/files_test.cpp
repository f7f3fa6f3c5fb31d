// Directory search with the platform's wildcard rules, path information and
// its error codes, the current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pmvx/dos.h"

namespace {

// The names differ in case, extension length, a leading dot and a missing extension, so that each
// wildcard and attribute rule has something to accept and something to leave out.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pmvx_dosXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* n : {"A.GIF", "b.gif", "photo.jpeg", "PHOTO.tiff", "noext", "x.bmp", ".hidden.gif", "c.tx"})
      std::ofstream(dir_ + "/" + n) << "12345";
    mkdir((dir_ + "/sub.dir").c_str(), 0700);
  }
  void TearDown() override {
    // This list must match the one in SetUp, since rmdir fails on a folder that is not empty.
    for (const char* n : {"A.GIF", "b.gif", "photo.jpeg", "PHOTO.tiff", "noext", "x.bmp", ".hidden.gif", "c.tx"})
      unlink((dir_ + "/" + n).c_str());
    rmdir((dir_ + "/sub.dir").c_str());
    rmdir(dir_.c_str());
  }
  // Every name a search finds, one entry per call.
  std::vector<std::string> Find(const std::string& pattern, ULONG attr, APIRET* prc = nullptr) {
    // Names are kept in the order the search returns them, and the cases compare that order too:
    // upper case sorts before lower case, as in A.GIF, PHOTO.tiff, b.gif.
    std::vector<std::string> names;
    HDIR h = HDIR_CREATE;
    FILEFINDBUF3 fb;
    ULONG c = 1;
    APIRET rc = DosFindFirst((dir_ + "/" + pattern).c_str(), &h, attr, &fb, sizeof fb, &c, FIL_STANDARD);
    if (prc) *prc = rc;
    // A failed first call opened no search, so there is nothing to close.
    if (rc != NO_ERROR) return names;
    do {
      EXPECT_EQ(c, 1u);
      names.push_back(std::string(fb.achName, fb.cchName));
      // The count is input and output, and is set back to one entry before each further call.
      c = 1;
    } while (DosFindNext(h, &fb, sizeof fb, &c) == NO_ERROR);
    EXPECT_EQ(DosFindClose(h), (APIRET)NO_ERROR);
    return names;
  }
  std::string dir_;
};

struct FindCase {
  const char* pattern;
  ULONG attr;
  std::vector<std::string> want;
};

TEST_F(FilesTest, SearchMatchesThePlatformsWildcards) {
  const FindCase cases[] = {
      {"*.???", FILE_NORMAL, {"A.GIF", "b.gif", "c.tx", "noext", "x.bmp"}},
      {"*.gif", FILE_NORMAL, {"A.GIF", "b.gif"}},
      {"*.gif", FILE_HIDDEN, {".hidden.gif", "A.GIF", "b.gif"}},
      {"*", FILE_DIRECTORY, {"A.GIF", "PHOTO.tiff", "b.gif", "c.tx", "noext", "photo.jpeg", "sub.dir", "x.bmp"}},
      {"*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY, {"sub.dir"}},
      {"?.gif", FILE_NORMAL, {"A.GIF", "b.gif"}},
      {"photo.*", FILE_NORMAL, {"PHOTO.tiff", "photo.jpeg"}},
  };
  for (const FindCase& c : cases) EXPECT_EQ(Find(c.pattern, c.attr), c.want) << c.pattern << " " << c.attr;
  APIRET rc = 0;
  EXPECT_TRUE(Find("*.pcx", FILE_NORMAL, &rc).empty());
  // A pattern without a match in an existing folder is told apart from a missing folder, which
  // gives ERROR_PATH_NOT_FOUND below.
  EXPECT_EQ(rc, (APIRET)ERROR_NO_MORE_FILES);
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 fb;
  ULONG n = 1;
  EXPECT_EQ(DosFindFirst("/no/such/dir/*.gif", &h, 0, &fb, sizeof fb, &n, FIL_STANDARD), (APIRET)ERROR_PATH_NOT_FOUND);
  // Ten bytes are less than the fixed part of one entry.
  EXPECT_EQ(DosFindFirst((dir_ + "/*").c_str(), &h, 0, &fb, 10, &n, FIL_STANDARD), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosFindClose(0x7777), (APIRET)ERROR_INVALID_HANDLE);
}

struct InfoCase {
  std::string path;
  APIRET want;
};

TEST_F(FilesTest, PathInformationAndItsErrors) {
  FILESTATUS3 fs{};
  ASSERT_EQ(DosQueryPathInfo((dir_ + "/A.GIF").c_str(), FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  // The five bytes "12345" that SetUp wrote.
  EXPECT_EQ(fs.cbFile, 5u);
  EXPECT_EQ(fs.attrFile & FILE_DIRECTORY, 0u);
  // Years count from 1980, so 40 stands for 2020.
  EXPECT_GE(fs.fdateLastWrite.year, 40u);  // written after 2020
  EXPECT_GE(fs.fdateLastWrite.month, 1u);
  ASSERT_EQ(DosQueryPathInfo((dir_ + "/sub.dir").c_str(), FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  EXPECT_NE(fs.attrFile & FILE_DIRECTORY, 0u);
  // Only a missing last part is "file not found"; a missing folder before it, or a file used as a
  // folder, is "path not found". The 5000 characters exceed Linux's path limit of 4096.
  const InfoCase cases[] = {
      {dir_ + "/missing.gif", ERROR_FILE_NOT_FOUND},
      {dir_ + "/missing/a.gif", ERROR_PATH_NOT_FOUND},
      {dir_ + "/A.GIF/x", ERROR_PATH_NOT_FOUND},
      {"", ERROR_INVALID_NAME},
      {std::string(5000, 'a'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const InfoCase& c : cases)
    EXPECT_EQ(DosQueryPathInfo(c.path.c_str(), FIL_STANDARD, &fs, sizeof fs), c.want) << c.path.substr(0, 60);
  EXPECT_EQ(DosQueryPathInfo((dir_ + "/A.GIF").c_str(), FIL_STANDARD, &fs, 4), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryPathInfo((dir_ + "/A.GIF").c_str(), 99, &fs, sizeof fs), (APIRET)ERROR_INVALID_LEVEL);
}

TEST_F(FilesTest, CurrentDirectoryWithoutItsLeadingSlash) {
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ULONG disk = 0, map = 0;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, &map), (APIRET)NO_ERROR);
  BYTE buf[4096];
  ULONG cb = sizeof buf;
  EXPECT_EQ(DosQueryCurrentDir(0, buf, &cb), (APIRET)NO_ERROR);
  char real[4096];
  // The system reports the path with symbolic links resolved, so the expected text must be
  // resolved too.
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), real + 1);
  cb = 3;
  EXPECT_EQ(DosQueryCurrentDir(0, buf, &cb), (APIRET)ERROR_BUFFER_OVERFLOW);
  // The dropped slash and the added NUL cancel out: for a 19-character path, 18 characters and a
  // NUL again make 19.
  EXPECT_EQ(cb, strlen(real));  // the size it needs, with its NUL
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
