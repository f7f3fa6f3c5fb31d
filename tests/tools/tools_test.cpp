// The tools: how an external program's command line is made and what the
// program receives (no shell, no option from a file name), the Deleter and
// its messages (also as a user who may not delete), the tools' pointers and
// a program's icon found through its desktop entry, and file icons with the
// thumbnails they become.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/menu_ids.h"
#include "core/state.h"
#include "core/bitmaps.h"
#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "pmvx/wp.h"
#include "tools/deleter.h"
#include "tools/external.h"
#include "tools/fileicon.h"
#include "tools/pointers.h"
#include "tools_support.h"
#include "support/headless_environment.h"
#include "support/packed_pels.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 60000

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_RESOURCES);

// Splits the text the way the product does, with room for 64 arguments. The results are copied
// into strings because the local buffers end with the function.
std::vector<std::string> split(const std::string& inputs) {
  std::vector<PSZ> apsz(64);
  std::vector<CHAR> buf(4 * inputs.size() + 16);
  LONG c = PmvxSplitProgramInputs(inputs.c_str(), apsz.data(), 64, buf.data(), (ULONG)buf.size());
  std::vector<std::string> out;
  for (LONG i = 0; i < c; ++i) out.push_back(apsz[i]);
  return out;
}

// Starts from a zeroed TOOLDEF; snprintf cuts a text that is too long for its field but still ends
// it with a zero.
TOOLDEF tool(const char* pszProgram, const char* pszParms) {
  TOOLDEF t{};
  snprintf(t.szProgram, sizeof t.szProgram, "%s", pszProgram);
  snprintf(t.szParms, sizeof t.szParms, "%s", pszParms);
  return t;
}

// --- the command line of an external tool ---------------------------------------------------

struct CommandCase {
  const char* name;
  USHORT usTool;
  const char* program;
  const char* parms;
  const char* file;
  const char* wantProgram;
  const char* wantText;  // nullptr: not compared
  std::vector<std::string> wantArgs;
};

// Each row gives the program, its parameters and a file name, then the expected program, the raw
// parameter text and the arguments that text splits into. Tool 1 with "/pics/my photo.bmp" must
// yield one argument, tool 2 two: "/pics/my" and "photo.bmp". With no parameters the text still
// starts with the blank that separates them from the name.
TEST(ExternalTool, TheFileNameReachesTheProgramAsEachToolSays) {
  const CommandCase cases[] = {
      {"tool 1 quotes the name", 1, "xdg-open", "", "/pics/my photo.bmp", "xdg-open", " \"/pics/my photo.bmp\"",
       {"/pics/my photo.bmp"}},
      {"tool 1 after its parameters", 1, "viewer", "-f --new", "/a b/c.gif", "viewer", "-f --new \"/a b/c.gif\"",
       {"-f", "--new", "/a b/c.gif"}},
      {"tool 2 leaves blanks unquoted", 2, "gimp", "", "/pics/my photo.bmp", "gimp", " /pics/my photo.bmp",
       {"/pics/my", "photo.bmp"}},
      {"tool 3 with parameters", 3, "nautilus", "--select", "/p/x.bmp", "nautilus", "--select /p/x.bmp",
       {"--select", "/p/x.bmp"}},
      {"a program name is cut at its first blank", 4, "/opt/My Tools/x", "", "/p/x.bmp", "/opt/My", nullptr,
       {"/p/x.bmp"}},
      {"shell characters stay characters", 1, "v", "", "/p/a;$(touch x)|`id`>y&'z'.bmp", "v", nullptr,
       {"/p/a;$(touch x)|`id`>y&'z'.bmp"}},
      {"quotes in a name cannot end its argument", 1, "v", "", "/p/x\" -rf \"y.bmp", "v", nullptr,
       {"/p/x\" -rf \"y.bmp"}},
      {"nor make an option of a word of tools 2 to 4", 2, "v", "", "/p/x\" -rf \"y.bmp", "v", nullptr,
       {"/p/x\"", "./-rf", "\"y.bmp"}},
      {"a relative name starting with - is no option", 1, "v", "", "-rf.bmp", "v", nullptr, {"./-rf.bmp"}},
      {"nor a word of it for tools 2 to 4", 3, "v", "-n", "-x y.bmp", "v", nullptr, {"-n", "./-x", "y.bmp"}},
      {"backslashes stay", 1, "v", "", "/p/a\\b.bmp", "v", nullptr, {"/p/a\\b.bmp"}},
  };
  for (const CommandCase& c : cases) {
    TOOLDEF t = tool(c.program, c.parms);
    CHAR szProgram[CCHMAXPATHNAME], szInputs[CCHMAXTOOLINPUTS];
    QueryExternalToolCommand(&t, c.usTool, c.file, szProgram, sizeof szProgram, szInputs, sizeof szInputs);
    EXPECT_STREQ(szProgram, c.wantProgram) << c.name;
    // Rows with nullptr leave the exact quoting open and pin only the arguments that come out of
    // it.
    if (c.wantText) {
      EXPECT_STREQ(szInputs, c.wantText) << c.name;
    }
    EXPECT_EQ(split(szInputs), c.wantArgs) << c.name;
  }
}

