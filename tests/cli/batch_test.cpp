// pmvx-batch end to end: the program built, saved, opened and exported from
// the command line, on the sample images and the test fixtures, with its
// messages on standard error and its exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/decode_harness.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  // Runs pmvx-batch in the private folder, with no options file but the
  // folder's own and no user settings.
  // pszEnv adds settings such as "PMVX_DISPLAY_BITS=8".
  BatchResult Run(const std::string& args, const char* pszEnv = "") { return RunBatch(args, dir, pszEnv); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  TempDir tmp_{"pmvx-batch"};
  std::string dir = tmp_.path;
};

const std::string kSamples = PMVX_SOURCE_DIR "/samples";

std::vector<std::string> sample_names() {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(kSamples)) v.push_back(e.path().filename().string());
  return v;
}

// Build, save, open, export: the reopened group gives the same export as
// the built one, its names are the built list, and the export reads the same
// through the program's decoder and ImageMagick.
TEST_F(BatchTest, BuildSaveOpenExport) {
  BatchResult r = Run("build " + kSamples + " --save group.vx1 --export built.bmp --format win3");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string sSummary = kSamples + ": " + std::to_string(sample_names().size()) + " slides built, 0 files failed, ";
  EXPECT_EQ(r.out.rfind(sSummary, 0), 0u) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 3), " s\n") << r.out;
  std::string vx1 = ReadFileString(Path("group.vx1"));
  ASSERT_GT(vx1.size(), 78u);
  EXPECT_EQ(U32At(vx1, 74) >> 24, 0xBDu);
  ULONG offTrailer = U32At(vx1, 74) & 0xFFFFFF;
  EXPECT_EQ(U32At(vx1, offTrailer + 12), 644u) << "four cells of 161 pels";

  r = Run("open group.vx1 --list --export opened.bmp --format win3");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> listed;
  std::istringstream ss(r.out);
  for (std::string line; std::getline(ss, line);) listed.push_back(fs::path(line).filename().string());
  std::vector<std::string> want = sample_names();
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listed, want) << "names sorted by file name";
  EXPECT_EQ(U32At(vx1, offTrailer + 28), want.size());
  EXPECT_EQ(ReadFileString(Path("opened.bmp")), ReadFileString(Path("built.bmp")));

  // open alone says what it found; build of a slide group file opens it and
  // says the same, not that it built anything.
  const std::string sOpened = "group.vx1: " + std::to_string(want.size()) + " slides opened, 644 x " +
                              std::to_string(U32At(vx1, offTrailer + 16)) + " pels, 24 bits per pel\n";
  for (const char* pszArgs : {"open group.vx1", "build group.vx1 --export again.bmp --format win3"}) {
    r = Run(pszArgs);
    ASSERT_EQ(r.rc, 0) << pszArgs << "\n" << r.err;
    EXPECT_EQ(r.out, sOpened) << pszArgs;
    EXPECT_EQ(r.err, "") << pszArgs;
  }
  EXPECT_TRUE(ReadFileString(Path("again.bmp")) == ReadFileString(Path("built.bmp")));

  r = Run("decode built.bmp -o program.ppm");
  ASSERT_EQ(r.rc, 0) << r.err;
  ULONG cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  std::vector<BYTE> a, b;
  ASSERT_TRUE(ReadPPM(Path("program.ppm"), &cx1, &cy1, &a));
  if (system(("convert '" + Path("built.bmp") + "' -depth 8 'ppm:" + Path("magick.ppm") + "' 2>/dev/null").c_str()) <
      0)
    GTEST_SKIP() << "no ImageMagick";
  if (!ReadPPM(Path("magick.ppm"), &cx2, &cy2, &b)) GTEST_SKIP() << "no ImageMagick";
  EXPECT_EQ(cx1, cx2);
  EXPECT_EQ(cy1, cy2);
  EXPECT_TRUE(a == b) << "pels differ between the program's decoder and ImageMagick";
}

// On palette displays of 8 and 4 bits the slide group is stored RLE8 and
// RLE4, and reopened it exports exactly as built.
TEST_F(BatchTest, PaletteDisplaysStoreRunLengthRows) {
  struct Case {
    const char* pszEnv;
    ULONG cBitCount;
    ULONG ulCompression;
  } const aCases[] = {{"PMVX_DISPLAY_BITS=8", 8, 1}, {"PMVX_DISPLAY_BITS=4", 4, 2}};
  for (const Case& c : aCases) {
    BatchResult r = Run("build " + kSamples + " --save g.vx1 --export built.bmp --format win3-rle", c.pszEnv);
    ASSERT_EQ(r.rc, 0) << c.pszEnv << "\n" << r.err;
    std::string vx1 = ReadFileString(Path("g.vx1"));
    ASSERT_GT(vx1.size(), 78u);
    EXPECT_EQ(U32At(vx1, 26) >> 16, c.cBitCount) << c.pszEnv;
    EXPECT_EQ(U32At(vx1, 30), c.ulCompression) << c.pszEnv;
    r = Run("open g.vx1 --export opened.bmp --format win3-rle", c.pszEnv);
    ASSERT_EQ(r.rc, 0) << c.pszEnv << "\n" << r.err;
    EXPECT_EQ(ReadFileString(Path("opened.bmp")), ReadFileString(Path("built.bmp"))) << c.pszEnv;
  }
}

