// pmvx --help and --version: answered on standard output with exit code 0
// before any window or display is needed; every other word keeps its
// meaning (without a display the program then says it has none).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

struct PmvxRun {
  int rc = -1;
  std::string out, err;
};

PmvxRun run_pmvx(const std::string& args, const std::string& dir) {
  std::string cmd = "cd '" + dir + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " PMVX_BINARY_DIR
                    "/pmvx " + args + " >out.txt 2>err.txt";
  PmvxRun r;
  int st = system(cmd.c_str());
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = ReadFileString(dir + "/out.txt");
  r.err = ReadFileString(dir + "/err.txt");
  return r;
}

TEST(ProgramInfo, HelpAndVersionNeedNoDisplay) {
  if (!std::filesystem::exists(PMVX_BINARY_DIR "/pmvx")) GTEST_SKIP() << "pmvx is built only with Qt";
  TempDir dir("pmvx-info");
  ASSERT_FALSE(dir.path.empty());
  struct Case {
    const char* args;
    int rc;
    std::vector<const char*> out;  // pieces of standard output
  } const aCases[] = {
      {"--help", 0, {"usage: pmvx [-a] [-b] [-f] [-i]", "  -a ", "  -b ", "  -f ", "  -i ", "man pmvx"}},
      {"-fb /pics --help", 0, {"usage: pmvx"}},
      {"--version", 0, {"pmvx (PM Vexa) Version 1.00  (4/24/95)\n"}},
      {"-version", 1, {}},  // switch letters as ever: a window is wanted, and there is no display
  };
  for (const Case& c : aCases) {
    PmvxRun r = run_pmvx(c.args, dir.path);
    EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.err;
    for (const char* piece : c.out) EXPECT_NE(r.out.find(piece), std::string::npos) << c.args << ": " << piece;
    if (c.rc == 0) {
      EXPECT_EQ(r.err, "") << c.args;
    }
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "") << c.args;
    }
  }
}

}  // namespace