TEST(ExternalTool, LongParametersAndALongNameAreNotCut) {
  // Both strings are CCHMAXPATHNAME - 1 characters long: the name is one slash and CCHMAXPATHNAME
  // - 2 quotes. A name made of quotes strains the output buffer, since none of them may end the
  // argument.
  std::string parms(CCHMAXPATHNAME - 1, 'p'), file = "/" + std::string(CCHMAXPATHNAME - 2, '"');
  TOOLDEF t = tool("v", parms.c_str());
  static CHAR szProgram[CCHMAXPATHNAME], szInputs[CCHMAXTOOLINPUTS];
  QueryExternalToolCommand(&t, 1, file.c_str(), szProgram, sizeof szProgram, szInputs, sizeof szInputs);
  std::vector<std::string> args = split(szInputs);
  // Stops here on a wrong count, because the lines below index both arguments.
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], parms);
  EXPECT_EQ(args[1], file);
}

TEST(ExternalTool, TheProgramRunsWithoutAShell) {
  TempFolder dir;
  WriteRecorder(dir / "record");
  std::string record = dir / "args.txt";
  // Must be set before the start, since the script takes the record's path from its environment.
  setenv("PMVX_RECORD", record.c_str(), 1);
  // A name whose shell characters would make a file "pwned" through a shell.
  std::string file = dir / "a b;touch pwned;$(touch pwned)|x.bmp";
  TOOLDEF t = tool((dir / "record").c_str(), "-v");
  std::string shown = MessageShownBy([&](HWND hwnd) {
    DSPLOPTS opts{};
    // The array counts from 0 and the tools from 1, so tool[0] is what the call below starts as
    // tool 1.
    opts.tool[0] = t;
    EXPECT_TRUE(StartExternalTool(hwnd, &opts, 1, file.c_str()));
  });
  EXPECT_EQ(shown, "");
  std::vector<std::string> args;
  // The program runs in a process of its own and may still be busy when the message helper
  // returns, so its record is waited for.
  ASSERT_TRUE(WaitRecord(record, &args));
  EXPECT_EQ(args, (std::vector<std::string>{"-v", file}));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  // A shell would run touch in its working folder, so the test's current folder is checked as well
  // as the private one.
  EXPECT_FALSE(fs::exists("pwned"));
  unsetenv("PMVX_RECORD");
}

TEST(ExternalTool, AMissingProgramIsSaidInTheProgramsWords) {
  const std::string kTail =
      " of this external tool cannot be found - it may not be installed. Choose another program with the external "
      "tool's options in the Options menu.";
  struct Case {
    const char* program;
    std::string want;
  } cases[] = {
      {"pmvx-no-such-program", "External Tool Error|The program pmvx-no-such-program" + kTail},
      {"C:\\OS2\\ICONEDIT.EXE", "External Tool Error|The program C:\\OS2\\ICONEDIT.EXE" + kTail},
      {"", "External Tool Error|This external tool has no program. Choose one with the external tool's options in "
           "the Options menu."},
  };
  for (const Case& c : cases) {
    // Starts as TRUE so that the FALSE expected below can only come from the call. The lambda may
    // write to it by reference because MessageShownBy joins its thread before it returns.
    BOOL fStarted = TRUE;
    std::string shown = MessageShownBy([&](HWND hwnd) { fStarted = InvokeExternalTool(hwnd, c.program, " \"/x\""); });
    EXPECT_EQ(shown, c.want) << c.program;
    EXPECT_FALSE(fStarted) << c.program;
  }
}