// The options file decides the layout, as in the program.
TEST_F(BatchTest, ReadsTheOptionsFile) {
  std::ofstream(Path("PMVX.INI")) << "[PMVexaProgram]\n"
                                     "PV_ProgramOptionsVersion=Version 1.00  (4/24/95)\n"
                                     "PV_ImageDisplayWidth=1288\n";
  BatchResult r = Run("build " + kSamples + " --save wide.vx1");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string vx1 = ReadFileString(Path("wide.vx1"));
  ASSERT_GT(vx1.size(), 78u);
  EXPECT_EQ(U32At(vx1, 18), 1288u);
}

// Each failure is the program's own message on standard error, after the
// path of the file it concerns and followed by the system's reason where
// there is one, and exit code 1; a wrong command line is 2.
TEST_F(BatchTest, FailuresAreReported) {
  std::ofstream(Path("list.txt")) << PMVX_TEST_DATA "/bmp/im_win24.bmp\n" PMVX_TEST_DATA "/bmp/badsig.bmp\n";
  std::ofstream(Path("notagroup.vx1")) << "BM and nothing else";
  fs::create_directory(Path("sub"));
  {
    std::ofstream f(Path("many.txt"));
    for (int i = 0; i < 1100; ++i) f << kSamples << "/rose.bmp\n";
  }
  struct Case {
    std::string args;
    int rc;
    std::string err;  // a piece of standard error
  } const aCases[] = {
      {"build list.txt --save l.vx1", 1, "pmvx-batch: " PMVX_TEST_DATA "/bmp/badsig.bmp: "},
      {"build many.txt --save m.vx1", 1, "pmvx-batch: many.txt: More image files than a slide group can hold: 1,024."},
      {"build " + dir + "/nowhere --save n.vx1", 1,
       "pmvx-batch: " + dir + "/nowhere: Error opening the list file name specified on the command line - the "
       "file may not exist. (No such file or directory)"},
      {"build " + dir + "/nowhere --save n.vx1", 1, "pmvx-batch: " + dir + "/nowhere: no slide group was built"},
      {"open notagroup.vx1", 1, "pmvx-batch: notagroup.vx1: The file is not a proper PM Vexa data file.\n"},
      {"open missing.vx1", 1, "pmvx-batch: missing.vx1: Error opening PMVX data file. (No such file or directory)"},
      {"open " + dir, 1, "pmvx-batch: " + dir + ": Error opening PMVX data file. (Is a directory)"},
      {"decode " + dir, 2, "pmvx-batch decode: " + dir + " is a folder; decode takes one image file"},
      {"decode " PMVX_TEST_DATA "/bmp/im_win24.bmp -o " + dir + "/sub", 1,
       "pmvx-batch: " + dir + "/sub: cannot be written (Is a directory)"},
      {"decode missing.jpg", 1,
       "pmvx-batch: missing.jpg: status 2: Error opening JFIF JPEG image file. (No such file or directory)"},
      {"build " + kSamples + " --save no/such/folder/x.vx1", 1,
       "pmvx-batch: no/such/folder/x.vx1: An invalid path and/or file name was specified. (No such file or "
       "directory)"},
      {"build " + kSamples + " --format win3", 2, "--format needs --export"},
      {"build " + kSamples + " --export x.bmp --format tiff", 2,
       "unknown format \"tiff\"; the forms are os2-1.1, os2-2.0, os2-2.0-rle, win3, win3-rle"},
      {"build " + kSamples, 2, "nothing to write: add --save FILE.VX1, --export FILE.BMP or --pdf FILE.pdf"},
      {"open", 2, "no file given"},
      {"frobnicate", 2, "unknown command"},
  };
  for (const Case& c : aCases) {
    BatchResult r = Run(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
  // The list's good file was built and saved despite the bad one, and the
  // summary counts the other.
  EXPECT_TRUE(fs::exists(Path("l.vx1")));
  BatchResult r = Run("build list.txt --export l.bmp");
  EXPECT_EQ(r.out.rfind("list.txt: 2 slides built, 1 file failed, ", 0), 0u) << r.out;
}

// 400 slides of 24 bits put the trailer past what the header's 24-bit
// offset holds: the offset is written as all ones and the reader finds the
// trailer after the pixel data.  The file reopens with every name and exports
// the same bitmap as the built group.
TEST_F(BatchTest, GroupsPast16MBSaveAndReopen) {
  {
    std::ofstream f(Path("big.txt"));
    for (int i = 0; i < 400; ++i) f << kSamples << "/rose.bmp\n";
  }
  BatchResult r = Run("build big.txt --save big.vx1 --export built.bmp --format win3");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sFile = ReadFileString(Path("big.vx1"));
  ASSERT_GT(sFile.size(), 16u << 20);
  EXPECT_EQ(U32At(sFile, 74), 0xBDFFFFFFu);
  r = Run("open big.vx1 --list --export opened.bmp --format win3");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 400);
  EXPECT_TRUE(ReadFileString(Path("built.bmp")) == ReadFileString(Path("opened.bmp")));
  // A trailer that is not where the header puts it is no slide group file.
  sFile[sFile.size() - 400 * (kSamples.size() + 10) - 32] ^= 0xFF;
  std::ofstream(Path("bad.vx1"), std::ios::binary) << sFile;
  r = Run("open bad.vx1 --list");
  EXPECT_EQ(r.rc, 1);
}

// A save onto an existing file replaces it (the file dialog's question is
// answered yes); the help texts name every option.
TEST_F(BatchTest, ReplacesFilesAndExplainsItself) {
  std::ofstream(Path("old.vx1")) << "old";
  BatchResult r = Run("build " + kSamples + "/rose.bmp --save old.vx1");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_GT(ReadFileString(Path("old.vx1")).size(), 100u);

  struct Help {
    std::string args;
    std::vector<std::string> words;
  } const aHelp[] = {
      {"--help", {"build", "open", "decode"}},
      {"build --help", {"--save", "--export", "--format", "os2-1.1", "os2-2.0", "os2-2.0-rle", "win3", "win3-rle"}},
      {"open --help", {"--list", "--export", "--format"}},
      {"decode --help", {"-o", "--palette"}},
  };
  for (const Help& h : aHelp) {
    r = Run(h.args);
    EXPECT_EQ(r.rc, 0) << h.args;
    for (const std::string& w : h.words) EXPECT_NE(r.out.find(w), std::string::npos) << h.args << ": " << w;
  }
}

// Files that cannot be read without waiting (a FIFO nobody writes to) are
// refused at once, as a list, an image, a slide group file and for decode.
TEST_F(BatchTest, AFifoIsRefusedAtOnce) {
  for (const char* name : {"fifo.lst", "fifo.jpg", "fifo.VX1"}) ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0);
  // fifo.jpg makes a slide of its own, empty, with its message.
  const std::string aArgs[] = {"build fifo.lst --save a.vx1", "build fifo.jpg --export b.bmp", "open fifo.VX1 --list",
                               "decode fifo.jpg"};
  for (const std::string& args : aArgs) {
    // The timeout only keeps a regression from stalling the suite.
    BatchResult r = Run(args, "timeout 60");
    EXPECT_EQ(r.rc, 1) << args << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << args;
  }
  EXPECT_FALSE(fs::exists(Path("a.vx1")));
}

