// A whole slide group build of a folder of JPEG photos, headless, through
// the program's own path: the directory list, CreateSlideGroup, the work
// thread decoding file by file, and each slide placed and drawn on the main
// thread as its UM_FILE_BEGIN and UM_FILE_END arrive.  Reports images per
// second and the peak resident memory, then builds a comparable catalog of
// the same folder with ImageMagick's montage and with libvips
// (vipsthumbnail, then vips arrayjoin) and prints their times and peaks as
// ratios to ours.  bench/run_build_bench.sh makes the folder and runs it.
//
//   bench_build_bench FOLDER [COLUMNS [PPMFILE]]
// With PPMFILE the built slide group is also written there, to look at.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/bitmaps.h"
#include "core/file_list.h"
#include "support/decode_host.h"
#include "support/slide_options.h"
#include "app/workthread.h"
#include "pmvx/automation.h"
#include "resources/resources.h"
#include "slides/filelist.h"
#include "slides/slidegroup.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Host {
  HAB hab = 0;
  DSPLOPTS d{};
  bool fDone = false;
  ULONG cBegun = 0;
};
Host g_host;

MRESULT EXPENTRY host_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_WORKER_READY:
      g_host.d.hwndObject = HWNDFROMMP(mp2);
      g_host.d.fWorkerStarted = TRUE;
      return 0;
    case UM_FILE_BEGIN:
      ProcessFileBegin(&g_host.d, SHORT1FROMMP(mp1), static_cast<PSZ>(PVOIDFROMMP(mp2)));
      return 0;
    case UM_FILE_END:
      ProcessFileEnd(g_host.hab, &g_host.d, static_cast<PIMAGEINFO>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_LOAD_IMAGES_DONE:
      g_host.cBegun = LONGFROMMP(mp2);
      g_host.fDone = true;
      g_host.d.fBusy = FALSE;
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The default slide options, as a first start of the program has them.
void default_options(DSPLOPTS& d, HWND hwnd, USHORT usColumns) {
  SetDefaultSlideOptions(&d, hwnd, (USHORT)(usColumns * 161), 13);
  d.usThumbnailQuality = QUALITY_LOWER;
  d.cx = d.cy = 100;
  USHORT cBits = 24;
  CreateBitmap(g_host.hab, &d.hdcSave, &d.hpsSave, &d.hbmSave, d.cx, d.cy, &cBits, hwnd);
  CreateLabelFont(d.hpsSave, 1, &d.cyLabelLine, &d.fattrs);
  ComputeLabelHeight(&d.cyLabel, d.cyLabelLine, d.usImageLabelOption);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void write_ppm(const char* pszFile, HPS hps, HBITMAP hbm) {
  ULONG cx = 0, cy = 0;
  PBYTE pb = QueryBitmapRGB(hps, hbm, &cx, &cy);
  FILE* pf = pb ? fopen(pszFile, "wb") : nullptr;
  if (pf) {
    fprintf(pf, "P6\n%lu %lu\n255\n", (unsigned long)cx, (unsigned long)cy);
    fwrite(pb, 3, (size_t)cx * cy, pf);
    fclose(pf);
  }
  free(pb);
}

// Our build; FALSE when it could not run.  *pcFiles gets the files built.
BOOL run_our_build(const char* pszFolder, USHORT usColumns, const char* pszPPM, double* pSeconds, ULONG* pcFiles) {
  PmvxHeadlessInstall();
  RegisterProgramResources();
  g_host.hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(g_host.hab, 0);
  WinRegisterClass(g_host.hab, "PMVXBuildBench", host_proc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PMVXBuildBench", "", 0, 0, 0, 800, 600, NULLHANDLE, HWND_TOP, 1,
                              nullptr, nullptr);
  default_options(g_host.d, hwnd, usColumns);
  DosCreateMutexSem(nullptr, &hmtxSave, 0, FALSE);
  TID tid = 0;
  if (DosCreateThread(&tid, WorkThread, &hwnd, nullptr, 0) != NO_ERROR) return FALSE;
  PmvxAutoWaitFor([](PVOID) -> BOOL { return g_host.d.fWorkerStarted; }, nullptr, 10000);

  auto t0 = std::chrono::steady_clock::now();
  AllocFileList(&ppszFileList);
  USHORT usResult = ReadListFile(pszFolder, "*.VX1", FALSE, ppszFileList);
  BOOL fOk = usResult == LISTFILE_OK && CreateSlideGroup(g_host.hab, NULLHANDLE, ppszFileList, &g_host.d);
  if (fOk) fOk = PmvxAutoWaitFor([](PVOID) -> BOOL { return g_host.fDone; }, nullptr, 3600 * 1000);
  *pSeconds = seconds_since(t0);
  *pcFiles = g_host.d.cSlidesDone;
  if (!fOk) fprintf(stderr, "build_bench: the build did not run (list result %u)\n", usResult);

  if (fOk && pszPPM) write_ppm(pszPPM, g_host.d.hpsSave, g_host.d.hbmSave);
  WinPostMsg(g_host.d.hwndObject, WM_QUIT, MPVOID, MPVOID);
  DosWaitThread(&tid, DCWW_WAIT);
  FreeFileList(&ppszFileList);
  DestroyBitmap(&g_host.d.hdcSave, &g_host.d.hpsSave, &g_host.d.hbmSave);
  DosCloseMutexSem(hmtxSave);
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(g_host.hab);
  return fOk;
}

// Runs a program to its end; its time is added to *pSeconds and its peak
// resident memory (KiB) raises *plPeakKiB.  FALSE when it failed.
bool run_program(const std::vector<std::string>& args, double* pSeconds, long* plPeakKiB) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) != pid) return false;
  *pSeconds += seconds_since(t0);
  *plPeakKiB = std::max<long>(*plPeakKiB, ru.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> jpeg_files(const char* pszFolder) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(pszFolder))
    if (e.is_regular_file() && CheckFileExtension(e.path().c_str(), "JPG")) v.push_back(e.path().string());
  std::sort(v.begin(), v.end());
  return v;
}