TEST(ExternalTool, AFileThatIsNoProgramGoesToTheDebugLog) {
  TempFolder dir;
  std::string old = fs::current_path();
  // The debug log is expected in the current folder, so the test moves into its private one and
  // goes back before any check is made.
  fs::current_path(dir.path);
  std::ofstream(dir / "notes.txt") << "not a program\n";
  // Mode 0644 has no execute bit: the file exists, which sets this case apart from a program that
  // cannot be found.
  chmod((dir / "notes.txt").c_str(), 0644);
  std::string shown = MessageShownBy([&](HWND hwnd) { InvokeExternalTool(hwnd, (dir / "notes.txt").c_str(), ""); });
  fs::current_path(old);
  // rfind with position 0 matches only at the start, so this checks the caption and leaves the
  // system's wording of the text open.
  EXPECT_EQ(shown.rfind("InvokeExternalTool: DosStartSession|", 0), 0u) << shown;
  std::ifstream log(dir / "PMVX.DBG");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("[InvokeExternalTool: DosStartSession]"), std::string::npos) << all;
}

// --- the Deleter -------------------------------------------------------------------------------------

std::string run_deleter(const std::string& file, USHORT idButton) {
  // The answer to the question is queued before RunDeleter opens it. What MessageShownBy then
  // returns is a message that follows the answer, or "" when there is none.
  PmvxAutoAnswerDialog(IDD_DELETER, nullptr, 0, idButton);
  return MessageShownBy([&](HWND hwnd) { RunDeleter(hwnd, file.c_str()); });
}

TEST(Deleter, YesDeletesNoKeepsAndAMissingFileIsSaid) {
  TempFolder dir;
  std::ofstream(dir / "keep.bmp") << "x";
  std::ofstream(dir / "go.bmp") << "x";
  EXPECT_EQ(run_deleter(dir / "keep.bmp", IDB_DELETER_NO), "");
  EXPECT_TRUE(fs::exists(dir / "keep.bmp"));
  EXPECT_EQ(run_deleter(dir / "go.bmp", IDB_DELETER_YES), "");
  EXPECT_FALSE(fs::exists(dir / "go.bmp"));
  const std::string kMissing = "Deleter Error|Cannot delete the specified file - it does not exist.";
  // The file went in the step before, so a second Yes meets a name that no longer exists; a path
  // whose folder is missing must give the same words.
  EXPECT_EQ(run_deleter(dir / "go.bmp", IDB_DELETER_YES), kMissing) << "deleted by someone else meanwhile";
  EXPECT_EQ(run_deleter(dir / "no-folder/x.bmp", IDB_DELETER_YES), kMissing);
}

// Run as root, the test starts itself again as the user nobody, who may not
// write to the folder (root may delete anything).
TEST(Deleter, AFileTheFileSystemProtectsIsSaid) {
  // The variable marks the second run: it is unset in the first and names the prepared folder in
  // the run as nobody, which therefore skips the fork.
  const char* pszDir = getenv("PMVX_PROTECTED_DIR");
  if (geteuid() == 0 && !pszDir) {
    TempFolder dir;
    // Others may enter and read the folder but not write to it. Deleting a file needs write
    // permission on its folder, not on the file.
    chmod(dir.path.c_str(), 0755);
    std::ofstream(dir / "locked.bmp") << "x";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("PMVX_PROTECTED_DIR", dir.path.c_str(), 1);
      setenv("HOME", "/tmp", 1);
      unsetenv("XDG_RUNTIME_DIR");
      // The group has to go first: once the user id is no longer root's, the process may not
      // change its group. The exit codes 3 and 4 tell a failed change of user from a failed exec.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      // Replaces the child with a new run of this one test. The child leaves through exec or
      // _exit, so it never runs the destructor of dir and the folder stays for the parent to check
      // and remove.
      execl("/proc/self/exe", "tools_test", "--gtest_filter=Deleter.AFileTheFileSystemProtectsIsSaid", (char*)nullptr);
      _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run as nobody failed";
    EXPECT_TRUE(fs::exists(dir / "locked.bmp"));
    // The parent stops here, as its own attempt as root would succeed in deleting the file.
    return;
  }
  TempFolder own;
  std::string dir = pszDir ? pszDir : own.path;
  if (!pszDir) {
    std::ofstream(own / "locked.bmp") << "x";
    // For an ordinary user the folder's own write bit is taken away, which denies deletion even to
    // its owner.
    chmod(own.path.c_str(), 0555);
  }
  // Makes sure the file can be seen at all; otherwise the message about a file that does not exist
  // would be the right one.
  ASSERT_NE(access((dir + "/locked.bmp").c_str(), F_OK), -1);
  EXPECT_EQ(run_deleter(dir + "/locked.bmp", IDB_DELETER_YES),
            "Deleter Error|Cannot delete the specified file - the file system denies access for deletion.");
  EXPECT_TRUE(fs::exists(dir + "/locked.bmp"));
}

