// The progress window and the notice windows.  The progress window keeps its
// own count of the files begun; the main window destroys it when the build
// ends, and a Close from its system menu only hides it.
#include "core/progress.h"

#include <cstdio>
#include <cstring>

#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/messages.h"
#include "core/string_ids.h"

namespace {

// Both sizes include the terminating zero, and WinLoadString cuts a longer string-table text to
// fit.
#define CCH_PREFIX 60
#define CCH_OF 16

// One record per progress window: init_progress allocates it and hangs it on QWL_USER, and
// WM_DESTROY frees it.
struct ProgressState {
  USHORT cDone;
  USHORT cTotal;
  CHAR szPrefix[CCH_PREFIX];
  CHAR szOf[CCH_OF];
};

void show_count(HWND hwnd, const ProgressState* pst) {
  // The 16 extra bytes hold two USHORT numbers of at most 5 digits each and the zero: 59 + 15 + 10
  // + 1 = 85 of 92 bytes.
  CHAR sz[CCH_PREFIX + CCH_OF + 16];
  snprintf(sz, sizeof sz, "%s%u%s%u", pst->szPrefix, (unsigned)pst->cDone, pst->szOf, (unsigned)pst->cTotal);
  WinSetDlgItemText(hwnd, IDT_PROGRESS_COUNT, sz);
}

// A missing create record gives a total of 0. The texts are loaded before show_count, which prints
// them.
void init_progress(HWND hwnd, const PROGRESSCREATE* ppc) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  ProgressState* pst = new ProgressState{};
  pst->cTotal = ppc ? ppc->cFiles : 0;
  WinLoadString(hab, NULLHANDLE, IDS_PROGRESS_PREFIX, sizeof pst->szPrefix, pst->szPrefix);
  WinLoadString(hab, NULLHANDLE, IDS_PROGRESS_OF, sizeof pst->szOf, pst->szOf);
  WinSetWindowPtr(hwnd, QWL_USER, pst);
  show_count(hwnd, pst);
  CenterWindow(hwnd);
}

// The stopping text replaces the prefix in the record as well as on screen, so a file begun before
// the stop takes effect still shows it, followed by the count. The request is posted, so the owner
// handles it after this procedure has returned, and the disabled button keeps a second one from
// following.
void stop_pressed(HWND hwnd, ProgressState* pst) {
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_PROGRESS_STOPPING, sizeof pst->szPrefix, pst->szPrefix);
  WinSetDlgItemText(hwnd, IDT_PROGRESS_COUNT, pst->szPrefix);
  WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), UM_STOP_REQUEST, MPVOID, MPVOID);
  WinEnableWindow(WinWindowFromID(hwnd, IDB_PROGRESS_STOP), FALSE);
}

MRESULT notice_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    const NOTICECREATE* pnc = static_cast<const NOTICECREATE*>(PVOIDFROMMP(mp2));
    DisableCloseItem(hwnd);
    WinSetDlgItemText(hwnd, IDT_NOTICE_SECOND, pnc && pnc->pszText ? pnc->pszText : "");
    CenterWindow(hwnd);
    // FALSE leaves the initial focus to the system.
    return MRFROMLONG(FALSE);
  }
  // A notice has no buttons; nothing but its owner's completion ends it.
  if (msg == WM_CLOSE || msg == WM_COMMAND) return 0;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until WM_INITDLG has stored the record, hence the tests below.
  ProgressState* pst = static_cast<ProgressState*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      init_progress(hwnd, static_cast<const PROGRESSCREATE*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case UM_PROGRESS: {
      if (!pst) return 0;
      const PROGRESSINFO* ppi = static_cast<const PROGRESSINFO*>(PVOIDFROMMP(mp2));
      // Steps when a file begins, so the first of 12 files shows 1 and 12. The record's usFileNo
      // is not used.
      pst->cDone++;
      show_count(hwnd, pst);
      WinSetDlgItemText(hwnd, IDT_PROGRESS_FILE, ppi && ppi->pszFile ? ppi->pszFile : "");
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDB_PROGRESS_STOP && pst) stop_pressed(hwnd, pst);
      // Returned for every command, since the default procedure would dismiss the dialog, for
      // example on Esc.
      return 0;
    case WM_CLOSE:
      // The build goes on; the window only leaves the screen.
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
      return 0;
    case WM_DESTROY:
      delete pst;
      // Messages that still arrive during destruction then find null instead of the freed record.
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY LoadingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return notice_proc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY WritingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return notice_proc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY SpoolingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return notice_proc(hwnd, msg, mp1, mp2);
}

HWND ShowNoticeWindow(HWND hwndOwner, ULONG idDialog, PCSZ pszText) {
  PFNWP pfn = idDialog == IDD_NOTICE_LOADING   ? LoadingNoticeDlgProc
              : idDialog == IDD_NOTICE_WRITING ? WritingNoticeDlgProc
                                               : SpoolingNoticeDlgProc;
  // A local record is enough because WinLoadDlg sends WM_INITDLG before it returns; notice_proc
  // only reads the text, which makes the cast harmless.
  NOTICECREATE nc = {sizeof nc, const_cast<PSZ>(pszText)};
  return WinLoadDlg(HWND_DESKTOP, hwndOwner, pfn, NULLHANDLE, idDialog, &nc);
}