// A save or export name the file dialog cannot take is reported with the
// reason, and nothing is written.
// The usual Linux spellings: a folder of photo.jpeg, scan.tiff and shot.png
// builds three slides, and decode reads each file.
TEST_F(BatchTest, LongExtensionsAndPngBuildAndDecode) {
  const std::string sFolder = Path("pics");
  fs::create_directory(sFolder);
  const struct {
    const char* pszFixture;
    const char* pszName;
    const char* pszType;
  } aFiles[] = {
      {"jpeg/ycc420.jpg", "photo.jpeg", "type: JFIF YCbCr Huff"},
      {"tiff/rgb_lzw.tif", "scan.tiff", "type: TIFF"},
      {"png/rgba8.png", "shot.png", "type: PNG RGBA 8"},
  };
  for (const auto& f : aFiles) fs::copy_file(std::string(PMVX_TEST_DATA "/") + f.pszFixture, sFolder + "/" + f.pszName);
  BatchResult r = Run("build pics --save p.vx1");
  EXPECT_EQ(r.rc, 0) << r.All();
  EXPECT_EQ(r.out.rfind("pics: 3 slides built, 0 files failed, ", 0), 0u) << r.out;
  for (const auto& f : aFiles) {
    BatchResult d = Run(std::string("decode pics/") + f.pszName + " -o out.ppm");
    EXPECT_EQ(d.rc, 0) << f.pszName << "\n" << d.All();
    EXPECT_NE(d.out.find(f.pszType), std::string::npos) << d.out;
  }
}