// --- the tools' pointers ----------------------------------------------------------------------------

ULONG pointer_id(HPOINTER hptr) {
  ULONG id = 0;
  return PmvxQueryPointerData(hptr, &id, nullptr, nullptr) ? id : 0;
}

TEST(ToolPointer, EachToolHasItsPointerAndExternalToolsTheirProgramsIcons) {
  TempFolder data;
  // Both variables point into the private folder, the second to a path that is never created, so
  // icons installed on the machine cannot decide the result.
  setenv("XDG_DATA_HOME", data.path.c_str(), 1);
  setenv("XDG_DATA_DIRS", (data / "none").c_str(), 1);
  fs::create_directories(data / "applications");
  std::ofstream(data / "applications/pmvx-viewer.desktop")
      << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=pmvxtestviewer %f\nIcon=pmvx-viewer-icon\n";
  // Each size has its own colour, so a pixel read later tells which file was chosen: green for 48,
  // red for 32.
  WriteSolidPng(data / "icons/hicolor/48x48/apps/pmvx-viewer-icon.png", 48, 48, 0x00ff00);
  WriteSolidPng(data / "icons/hicolor/32x32/apps/pmvx-viewer-icon.png", 32, 32, 0xff0000);
  // This program has no desktop entry; its icon can be found only by the program's own name.
  WriteSolidPng(data / "icons/hicolor/16x16/apps/pmvxtestedit.png", 16, 16, 0x0000ff);

  DSPLOPTS opts{};
  opts.tool[0] = tool("pmvxtestviewer", "");
  // Here the program is a shell, so the icon must come from the command after -c:
  // /opt/bin/pmvxtestedit leads to pmvxtestedit.png. The next tool names a command file without an
  // icon and the last one is empty, so both fall back to the general external tool pointer.
  opts.tool[1] = tool("/usr/bin/sh", "-c /opt/bin/pmvxtestedit");
  opts.tool[2] = tool("C:\\OS2\\cmd.exe", "/C PMVX-DEL.CMD");
  opts.tool[3] = tool("", "");
  struct Case {
    USHORT usTool;
    ULONG idWant;
  } cases[] = {
      {MI_BROWSER_OPT, IDP_BROWSER_TOOL},   {MI_ANNOTATOR_OPT, IDP_ANNOTATOR_TOOL},
      {MI_DELETER_OPT, IDP_DELETER_TOOL},   {MI_EXTPROG1_OPT, PTR_FILEICON},
      {MI_EXTPROG2_OPT, PTR_FILEICON},      {MI_EXTPROG3_OPT, IDP_EXTERNAL_TOOL},
      {MI_EXTPROG4_OPT, IDP_EXTERNAL_TOOL}, {999, IDP_EXTERNAL_TOOL},
  };
  HPOINTER hptr = LoadToolPointer(NULLHANDLE, MI_BROWSER_OPT, MI_BROWSER_OPT, &opts);
  USHORT usOld = MI_BROWSER_OPT;
  // Every round hands over the pointer of the round before together with its tool. The first round
  // asks for the browser tool again, and even then the old handle must be gone afterwards. 999 is
  // no tool and gets the general pointer.
  for (const Case& c : cases) {
    HPOINTER hptrOld = hptr;
    hptr = LoadToolPointer(hptrOld, usOld, c.usTool, &opts);
    EXPECT_EQ(pointer_id(hptr), c.idWant) << c.usTool;
    EXPECT_EQ(pointer_id(hptrOld), 0u) << "the old pointer is released: " << c.usTool;
    usOld = c.usTool;
  }
  // The loop released all pointers but the last.
  WinDestroyPointer(hptr);

  // The icon of the program's desktop entry, at the size nearest 32: red.
  HPOINTER hptrIcon = WinLoadFileIcon("pmvxtestviewer", FALSE);
  const BYTE* pb = nullptr;
  ULONG cb = 0, id = 0;
  ASSERT_TRUE(PmvxQueryPointerData(hptrIcon, &id, &pb, &cb));
  ASSERT_GT(cb, 58u + 8 * 32 + 3);
  ULONG offColor = pb[42] | pb[43] << 8;  // the colour part's offBits
  // A row is 32 pixels of 3 bytes, 96 in all. Pixel 16 of row 16 starts at 16 * 96 + 16 * 3 = 1584
  // and is stored blue, green, red, so red is at 1586 and green at 1585.
  EXPECT_EQ(pb[offColor + 16 * 96 + 16 * 3 + 2], 0xff) << "red";
  EXPECT_EQ(pb[offColor + 16 * 96 + 16 * 3 + 1], 0x00);
  EXPECT_TRUE(WinFreeFileIcon(hptrIcon));
  EXPECT_FALSE(WinFreeFileIcon(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, IDP_DELETER_TOOL))) << "not a file icon";

  // xdg-open shows the icon of the desktop's default application for images.
  std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", (data / "config").c_str(), 1);
  fs::create_directories(data / "config");
  // The list names the default for JPEG, its entry names the icon, and the icon is green so that
  // it cannot be taken for the red one above.
  std::ofstream(data / "config/mimeapps.list") << "[Default Applications]\nimage/jpeg=pmvx-photos.desktop;\n";
  std::ofstream(data / "applications/pmvx-photos.desktop")
      << "[Desktop Entry]\nType=Application\nName=Photos\nExec=pmvxphotos %U\nIcon=pmvx-photos\n";
  WriteSolidPng(data / "icons/hicolor/32x32/apps/pmvx-photos.png", 32, 32, 0x00ff00);
  HPOINTER hptrOpen = WinLoadFileIcon("xdg-open", FALSE);
  ASSERT_TRUE(PmvxQueryPointerData(hptrOpen, &id, &pb, &cb));
  // offColor still holds the offset read from the first icon, so this relies on both icons having
  // the same layout.
  EXPECT_EQ(pb[offColor + 16 * 96 + 16 * 3 + 1], 0xff) << "green";
  EXPECT_EQ(pb[offColor + 16 * 96 + 16 * 3 + 2], 0x00);
  WinFreeFileIcon(hptrOpen);
  setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);

  CHAR szName[CCHMAXPATHNAME];
  // The name skips cmd.exe and its /C and is the command file itself, in the case it was written.
  QueryToolIconName(&opts.tool[2], szName, sizeof szName);
  EXPECT_STREQ(szName, "PMVX-DEL.CMD") << "cmd.exe in any case is a command processor";
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

