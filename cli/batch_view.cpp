// The headless view with two additions for the batch tool.  Every message
// the program shows in its message dialog (or, before its window exists, in
// the system message box) is written to standard error as "pmvx-batch:
// PATH: text" and counted as a failure: PATH is the caption when that names
// a file (a build's error report for one image), else the file the tool is
// working on, with the system's reason when it refuses that file; the dialog then takes its answer
// as in any headless run.  The two questions the tool answers itself (replace
// an existing file, end with an unsaved slide group) are neither printed nor
// counted.  The progress line is drawn only when standard error is a
// terminal.
#include "cli/batch_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "pmvx/automation.h"
#include "pmvx/view.h"
#include "resources/resources.h"

namespace {

#define CCH_MESSAGE 1024
#define CX_PROGRESS_BAR 30

PMVXVIEW g_view;
void (*g_pfnDialogShown)(HWND, ULONG, BOOL);
ULONG (*g_pfnMessageBox)(HWND, PCSZ, PCSZ, ULONG, ULONG);
std::atomic<ULONG> g_cFailures{0};
std::atomic<ULONG> g_cFileFailures{0};
std::string g_sSubject;  // guarded by g_mOutput
bool g_fSubjectWritten = false;
std::mutex g_mOutput;
bool g_fProgressShown = false;
ULONG g_cLastDone = ULONG(-1);
ULONG g_cLastTotal = 0;

void clear_progress_line() {
  if (g_fProgressShown) fputs("\r\033[K", stderr);
  g_fProgressShown = false;
}

void print_line(PCSZ pszPath, PCSZ pszText, PCSZ pszReason) {
  clear_progress_line();
  std::string s = "pmvx-batch: ";
  if (pszPath && pszPath[0]) s += std::string(pszPath) + ": ";
  s += pszText ? pszText : "";
  if (pszReason && pszReason[0]) s += std::string(" (") + pszReason + ")";
  fprintf(stderr, "%s\n", s.c_str());
}

// TRUE when the caption is one of the program's own texts, not a file name.
BOOL is_program_caption(PCSZ pszCaption) {
  for (ULONG i = 0; i < cStringTable; ++i)
    if (aStringTable[i].pszText && strcmp(aStringTable[i].pszText, pszCaption) == 0) return TRUE;
  return FALSE;
}

void print_message(PCSZ pszCaption, PCSZ pszText) {
  std::lock_guard<std::mutex> lock(g_mOutput);
  if (pszCaption && pszCaption[0] && !is_program_caption(pszCaption)) {
    CHAR szReason[256] = "";
    QueryBatchSystemReason(pszCaption, FALSE, szReason, sizeof szReason);
    print_line(pszCaption, pszText, szReason);
    ++g_cFileFailures;
  } else {
    CHAR szReason[256] = "";
    if (!g_sSubject.empty())
      QueryBatchSystemReason(g_sSubject.c_str(), g_fSubjectWritten, szReason, sizeof szReason);
    print_line(g_sSubject.c_str(), pszText, szReason);
  }
  ++g_cFailures;
}

BOOL is_own_question(PCSZ pszText) {
  CHAR sz[CCH_MESSAGE];
  for (ULONG id : {IDS_CLOSE_UNSAVED, IDS_OVERWRITE_TEXT}) {
    sz[0] = '\0';
    WinLoadString(NULLHANDLE, NULLHANDLE, id, sizeof sz, sz);
    if (sz[0] && strcmp(sz, pszText) == 0) return TRUE;
  }
  return FALSE;
}

void dialog_shown(HWND hwndDlg, ULONG idDialog, BOOL fModal) {
  if (idDialog == IDD_MESSAGE) {
    CHAR szCaption[CCH_MESSAGE] = "", szText[CCH_MESSAGE] = "";
    PmvxViewQueryText(WinWindowFromID(hwndDlg, IDT_MSG_CAPTION), sizeof szCaption, szCaption);
    PmvxViewQueryText(WinWindowFromID(hwndDlg, IDT_MSG_TEXT), sizeof szText, szText);
    if (!is_own_question(szText)) print_message(szCaption, szText);
  }
  if (g_pfnDialogShown) g_pfnDialogShown(hwndDlg, idDialog, fModal);
}

ULONG message_box(HWND hwndOwner, PCSZ pszText, PCSZ pszTitle, ULONG idWindow, ULONG flStyle) {
  print_message(pszTitle, pszText ? pszText : "");
  return g_pfnMessageBox ? g_pfnMessageBox(hwndOwner, pszText, pszTitle, idWindow, flStyle) : 0;
}

}  // namespace