TEST_F(BatchTest, RefusedNamesAreReported) {
  ASSERT_EQ(symlink("loop2.vx1", Path("loop1.vx1").c_str()), 0);
  ASSERT_EQ(symlink("loop1.vx1", Path("loop2.vx1").c_str()), 0);
  std::string sLong = dir;
  while (sLong.size() < 4100) sLong += "/" + std::string(200, 'd');
  struct Case {
    std::string option;
    std::string name;
    std::string reason;
  } const aCases[] = {
      {"--save", sLong + "/x.vx1", "the path is too long"},
      {"--export", std::string(256, 'n') + ".bmp", "a name in the path is longer than 255 bytes"},
      {"--save", "loop1.vx1", "Too many levels of symbolic links"},
  };
  for (const Case& c : aCases) {
    BatchResult r = Run("build " + kSamples + "/rose.bmp " + c.option + " " + c.name);
    EXPECT_EQ(r.rc, 1) << c.reason << "\n" << r.err;
    EXPECT_NE(r.err.find("cannot be written: " + c.reason), std::string::npos) << r.err;
  }
  size_t cFiles = 0;
  for (const auto& e : fs::directory_iterator(dir)) cFiles += e.path().filename().string().find("txt") == std::string::npos;
  EXPECT_EQ(cFiles, 2u) << "only the two links";
}

// A save of a large group stopped by a signal: SIGTERM and SIGINT stop it as
// the program's own Stop does, SIGKILL ends it at once.  Either way the old
// file stays whole unless the new one was complete first, and nothing else is
// left in the folder.  A file size limit is a write error with its message.
TEST_F(BatchTest, SignalsAndLimitsDuringASaveLeaveOnlyWholeFiles) {
  {
    std::ofstream f(Path("big.txt"));
    for (int i = 0; i < 160; ++i) f << kSamples << "/rose.bmp\n";
  }
  const std::string sOld = "the old slide group file";
  struct Case {
    int iSignal;
    rlim_t cbLimit;
  } const aCases[] = {{SIGTERM, RLIM_INFINITY}, {SIGINT, RLIM_INFINITY}, {SIGKILL, RLIM_INFINITY}, {0, 1 << 20}};
  for (const Case& c : aCases) {
    std::ofstream(Path("old.vx1")) << sOld;
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(99);
      setenv("HOME", dir.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
      unsetenv("DPATH");
      unsetenv("PMVX_DISPLAY_BITS");
      if (!freopen("err.txt", "w", stderr) || !freopen("out.txt", "w", stdout)) _exit(99);
      struct rlimit rl = {c.cbLimit, c.cbLimit};
      if (c.cbLimit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &rl);
      execl(PMVX_BINARY_DIR "/pmvx-batch", "pmvx-batch", "build", "big.txt", "--save", "old.vx1", (char*)nullptr);
      _exit(98);
    }
    ASSERT_GT(pid, 0);
    // The signal goes when the new file is being written: it shows among the
    // process's open files as a file of the folder without a name.
    bool fSent = false;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (c.iSignal && !fSent) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
          std::string target = fs::read_symlink(e.path(), ec).string();
          if (target.rfind(dir + "/", 0) == 0 && target.find("(deleted)") != std::string::npos) {
            kill(pid, c.iSignal);
            fSent = true;
            break;
          }
        }
      }
      usleep(200);
    }
    std::string sWhat = c.iSignal ? strsignal(c.iSignal) : "file size limit";
    std::string sErr = ReadFileString(Path("err.txt"));
    std::string sNow = ReadFileString(Path("old.vx1"));
    EXPECT_TRUE(sNow == sOld || sNow.size() > (16u << 20)) << sWhat << ": a torn file of " << sNow.size();
    size_t cOthers = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      cOthers += n != "old.vx1" && n != "big.txt" && n != "err.txt" && n != "out.txt" && n != "config";
    }
    EXPECT_EQ(cOthers, 0u) << sWhat << ": a file was left behind";
    if (c.iSignal == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(status)) << sWhat;
    } else if (c.iSignal) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << sWhat << "\n" << sErr;
      EXPECT_NE(sErr.find("stopped by"), std::string::npos) << sErr;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << sWhat << "\n" << sErr;
      EXPECT_EQ(sNow, sOld);
      EXPECT_NE(sErr.find("pmvx-batch: old.vx1: Insufficient disk space."), std::string::npos) << sErr;
    }
  }
}

}  // namespace