// --- file icons ------------------------------------------------------------------------------------------

MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A stand-in for the main window: anchor block, queue and a window on the
// test's thread.
class FileIconTest : public ::testing::Test {
 protected:
  // The window needs the queue and the queue the anchor block, so they are made in this order and
  // taken down in reverse. The current folder and the thumbnail cache move into the private
  // folder, which is where the tests look for PMVX.DBG and the thumbnails.
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "PMVXFileIconTest", plain_proc, 0, 0);
    hwnd_ = WinCreateWindow(HWND_DESKTOP, "PMVXFileIconTest", "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1,
                            nullptr, nullptr);
    old_ = fs::current_path();
    fs::current_path(dir_.path);
    cache_ = dir_ / "cache";
    setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
  }
  void TearDown() override {
    // Leaves the private folder before the member dir_ is destroyed and removes it.
    fs::current_path(old_);
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // A cx x cy bitmap of cBitCount bits: the left half colour a, the right
  // half b (0xRRGGBB).  A 1-bit bitmap gets 0 bits on the left and 1 bits on
  // the right, with a colour table of red and green.
  void MakeImage(ULONG cx, ULONG cy, USHORT cBitCount, ULONG a, ULONG b) {
    CreateBitmap(hab_, &hdc_, &hps_, &hbm_, cx, cy, &cBitCount, NULLHANDLE);
    ASSERT_NE(hbm_, NULLHANDLE);
    // BITMAPINFO2 ends in a single colour; the 255 that follow complete a table of 256, so more[0]
    // is colour 1.
    struct {
      BITMAPINFO2 bmi;
      RGB2 more[255];
    } info{};
    info.bmi.cbFix = BITMAPINFOHEADER2_SIZE;
    info.bmi.cx = cx;
    info.bmi.cy = cy;
    info.bmi.cPlanes = 1;
    // Any depth but 1 is handed over as 24-bit pels, whatever the depth of the bitmap that
    // receives them.
    info.bmi.cBitCount = cBitCount == 1 ? 1 : 24;
    ULONG cbRow = row_len(cx, info.bmi.cBitCount);
    std::vector<BYTE> bits(cbRow * cy);
    for (ULONG y = 0; y < cy; ++y)
      for (ULONG x = 0; x < cx; ++x) {
        // For a width of 640, columns 0 to 319 get colour a and 320 to 639 colour b.
        bool fLeft = x < cx / 2;
        set_pel_of(&bits[y * cbRow], x, info.bmi.cBitCount, cBitCount == 1 ? (fLeft ? 0 : 1) : (fLeft ? a : b));
      }
    if (cBitCount == 1) {
      // RGB2 starts with blue, so {0, 0, 255, 0} is red for 0 bits and {0, 255, 0, 0} green for 1
      // bits.
      info.bmi.argbColor[0] = RGB2{0, 0, 255, 0};
      info.more[0] = RGB2{0, 255, 0, 0};
    }
    GpiSetBitmapBits(hps_, 0, (LONG)cy, bits.data(), &info.bmi);
  }
  // Returns a copy and frees the buffer, which MakeFileIconData leaves to its caller. On failure
  // pb stays null and cb 0, giving an empty vector for the size checks to catch.
  std::vector<BYTE> IconData(USHORT usDisplayBits) {
    PBYTE pb = nullptr;
    ULONG cb = 0;
    EXPECT_TRUE(MakeFileIconData(hab_, hwnd_, hps_, hbm_, usDisplayBits, &pb, &cb));
    std::vector<BYTE> v(pb, pb + cb);
    delete[] pb;
    return v;
  }
  void TearDownImage() { DestroyBitmap(&hdc_, &hps_, &hbm_); }

  TempFolder dir_;
  std::string old_, cache_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND hwnd_ = NULLHANDLE;
  HDC hdc_ = NULLHANDLE;
  HPS hps_ = NULLHANDLE;
  HBITMAP hbm_ = NULLHANDLE;
};