BOOL InstallBatchView(void) {
  if (!PmvxHeadlessInstall()) return FALSE;
  const PMVXVIEW* pview = PmvxQueryView();
  if (!pview) return FALSE;
  g_view = *pview;
  g_pfnDialogShown = pview->pfnDialogShown;
  g_pfnMessageBox = pview->pfnMessageBox;
  g_view.pfnDialogShown = dialog_shown;
  g_view.pfnMessageBox = message_box;
  PmvxSetView(&g_view);
  return TRUE;
}

ULONG QueryBatchFailures(void) { return g_cFailures.load(); }

ULONG QueryBatchFileFailures(void) { return g_cFileFailures.load(); }

void SetBatchSubject(PCSZ pszPath, BOOL fWriting) {
  std::lock_guard<std::mutex> lock(g_mOutput);
  g_sSubject = pszPath ? pszPath : "";
  g_fSubjectWritten = fWriting != FALSE;
}

void QueryBatchSystemReason(PCSZ pszPath, BOOL fWriting, PSZ pszReason, ULONG cchReason) {
  if (!pszReason || cchReason == 0) return;
  pszReason[0] = '\0';
  int iErr = 0;
  struct stat st;
  if (!fWriting) {
    // Without waiting: a FIFO nobody writes to opens at once.
    // A folder opens too, but is no file to read.
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      iErr = errno;
    } else {
      if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) iErr = EISDIR;
      close(fd);
    }
  } else if (stat(pszPath, &st) == 0) {
    if (S_ISDIR(st.st_mode)) iErr = EISDIR;
  } else if (errno != ENOENT) {
    iErr = errno;
  } else {
    std::string sFolder(pszPath);
    size_t iSlash = sFolder.rfind('/');
    sFolder = iSlash == std::string::npos ? "." : iSlash == 0 ? "/" : sFolder.substr(0, iSlash);
    if (access(sFolder.c_str(), W_OK | X_OK) != 0) iErr = errno;
  }
  if (iErr) snprintf(pszReason, cchReason, "%s", strerror(iErr));
}

void PrintBatchMessage(PCSZ pszPath, PCSZ pszText, PCSZ pszReason) {
  std::lock_guard<std::mutex> lock(g_mOutput);
  print_line(pszPath, pszText, pszReason);
}

void ShowBatchProgress(ULONG cDone, ULONG cTotal, PCSZ pszName) {
  if (!isatty(STDERR_FILENO) || cTotal == 0) return;
  std::lock_guard<std::mutex> lock(g_mOutput);
  if (g_fProgressShown && cDone == g_cLastDone && cTotal == g_cLastTotal) return;
  g_cLastDone = cDone;
  g_cLastTotal = cTotal;
  ULONG cFilled = cDone >= cTotal ? CX_PROGRESS_BAR : cDone * CX_PROGRESS_BAR / cTotal;
  char szBar[CX_PROGRESS_BAR + 1];
  memset(szBar, '#', cFilled);
  memset(szBar + cFilled, '.', CX_PROGRESS_BAR - cFilled);
  szBar[CX_PROGRESS_BAR] = '\0';
  PCSZ pszShort = pszName ? strrchr(pszName, '/') : nullptr;
  fprintf(stderr, "\r\033[K[%s] %lu/%lu %.40s", szBar, (unsigned long)cDone, (unsigned long)cTotal,
          pszShort ? pszShort + 1 : (pszName ? pszName : ""));
  fflush(stderr);
  g_fProgressShown = true;
}

void EndBatchProgress(void) {
  std::lock_guard<std::mutex> lock(g_mOutput);
  clear_progress_line();
}
