// pmvx-batch build, open and print: the program's main window run on the headless
// view and driven as a person would drive it.  build hands its source to the
// program as the command-line argument (a folder, a list file or one image),
// so the ordinary New builds the slide group; open chooses File, Open with
// the file named.  Then Save as and Export are chosen from the menu, the file
// dialogs answered with the names given, and the program closed.  The
// program reads its options file as always; its messages go to standard
// error (cli/batch_view.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>

#include "app/mainwindow.h"
#include "core/file_list.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/program.h"
#include "cli/batch_view.h"
#include "output/print.h"
#include "cli/commands.h"
#include "cli/signals.h"
#include "pmvx/automation.h"
#include "slides/slidegroup.h"

namespace {

// A wait slice: the loop goes round to draw progress, never gives up.
#define WAIT_SLICE_MS 200

struct export_format_name {
  PCSZ pszName;
  USHORT idMenu;
};

const export_format_name kFormats[] = {
    {"os2-1.1", MI_EXPORT_OS2_11_OPT}, {"os2-2.0", MI_EXPORT_OS2_20_OPT},  {"os2-2.0-rle", MI_EXPORT_OS2_20C_OPT},
    {"win3", MI_EXPORT_WIN30_OPT},     {"win3-rle", MI_EXPORT_WIN30C_OPT},
};

struct batch_job {
  PCSZ pszSource = nullptr;  // build: the folder, list or image
  PCSZ pszOpen = nullptr;    // open: the slide group file
  PCSZ pszSave = nullptr;
  PCSZ pszExport = nullptr;
  USHORT idExportMenu = MI_EXPORT_OS2_20_OPT;
  BOOL fList = FALSE;
  PCSZ pszPdf = nullptr;      // the pages written to a PDF file
  BOOL fPrint = FALSE;        // print: on a queue
  PCSZ pszPrinter = nullptr;  // that queue, or the default one
  USHORT usDither = 0;        // 0: the options' setting
};

struct dither_name {
  PCSZ pszName;
  USHORT usDither;
};

const dither_name kDithers[] = {
    {"ordered", PRINT_DITHER_ORDERED}, {"diffusion", PRINT_DITHER_ERROR_DIFFUSION}, {"threshold", PRINT_DITHER_THRESHOLD}};

struct batch_run {
  HAB hab;
  HMQ hmq;
  HWND hwndFrame;
  HWND hwndClient;
  CMDLINEOPTS clo;
  CHAR szArg[CCHMAXPATHNAME];
  BOOL fArgOpened;  // the program took its argument for a slide group file to open
};

// A name as the file dialogs give it: a full path.
std::string full_path(PCSZ psz) {
  if (psz[0] == '/') return psz;
  char sz[PATH_MAX];
  if (!getcwd(sz, sizeof sz)) return psz;
  return std::string(sz) + "/" + psz;
}

// --- waiting ---------------------------------------------------------------------------

BOOL start_handled(PVOID pv) { return pszCmdLineArg == static_cast<batch_run*>(pv)->szArg; }

// The work thread has announced its object window (commands before that
// would post their requests to no one).
BOOL worker_ready(PVOID) { return dsplopts.hwndObject != NULLHANDLE; }

BOOL idle(PVOID) {
  const DSPLOPTS& d = dsplopts;
  if (d.fBusy && d.cSlides) {
    PCSZ pszName = d.cSlidesDone < FILELIST_SLOTS && ppszFileList ? ppszFileList[d.cSlidesDone] : nullptr;
    ShowBatchProgress(d.cSlidesDone, d.cSlides, pszName);
  }
  return !d.fBusy && !d.fCmdNew && !d.fCmdOpen;
}

void wait_until(BOOL (*pfn)(PVOID), PVOID pv) {
  while (!PmvxAutoWaitFor(pfn, pv, WAIT_SLICE_MS)) {
  }
  EndBatchProgress();
}

// --- commands as chosen from the menu ------------------------------------------------------

BOOL menu_item_enabled(HWND hwndFrame, USHORT id) {
  LONG l = PmvxAutoQueryMenuItem(hwndFrame, id, nullptr, 0);
  return l >= 0 && !(l & MIA_DISABLED);
}

// Why a file cannot be written under this name, in the system's words; empty
// when the writer may try it (a missing folder is then its own message).
std::string name_refusal(const std::string& sFull) {
  if (sFull.size() >= sizeof(FILEDLG{}.szFullFile)) return "the path is too long (4,096 bytes or more)";
  for (size_t iStart = 0; iStart < sFull.size();) {
    size_t iEnd = sFull.find('/', iStart);
    if (iEnd == std::string::npos) iEnd = sFull.size();
    if (iEnd - iStart > NAME_MAX) return "a name in the path is longer than 255 bytes";
    iStart = iEnd + 1;
  }
  struct stat st;
  if (stat(sFull.c_str(), &st) != 0 && errno != ENOENT) return strerror(errno);
  return std::string();
}

// Chooses a command whose file dialog gets pszFile, and waits until the work
// it started has ended.  FALSE when the command could not be chosen or
// anything it did was reported as a failure.
BOOL run_file_command(batch_run* prun, USHORT idMenu, PCSZ pszFile) {
  if (!menu_item_enabled(prun->hwndFrame, idMenu)) {
    PrintBatchMessage(pszFile, "there is no complete slide group to write", nullptr);
    return FALSE;
  }
  SetBatchSubject(pszFile, idMenu != MI_OPEN_OPT);
  ULONG cBefore = QueryBatchFailures();
  std::string sFull = full_path(pszFile);
  // The file dialog would refuse such a name without a word.
  std::string sRefusal = idMenu == MI_OPEN_OPT ? std::string() : name_refusal(sFull);
  if (!sRefusal.empty()) {
    PrintBatchMessage(pszFile, ("cannot be written: " + sRefusal).c_str(), nullptr);
    return FALSE;
  }
  struct stat st;
  // The file dialog asks before an existing file is replaced: the tool says yes.
  if (idMenu != MI_OPEN_OPT && stat(sFull.c_str(), &st) == 0)
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  PmvxAutoAnswerFileDialog(sFull.c_str(), nullptr, nullptr);
  WinSendMsg(prun->hwndClient, WM_COMMAND, MPFROMSHORT(idMenu), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  wait_until(idle, nullptr);
  return QueryBatchFailures() == cBefore;
}

// Prints the slide group with the printer data given (heap copies, which
// the program frees when the job ends), as the print dialog's Print does,
// and waits for the job.  FALSE when it was not sent.
BOOL run_print(batch_run* prun, const batch_job& job, const DEVOPENSTRUC& dos, PCSZ pszWhere) {
  if (!menu_item_enabled(prun->hwndFrame, MI_PRINT_OPT)) {
    DEVOPENSTRUC d = dos;
    FreePrintData(&d);
    fprintf(stderr, "pmvx-batch: there is no complete slide group to print on %s\n", pszWhere);
    return FALSE;
  }
  ULONG cBefore = QueryBatchFailures();
  if (job.usDither) dsplopts.usPrintDitherType = job.usDither;
  dosPrintData = dos;
  fLastPrintSent = FALSE;
  StartPrinting(prun->hwndClient);
  wait_until(idle, nullptr);
  if (!fLastPrintSent && !SignalStopped()) fprintf(stderr, "pmvx-batch: the pages could not be sent to %s\n", pszWhere);
  return fLastPrintSent && QueryBatchFailures() == cBefore;
}

// The printer data of the "PDF" driver for a file.
BOOL pdf_print_data(PCSZ pszFile, DEVOPENSTRUC* pdos) {
  memset(pdos, 0, sizeof *pdos);
  std::string sFull = full_path(pszFile);
  pdos->pszLogAddress = strdup(sFull.c_str());
  pdos->pszDriverName = strdup(SPL_PDF_DRIVER);
  pdos->pdriv = static_cast<PDRIVDATA>(calloc(1, size_t(DRIVDATA_SIZE)));
  pdos->pszQueueProcName = strdup("");
  pdos->pszQueueProcParams = strdup("");
  if (!pdos->pszLogAddress || !pdos->pszDriverName || !pdos->pdriv || !pdos->pszQueueProcName ||
      !pdos->pszQueueProcParams) {
    FreePrintData(pdos);
    return FALSE;
  }
  pdos->pdriv->cb = DRIVDATA_SIZE;
  pdos->pdriv->lVersion = 1;
  snprintf(pdos->pdriv->szDeviceName, sizeof pdos->pdriv->szDeviceName, "PDF file");
  return TRUE;
}

BOOL run_pdf(batch_run* prun, const batch_job& job) {
  std::string sFull = full_path(job.pszPdf);
  std::string sRefusal = name_refusal(sFull);
  if (!sRefusal.empty()) {
    fprintf(stderr, "pmvx-batch: %s: cannot be written: %s\n", job.pszPdf, sRefusal.c_str());
    return FALSE;
  }
  DEVOPENSTRUC dos;
  if (!pdf_print_data(job.pszPdf, &dos)) return FALSE;
  return run_print(prun, job, dos, job.pszPdf);
}

BOOL run_queue_print(batch_run* prun, const batch_job& job) {
  DEVOPENSTRUC dos;
  if (!FindPrintQueue(job.pszPrinter, &dos, nullptr, nullptr, nullptr)) {
    if (job.pszPrinter)
      fprintf(stderr, "pmvx-batch: there is no printer queue \"%s\"\n", job.pszPrinter);
    else
      fprintf(stderr, "pmvx-batch: No default printer could be found.\n");
    return FALSE;
  }
  std::string sQueue = dos.pszLogAddress;
  BOOL f = run_print(prun, job, dos, sQueue.c_str());
  if (f) fprintf(stderr, "pmvx-batch: printed on %s\n", sQueue.c_str());
  return f;
}

void print_names() {
  for (ULONG i = 0; ppszFileList && i < FILELIST_SLOTS && ppszFileList[i]; ++i) printf("%s\n", ppszFileList[i]);
}

// The program's start: its window, its work thread and, for build, the New
// of the command-line argument.
BOOL start_program(batch_run* prun, const batch_job& job) {
  prun->hab = WinInitialize(0);
  prun->hmq = WinCreateMsgQueue(prun->hab, 0);
  if (!prun->hmq) return FALSE;
  RegisterMainWindowClass(prun->hab);
  prun->hwndFrame = CreateMainWindow(prun->hab, &prun->hwndClient);
  if (!prun->hwndFrame) return FALSE;
  memset(&prun->clo, 0, sizeof prun->clo);
  prun->clo.cb = sizeof prun->clo;
  prun->clo.pszArg = prun->szArg;
  snprintf(prun->szArg, sizeof prun->szArg, "%s", job.pszSource ? job.pszSource : "");
  SetSignalStopWindow(prun->hwndClient);
  SetBatchSubject(job.pszSource, FALSE);
  // Sent, not posted, so that what the program made of its argument can be
  // read before the work starts.
  WinSendMsg(prun->hwndFrame, UM_START, MPFROMHWND(hwndHelpInstance), MPFROMP(&prun->clo));
  wait_until(start_handled, prun);
  prun->fArgOpened = dsplopts.fCmdOpen;
  if (!dsplopts.fWorkerStarted) return FALSE;
  wait_until(worker_ready, nullptr);
  wait_until(idle, nullptr);
  return TRUE;
}

// Closes the program as Exit would and runs its loop to the end.
void end_program(batch_run* prun) {
  SetSignalStopWindow(NULLHANDLE);
  if (prun->hwndFrame) {
    if (dsplopts.fUnsaved) PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
    WinPostMsg(prun->hwndClient, WM_CLOSE, MPVOID, MPVOID);
    QMSG qmsg;
    while (WinGetMsg(prun->hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(prun->hab, &qmsg);
    WinDestroyWindow(prun->hwndFrame);
  }
  EndWorkThread();
  if (prun->hmq) WinDestroyMsgQueue(prun->hmq);
  WinTerminate(prun->hab);
}

// The line that says what was opened: the slides, the slide group's size
// and its colours.
void print_open_summary(PCSZ pszFile) {
  BITMAPINFOHEADER2 bmih;
  memset(&bmih, 0, sizeof bmih);
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!dsplopts.hbmSave || !GpiQueryBitmapInfoHeader(dsplopts.hbmSave, &bmih)) bmih.cBitCount = 0;
  ULONG cSlides = dsplopts.hdr.cSlides;
  printf("%s: %lu slide%s opened, %lu x %lu pels, %u bits per pel\n", pszFile, (unsigned long)cSlides,
         cSlides == 1 ? "" : "s", (unsigned long)dsplopts.hdr.cx, (unsigned long)dsplopts.hdr.cy,
         (unsigned)(bmih.cBitCount * (bmih.cPlanes ? bmih.cPlanes : 1)));
  fflush(stdout);
}

// The line that ends a build: what was built, how many files could not be
// read, and how long the whole run took.
void print_build_summary(PCSZ pszSource, ULONG cSlides, ULONG cFilesFailed, std::chrono::steady_clock::duration d) {
  double dSeconds = std::chrono::duration<double>(d).count();
  printf("%s: %lu slide%s built, %lu file%s failed, %.1f s\n", pszSource, (unsigned long)cSlides,
         cSlides == 1 ? "" : "s", (unsigned long)cFilesFailed, cFilesFailed == 1 ? "" : "s", dSeconds);
  fflush(stdout);
}

int run_job(const batch_job& job) {
  if (!InstallBatchView()) {
    fprintf(stderr, "pmvx-batch: the headless view cannot be installed\n");
    return 1;
  }
  static batch_run run;
  auto tStart = std::chrono::steady_clock::now();
  BOOL fOk = start_program(&run, job);
  // A source that the program took for a slide group file was opened, not built.
  PCSZ pszOpened = job.pszOpen ? job.pszOpen : run.fArgOpened ? job.pszSource : nullptr;
  ULONG cSlides = job.pszSource && !run.fArgOpened ? dsplopts.cSlidesDone : 0;
  ULONG cFilesFailed = QueryBatchFileFailures();
  if (!fOk) fprintf(stderr, "pmvx-batch: the program could not start its work\n");
  if (fOk && job.pszOpen) fOk = run_file_command(&run, MI_OPEN_OPT, job.pszOpen);
  if (fOk && job.pszSource && !run.fArgOpened && !menu_item_enabled(run.hwndFrame, MI_SAVEAS_OPT)) {
    PrintBatchMessage(job.pszSource, "no slide group was built", nullptr);
    fOk = FALSE;
  }
  if (fOk && pszOpened && !menu_item_enabled(run.hwndFrame, MI_SAVEAS_OPT)) fOk = FALSE;
  // The names alone with --list, so that they can be read by a script;
  // otherwise one line says what the file held.
  if (fOk && job.fList) print_names();
  if (fOk && pszOpened && !job.fList) print_open_summary(pszOpened);
  // The save and the export are independent: one failing does not keep the
  // other from being written.
  // A stop asked by a signal ends the work where it stands: nothing after it
  // is begun.
  BOOL fBuilt = fOk && !SignalStopped();
  if (fBuilt && job.pszSave) fOk = run_file_command(&run, MI_SAVEAS_OPT, job.pszSave) && fOk;
  if (fBuilt && job.pszExport && !SignalStopped())
    fOk = run_file_command(&run, job.idExportMenu, job.pszExport) && fOk;
  if (fBuilt && job.pszPdf && !SignalStopped()) fOk = run_pdf(&run, job) && fOk;
  if (fBuilt && job.fPrint && !SignalStopped()) fOk = run_queue_print(&run, job) && fOk;
  BOOL fNoMessages = QueryBatchFailures() == 0;
  end_program(&run);
  if (cSlides) print_build_summary(job.pszSource, cSlides, cFilesFailed, std::chrono::steady_clock::now() - tStart);
  if (SignalStopped()) {
    fprintf(stderr, "pmvx-batch: stopped by %s; files not completely written were left as they were\n",
            SignalStopNumber() == SIGINT ? "SIGINT" : "SIGTERM");
    return 1;
  }
  return fOk && fNoMessages ? 0 : 1;
}

// --- the command lines ---------------------------------------------------------------------------

BOOL parse_format(PCSZ psz, USHORT* pid) {
  for (const auto& f : kFormats)
    if (strcmp(psz, f.pszName) == 0) {
      *pid = f.idMenu;
      return TRUE;
    }
  return FALSE;
}

// The options both commands take; FALSE (and a message) for a wrong one.
BOOL parse_options(PCSZ pszCmd, int argc, char** argv, batch_job* pjob, PCSZ* ppszFile, BOOL fOpen) {
  PCSZ pszFormat = nullptr;
  for (int i = 0; i < argc; ++i) {
    PCSZ a = argv[i];
    BOOL fValue = i + 1 < argc;
    if (strcmp(a, "--save") == 0 && fValue && !fOpen) {
      pjob->pszSave = argv[++i];
    } else if (strcmp(a, "--export") == 0 && fValue) {
      pjob->pszExport = argv[++i];
    } else if (strcmp(a, "--format") == 0 && fValue) {
      pszFormat = argv[++i];
    } else if (strcmp(a, "--list") == 0 && fOpen) {
      pjob->fList = TRUE;
    } else if (strcmp(a, "--pdf") == 0 && fValue && !pjob->fPrint) {
      pjob->pszPdf = argv[++i];
    } else if (a[0] == '-' || *ppszFile) {
      fprintf(stderr, "pmvx-batch %s: unexpected argument \"%s\" (see pmvx-batch %s --help)\n", pszCmd, a, pszCmd);
      return FALSE;
    } else {
      *ppszFile = a;
    }
  }
  if (!*ppszFile) {
    fprintf(stderr, "pmvx-batch %s: no file given (see pmvx-batch %s --help)\n", pszCmd, pszCmd);
    return FALSE;
  }
  if (pszFormat && !parse_format(pszFormat, &pjob->idExportMenu)) {
    std::string sForms;
    for (const auto& f : kFormats) sForms += std::string(sForms.empty() ? "" : ", ") + f.pszName;
    fprintf(stderr, "pmvx-batch %s: unknown format \"%s\"; the forms are %s\n", pszCmd, pszFormat, sForms.c_str());
    return FALSE;
  }
  if (pszFormat && !pjob->pszExport) {
    fprintf(stderr, "pmvx-batch %s: --format needs --export\n", pszCmd);
    return FALSE;
  }
  return TRUE;
}

void print_format_help() {
  printf(
      "  --export FILE.BMP   export the slide group as a bitmap file\n"
      "  --format FORM       the export's form (default os2-2.0):\n"
      "                        os2-1.1      OS/2 PM 1.1, uncompressed\n"
      "                        os2-2.0      OS/2 PM 2.0, uncompressed\n"
      "                        os2-2.0-rle  OS/2 PM 2.0, RLE8 or RLE4 compressed\n"
      "                        win3         Windows 3.0, uncompressed\n"
      "                        win3-rle     Windows 3.0, RLE8 or RLE4 compressed\n"
      "                      (compression applies to 8- and 4-bit slide groups only)\n");
}

void print_pdf_help() {
  printf(
      "  --pdf FILE.pdf      print the slide group into a PDF file instead of on a\n"
      "                      printer: A4 pages with 10 mm margins at 150 pels per\n"
      "                      inch, as many whole slide rows a page as fit the width\n");
}

}  // namespace

void BuildCommandUsage(void) {
  printf(
      "usage: pmvx-batch build (DIR | LISTFILE | IMAGE) [--save FILE.VX1]\n"
      "                        [--export FILE.BMP [--format FORM]] [--pdf FILE.pdf]\n"
      "       (at least one of --save, --export and --pdf)\n"
      "\n"
      "Builds a slide group as the program's New does from its command-line argument:\n"
      "every supported image file of the folder DIR, the files named in LISTFILE (one\n"
      "path a line), or the one IMAGE.  The slide options come from PMVX.INI as in the\n"
      "program.  Then it saves and exports the slide group as asked.  Existing files\n"
      "are replaced only when the new file has been written completely.  A slide\n"
      "group file (*.VX1) named instead is opened, as the program does with it.\n"
      "\n"
      "  --save FILE.VX1     save the slide group file (its bitmap, geometry and names)\n");
  print_format_help();
  print_pdf_help();
  printf(
      "\n"
      "The program's messages (files that could not be read, failed writes) go to\n"
      "standard error as \"pmvx-batch: PATH: message (the system's reason)\"; a\n"
      "progress bar is shown there when it is a terminal.  At the end one line on\n"
      "standard output says how many slides were built, how many files failed and how\n"
      "long it took (for a slide group file opened, the line of pmvx-batch open).\n"
      "Exit code 0 when everything succeeded, 1 when anything failed, 2 for a wrong\n"
      "command line.\n");
}

int RunBuildCommand(int argc, char** argv) {
  batch_job job;
  if (!parse_options("build", argc, argv, &job, &job.pszSource, FALSE)) return 2;
  // A build that keeps nothing would decode every file for nothing.
  if (!job.pszSave && !job.pszExport && !job.pszPdf) {
    fprintf(stderr, "pmvx-batch build: nothing to write: add --save FILE.VX1, --export FILE.BMP or --pdf FILE.pdf\n");
    return 2;
  }
  // A path is never cut: a shorter one could name another folder or file.
  if (strlen(job.pszSource) >= CCHMAXPATHNAME) {
    fprintf(stderr, "pmvx-batch build: the path named is too long\n");
    return 2;
  }
  return run_job(job);
}

void OpenCommandUsage(void) {
  printf(
      "usage: pmvx-batch open FILE.VX1 [--list] [--export FILE.BMP [--format FORM]]\n"
      "                       [--pdf FILE.pdf]\n"
      "\n"
      "Opens a slide group file as the program's File, Open does, then lists and\n"
      "exports it as asked.  Unless --list is given, one line on standard output\n"
      "says what the file holds, so that open alone checks a file:\n"
      "\n"
      "  FILE.VX1: 12 slides opened, 644 x 483 pels, 24 bits per pel\n"
      "\n"
      "  --list              print the slide group's file names, one a line, to\n"
      "                      standard output (and nothing else there)\n");
  print_format_help();
  print_pdf_help();
  printf(
      "\n"
      "Messages go to standard error.  Exit code 0 when the file was opened and\n"
      "everything asked succeeded, 1 when anything failed (a file that is not a slide\n"
      "group file, a failed export), 2 for a wrong command line.\n");
}

int RunOpenCommand(int argc, char** argv) {
  batch_job job;
  if (!parse_options("open", argc, argv, &job, &job.pszOpen, TRUE)) return 2;
  return run_job(job);
}

void PrintCommandUsage(void) {
  printf(
      "usage: pmvx-batch print (DIR | LISTFILE | IMAGE | GROUP.VX1) [--printer QUEUE]\n"
      "                        [--dither ordered|diffusion|threshold]\n"
      "\n"
      "Builds the slide group (or opens the slide group file) and prints it as the\n"
      "program's File, Print does: on the default printer queue of CUPS, or on QUEUE,\n"
      "as many whole slide rows a page as fit the page's width.  A printer of one\n"
      "bit per pel gets the slide group dithered (default: the PV_PrintDitherType\n"
      "option, ordered dither unless set).  CUPS_SERVER names the scheduler as for\n"
      "lp(1).\n"
      "\n"
      "Messages go to standard error.  Exit code 0 when the job was sent, 1 when\n"
      "anything failed, 2 for a wrong command line.\n");
}

int RunPrintCommand(int argc, char** argv) {
  batch_job job;
  job.fPrint = TRUE;
  for (int i = 0; i < argc; ++i) {
    PCSZ a = argv[i];
    BOOL fValue = i + 1 < argc;
    if (strcmp(a, "--printer") == 0 && fValue) {
      job.pszPrinter = argv[++i];
    } else if (strcmp(a, "--dither") == 0 && fValue) {
      PCSZ pszDither = argv[++i];
      for (const auto& d : kDithers)
        if (strcmp(pszDither, d.pszName) == 0) job.usDither = d.usDither;
      if (!job.usDither) {
        fprintf(stderr, "pmvx-batch print: unknown dithering \"%s\" (ordered, diffusion or threshold)\n",
                pszDither);
        return 2;
      }
    } else if (a[0] == '-' || job.pszSource) {
      fprintf(stderr, "pmvx-batch print: unexpected argument \"%s\" (see pmvx-batch print --help)\n", a);
      return 2;
    } else {
      job.pszSource = a;
    }
  }
  if (!job.pszSource) {
    fprintf(stderr, "pmvx-batch print: no file given (see pmvx-batch print --help)\n");
    return 2;
  }
  if (strlen(job.pszSource) >= CCHMAXPATHNAME) {
    fprintf(stderr, "pmvx-batch print: the path named is too long\n");
    return 2;
  }
  return run_job(job);
}