// Reads little-endian values byte by byte, so the offset needs no alignment: 5C 00 00 00 gives 92.
ULONG u16(const std::vector<BYTE>& v, size_t i) { return v[i] | v[i + 1] << 8; }
ULONG u32(const std::vector<BYTE>& v, size_t i) { return u16(v, i) | u16(v, i + 2) << 16; }

// A 640 x 480 image: an 80 x 60 thumbnail 10 rows above the icon's bottom edge.
TEST_F(FileIconTest, IconDataHasTheLayoutOfAnOs2ColourIcon) {
  MakeImage(640, 480, 24, 0xff0000, 0x0000ff);
  struct Case {
    USHORT usDisplayBits;
    ULONG cbWant, cBits;
  } cases[] = {{24, FILEICON_BYTES_8BIT, 8}, {8, FILEICON_BYTES_8BIT, 8}, {4, FILEICON_BYTES_4BIT, 4}};
  for (const Case& c : cases) {
    std::vector<BYTE> v = IconData(c.usDisplayBits);
    ASSERT_EQ(v.size(), c.cbWant) << c.usDisplayBits;
    // The colour table has 4 bytes for each colour: 256 colours take 1024 bytes, 16 take 64. It
    // starts at 178, after the headers, and the pixel data follows it.
    const ULONG T = 4u << c.cBits;
    EXPECT_EQ(std::string(v.begin(), v.begin() + 2), "BA");
    EXPECT_EQ(u32(v, 2), 92u);
    EXPECT_EQ(std::string(v.begin() + 14, v.begin() + 16), "CI");
    EXPECT_EQ(u32(v, 24), 178 + T) << "mask bits";
    EXPECT_EQ(u32(v, 32), 80u);
    // Twice the icon's height, because the exclusive-or mask and the and mask lie one after the
    // other in one bitmap.
    EXPECT_EQ(u32(v, 36), 160u) << "mask height";
    EXPECT_EQ(u16(v, 42), 1u);
    EXPECT_EQ(u32(v, 96), 0x00ffffffu) << "second mask colour white";
    EXPECT_EQ(std::string(v.begin() + 100, v.begin() + 102), "CI");
    EXPECT_EQ(u32(v, 110), 178 + T + 1920) << "colour bits";
    EXPECT_EQ(u32(v, 118), 80u);
    EXPECT_EQ(u32(v, 122), 80u);
    EXPECT_EQ(u16(v, 128), c.cBits);
    // A mask row is 80 bits, 10 bytes padded to 12, so each mask has 80 * 12 = 960 bytes and both
    // 1920. With 8 bits the and mask starts at 2162 and the colour bits at 3122; with 4 bits at
    // 1202 and 2162.
    const size_t offAnd = 178 + T + 960, offColor = 178 + T + 1920, cbRow = 80 * c.cBits / 8;
    // Byte 3 of a row covers columns 24 to 31. The rows chosen lie on both sides of each border: 9
    // and 10 at one edge of the thumbnail, 69 and 70 at the other.
    for (ULONG y : {0u, 9u, 70u, 79u}) EXPECT_EQ(v[offAnd + y * 12 + 3], 0xff) << "transparent row " << y;
    for (ULONG y : {10u, 40u, 69u}) EXPECT_EQ(v[offAnd + y * 12 + 3], 0x00) << "thumbnail row " << y;
    for (size_t i = 178 + T; i < offAnd; ++i) ASSERT_EQ(v[i], 0) << "the exclusive-or mask is empty";
    // Left half red, right half blue, through the icon's own colour table.
    auto colour = [&](ULONG x, ULONG y) {
      BYTE b = v[offColor + y * cbRow + x * c.cBits / 8];
      // With 4 bits two pixels share a byte and the even column is in the high half: column 20 is
      // the high half of byte 10.
      ULONG i = c.cBits == 8 ? b : (x % 2 ? b & 15 : b >> 4);
      return u32(v, 178 + i * 4) & 0xffffff;  // blue, green, red
    };
    // Columns 20 and 60 lie well inside the halves that meet at column 40, away from pixels that
    // scaling might blend.
    EXPECT_EQ(colour(20, 40), 0xff0000u) << "red, stored as 00 00 ff";
    EXPECT_EQ(colour(60, 40), 0x0000ffu);
  }
}

