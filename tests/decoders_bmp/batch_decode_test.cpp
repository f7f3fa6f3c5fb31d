// pmvx-batch decode, run as a person would run it: the facts it prints, the
// PPM it writes, the program's message and exit code on failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/batch_run.h"
#include "support/test_files.h"

namespace {

std::string data(const std::string& name) { return std::string(PMVX_TEST_DATA) + "/bmp/" + name; }

TEST(BatchDecode, WritesThePixelsAndPrintsTheFacts) {
  TempDir dir("pmvx-batch-decode");
  std::string out = dir / "out.ppm";
  BatchResult r = RunBatch("decode " + data("im_win8rle.bmp") + " -o " + out);
  EXPECT_EQ(r.rc, 0) << r.All();
  // The closing newline in each pattern pins the end of the value, so a height of 70 would not
  // pass for 7; text before the label is left free.
  EXPECT_NE(r.All().find("type: BM WIN 3.0 RLE8\n"), std::string::npos) << r.All();
  EXPECT_NE(r.All().find("size: 13 x 7\n"), std::string::npos) << r.All();
  EXPECT_NE(r.All().find("colors: 256\n"), std::string::npos) << r.All();
  EXPECT_EQ(ReadFileString(out), ReadFileString(data("im_win8rle.ppm")));
}

TEST(BatchDecode, FailuresShowTheProgramsMessage) {
  struct {
    const char* pszArgs;
    int rc;
    const char* pszText;
  } cases[] = {
      {"decode tests/cbfix11.bmp", 1, "status 6: An unrecognized bitmap image file type was found."},
      {"decode tests/cursor.ico", 1, "status 3: The file is not in a recognized bitmap format."},
      {"decode tests/im_win1.ppm", 1, "This image file type is not supported by this program."},
      {"decode", 2, "no file given"},
      {"frobnicate", 2, "unknown command"},
  };
  for (const auto& c : cases) {
    std::string args = c.pszArgs;
    size_t at = args.find("tests/");
    // Swaps the marker for the fixture folder: in "decode tests/cbfix11.bmp" the marker is at 7,
    // so "decode " is kept and the name starts at 13. All text after the marker becomes the name,
    // so the file must be the last argument.
    if (at != std::string::npos) args = args.substr(0, at) + data(args.substr(at + 6));
    SCOPED_TRACE(args);
    BatchResult r = RunBatch(args);
    EXPECT_EQ(r.rc, c.rc);
    // A substring match, so the program may print more around the message.
    EXPECT_NE(r.All().find(c.pszText), std::string::npos) << r.All();
  }
}

TEST(BatchDecode, Help) {
  BatchResult r = RunBatch("--help");
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.All().find("decode"), std::string::npos);
  r = RunBatch("decode --help");
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.All().find("usage: pmvx-batch decode FILE"), std::string::npos);
}

}  // namespace