struct Result {
  bool fRan = false;
  double seconds = 0;
  long lPeakKiB = 0;
};

Result run_montage(const std::vector<std::string>& files, USHORT usColumns, const fs::path& work) {
  Result r;
  // The size hint lets libjpeg decode each photo reduced, as our own
  // decoder does at the lower thumbnail quality; without it montage holds
  // every photo at full size and runs out of its pixel cache.
  std::vector<std::string> args = {"montage", "-define", "jpeg:size=290x290", "-label", "%f", "-geometry",
                                   "145x145+8+8", "-tile", std::to_string(usColumns) + "x"};
  args.insert(args.end(), files.begin(), files.end());
  args.push_back((work / "montage.bmp").string());
  r.fRan = run_program(args, &r.seconds, &r.lPeakKiB);
  return r;
}

Result run_vips(const std::vector<std::string>& files, USHORT usColumns, const fs::path& work) {
  Result r;
  fs::create_directories(work / "vips");
  std::vector<std::string> args = {"vipsthumbnail", "--size", "145x145", "-o", (work / "vips" / "%s.v").string()};
  args.insert(args.end(), files.begin(), files.end());
  if (!run_program(args, &r.seconds, &r.lPeakKiB)) return r;
  std::string joined;
  for (const auto& f : files) {
    if (!joined.empty()) joined += ' ';
    joined += (work / "vips" / (fs::path(f).stem().string() + ".v")).string();
  }
  r.fRan = run_program({"vips", "arrayjoin", joined, (work / "vips.v").string(), "--across",
                        std::to_string(usColumns), "--shim", "16"},
                       &r.seconds, &r.lPeakKiB);
  return r;
}

void print_ratio(const char* pszName, const Result& r, double ourSeconds, long lOurPeakKiB) {
  if (!r.fRan) {
    printf("%-28s failed or is not installed\n", pszName);
    return;
  }
  printf("%-28s %8.3f s  %8ld KiB peak   time ours/theirs %.2f  memory ours/theirs %.2f\n", pszName, r.seconds,
         r.lPeakKiB, ourSeconds / r.seconds, (double)lOurPeakKiB / (double)r.lPeakKiB);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FOLDER [COLUMNS [PPMFILE]]\n", argv[0]);
    return 2;
  }
  const char* pszFolder = argv[1];
  USHORT usColumns = argc > 2 ? (USHORT)atoi(argv[2]) : 4;
  if (usColumns < 1) usColumns = 4;
  auto files = jpeg_files(pszFolder);
  if (files.empty() || files.size() >= FILELIST_SLOTS) {
    fprintf(stderr, "build_bench: the folder must hold 1 to %d JPEG files\n", FILELIST_SLOTS - 1);
    return 2;
  }
  double ourSeconds = 0;
  ULONG cFiles = 0;
  if (!run_our_build(pszFolder, usColumns, argc > 3 ? argv[3] : nullptr, &ourSeconds, &cFiles)) return 1;
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  long lOurPeakKiB = ru.ru_maxrss;

  char tmpl[] = "/tmp/pmvx-bench-XXXXXX";
  fs::path work = mkdtemp(tmpl);
  Result montage = run_montage(files, usColumns, work);
  Result vips = run_vips(files, usColumns, work);
  fs::remove_all(work);

  printf("slide group build of %lu image files in %u columns\n", (unsigned long)cFiles, usColumns);
  printf("%-28s %8.3f s  %8ld KiB peak   %.1f images/s\n", "PM Vexa (headless)", ourSeconds, lOurPeakKiB,
         cFiles / ourSeconds);
  print_ratio("ImageMagick montage", montage, ourSeconds, lOurPeakKiB);
  print_ratio("libvips thumbnail+arrayjoin", vips, ourSeconds, lOurPeakKiB);
  return cFiles == files.size() ? 0 : 1;
}