TEST_F(FileIconTest, AOneBitImageIsWhiteOnBlack) {
  MakeImage(80, 80, 1, 0, 0);
  std::vector<BYTE> v = IconData(24);
  // The layout of the 8-bit icon: 178 bytes of headers, 1024 of colour table and 1920 of masks.
  const size_t offColor = 178 + 1024 + 1920;
  // Whatever its own colours (red and green here): 0 bits black, 1 bits white.
  struct {
    ULONG x;
    ULONG want;
  } cases[] = {{10, 0x000000}, {70, 0xffffff}};
  for (auto& c : cases) {
    // The pixel is an index into the icon's colour table, so the check holds wherever black and
    // white stand in it.
    BYTE i = v[offColor + 40 * 80 + c.x];
    EXPECT_EQ(u32(v, 178 + i * 4) & 0xffffff, c.want) << c.x;
  }
  TearDownImage();
}

std::map<std::string, std::string> png_texts(const std::string& path, png_uint_32* pcx, BYTE* pAlphaCorner,
                                             BYTE* pAlphaMiddle) {
  std::map<std::string, std::string> out;
  FILE* pf = fopen(path.c_str(), "rb");
  if (!pf) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports an error by jumping back to here; the reader and
  // the file are then released and the empty map returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(pf);
    return out;
  }
  png_init_io(png, pf);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_textp ptext = nullptr;
  int c = 0;
  png_get_text(png, info, &ptext, &c);
  // Copies the texts, as libpng owns them and frees them with the read structure.
  for (int i = 0; i < c; ++i) out[ptext[i].key] = ptext[i].text;
  *pcx = png_get_image_width(png, info);
  png_bytepp rows = png_get_rows(png, info);
  // The alpha values are stored only for an RGBA image 80 wide. Otherwise the caller's own
  // starting values stay, which lets it notice an unexpected format.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA && *pcx == 80) {
    *pAlphaCorner = rows[0][3];
    *pAlphaMiddle = rows[40][40 * 4 + 3];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(pf);
  return out;
}

std::string gio_is_valid(const std::string& file) {
  // Quotes keep the blank and the # of the test's file name in one argument, and 2>&1 puts gio's
  // error text into the result, where a failed check prints it.
  std::string cmd = "gio info -a thumbnail::is-valid '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TEST_F(FileIconTest, TheIconBecomesTheFilesThumbnail) {
  MakeImage(640, 480, 24, 0xff0000, 0x0000ff);
  // The blank and the # must be escaped in the URI, as %20 and %23.
  std::string file = dir_ / "my photo #1.bmp";
  std::ofstream(file) << "an image file";
  ASSERT_TRUE(CreateFileIcon(hab_, hwnd_, hps_, hbm_, 24, file.c_str()));
  CHAR szThumb[CCHMAXPATHNAME], szUri[CCHMAXPATHNAME];
  ASSERT_TRUE(PmvxQueryThumbnailPath(file.c_str(), szThumb, sizeof szThumb, szUri, sizeof szUri));
  EXPECT_EQ(std::string(szUri), "file://" + dir_.path + "/my%20photo%20%231.bmp");
  EXPECT_EQ(fs::path(szThumb).parent_path(), fs::path(cache_) / "thumbnails/normal");
  png_uint_32 cx = 0;
  // Both start with the opposite of what is expected, so an image that png_texts could not judge
  // fails the checks.
  BYTE alphaCorner = 1, alphaMiddle = 0;
  std::map<std::string, std::string> texts = png_texts(szThumb, &cx, &alphaCorner, &alphaMiddle);
  struct stat st {};
  stat(file.c_str(), &st);
  EXPECT_EQ(texts["Thumb::URI"], szUri);
  // The thumbnail carries the image file's modification time, by which a reader can tell that the
  // file has changed since.
  EXPECT_EQ(texts["Thumb::MTime"], std::to_string((long long)st.st_mtime));
  EXPECT_EQ(cx, 80u);
  EXPECT_EQ(alphaCorner, 0) << "transparent around the thumbnail";
  EXPECT_EQ(alphaMiddle, 255);
  struct stat stThumb {}, stFolder {};
  stat(szThumb, &stThumb);
  stat((cache_ + "/thumbnails").c_str(), &stFolder);
  // Thumbnails are private to the user: 0600 for the file, 0700 for the folder.
  EXPECT_EQ(stThumb.st_mode & 0777, 0600u);
  EXPECT_EQ(stFolder.st_mode & 0777, 0700u);
  for (const auto& e : fs::directory_iterator(fs::path(szThumb).parent_path()))
    EXPECT_EQ(e.path().extension(), ".png") << "no temporary file stays: " << e.path();
  // Readers that check thumbnails the desktop's way take it.
  EXPECT_NE(gio_is_valid(file).find("thumbnail::is-valid: TRUE"), std::string::npos) << gio_is_valid(file);
  TearDownImage();
}

TEST_F(FileIconTest, AThumbnailThatCannotBeStoredIsReported) {
  MakeImage(64, 64, 8, 0x000000, 0xffffff);
  std::ofstream(dir_ / "plainfile") << "x";
  setenv("XDG_CACHE_HOME", (dir_ / "plainfile").c_str(), 1);  // no folder can be made below a file
  std::string file = dir_ / "a.bmp";
  std::ofstream(file) << "x";
  EXPECT_FALSE(CreateFileIcon(hab_, hwnd_, hps_, hbm_, 24, file.c_str()));
  // This file was never created, so the second failure has another cause than the first. Each must
  // leave its own line in the log, told apart by the text after the bracket.
  EXPECT_FALSE(CreateFileIcon(hab_, hwnd_, hps_, hbm_, 24, (dir_ / "missing.bmp").c_str()));
  std::ifstream log(dir_ / "PMVX.DBG");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("[CreateFileIcon: WinSetFileIcon] The thumbnail folder"), std::string::npos) << all;
  EXPECT_NE(all.find("[CreateFileIcon: WinSetFileIcon] The file"), std::string::npos) << all;
  TearDownImage();
}

}  // namespace
