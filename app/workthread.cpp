// The work thread and its object window.  A request runs to its end inside
// its message; the object window takes the next request only after that.
// Stopping is a message: decoders and writers peek at the thread's queue for
// UM_STOP (or any other request) without removing it and return their stop
// status.
//
// A message dialog that the work thread shows between files (the per-file
// error report) runs its own message loop on this thread, and that loop
// dispatches whatever waits in the queue.  A UM_STOP dispatched there is
// remembered for the request it interrupts, and a request dispatched there is
// kept until the running one has ended, so that neither is lost.
#include "app/workthread.h"

#include <cstdlib>
#include <cstring>
#include <deque>

#include "app/decodepool.h"
#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/file_list.h"
#include "core/message_dialog.h"
#include "core/state.h"
#include "core/string_ids.h"
#include "decoders/common/image.h"
#include "decoders/table.h"
#include "output/bmpexport.h"
#include "output/print.h"
#include "output/slidefile.h"
#include "pmvx/gpi.h"

WORKWRITERS workWriters = {LoadCustomBMPFile, StoreCustomBMPFile, StoreBMPFile, PrintBitmap};

namespace {

#define CCH_FILE_ERROR_MESSAGE 390

struct RequestState {
  bool fInRequest = false;
  bool fStopSeen = false;  // a stop arrived through a nested message loop
  std::deque<QMSG> deferred;
};

thread_local RequestState t_request;

// The per-file error report: OK and Stop, with a countdown that ends as OK.
// TRUE when the user chose Stop.
BOOL ask_file_error(HWND hwndObject, HWND hwndNotify, PCSZ pszFile, ULONG idMessage) {
  CHAR szMessage[CCH_FILE_ERROR_MESSAGE] = "";
  WinLoadString(WinQueryAnchorBlock(hwndObject), NULLHANDLE, idMessage, sizeof szMessage, szMessage);
  DLGPARMS dp;
  SetMessageDlgParms(&dp, MSGF_OK_STOP | MSGF_COUNTDOWN10, pszFile, szMessage);
  ULONG ulResult = WinDlgBox(HWND_DESKTOP, hwndNotify, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
  return ulResult == MSGDLG_BUTTON2 || t_request.fStopSeen;
}


// Hands a decoded file to the window, releases it and shows its error.
// TRUE when the request is to stop after it.  A file of no known type (pde
// NULL) has had its UM_FILE_END already.
BOOL report_decoded_file(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis, PCSZ pszFile, PDECODERENTRY pde,
                         PDECODEPOOL pool, ULONG iFile) {
  WinSendMsg(hwndNotify, UM_FILE_END, MPFROMP(piis), MPVOID);
  USHORT usStatus = piis->usStatus;
  if (pool)
    ReleaseDecodedFile(pool, iFile);
  else
    ReleaseImage(piis);  // the next file starts with no handles
  if (usStatus == pde->usSuccess) return t_request.fStopSeen;
  if (usStatus == pde->usStop) return TRUE;
  return ask_file_error(hwndObject, hwndNotify, pszFile, pde->usMsgBase + usStatus);
}

// A file decoded ahead by the pool.
BOOL report_pooled_file(HWND hwndObject, HWND hwndNotify, PDECODEPOOL pool, ULONG iFile, PCSZ pszFile) {
  PDECODERENTRY pde = nullptr;
  BOOL fStopped = FALSE;
  PIMAGEINFO piis = WaitDecodedFile(pool, iFile, &pde, &fStopped);
  BOOL fStop;
  if (!pde) {
    WinSendMsg(hwndNotify, UM_FILE_END, MPFROMP(piis), MPFROMP(pszFile));
    ReleaseDecodedFile(pool, iFile);
    fStop = ask_file_error(hwndObject, hwndNotify, pszFile, IDS_UNSUPPORTED_FILE_TYPE);
  } else {
    fStop = report_decoded_file(hwndObject, hwndNotify, piis, pszFile, pde, pool, iFile);
  }
  return fStop || fStopped;
}

// Decodes one file; TRUE when the request is to stop after it.
BOOL load_one_image(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis, PCSZ pszFile) {
  PDECODERENTRY pde = FindDecoderEntry(pszFile);
  if (!pde) {
    piis->usStatus = UNSUPPORTED_FILE_STATUS;
    WinSendMsg(hwndNotify, UM_FILE_END, MPFROMP(piis), MPFROMP(pszFile));
    return ask_file_error(hwndObject, hwndNotify, pszFile, IDS_UNSUPPORTED_FILE_TYPE);
  }
  // A name that does not fit is not cut (that could name another file): the
  // decoder gets an empty name and reports that it cannot open the file.
  size_t cch = strlen(pszFile);
  if (cch < sizeof piis->szFileName)
    memcpy(piis->szFileName, pszFile, cch + 1);
  else
    piis->szFileName[0] = '\0';
  piis->usStatus = pde->pfnDecoder(hwndObject, piis);
  return report_decoded_file(hwndObject, hwndNotify, piis, pszFile, pde, nullptr, 0);
}

void load_images(HWND hwndObject, const IMAGEREQ* pir) {
  auto* piis = static_cast<PIMAGEINFO>(calloc(1, sizeof(IMAGEINFO)));
  if (!piis) {
    WinPostMsg(pir->hwndNotify, UM_LOAD_IMAGES_DONE, MPFROMLONG(FALSE), MPFROMLONG(0));
    return;
  }
  piis->cb = sizeof(IMAGEINFO);
  piis->fPaletteMgr = pir->fPaletteMgr;
  piis->fHighQuality = pir->fHighQuality;
  piis->cxMinimum = pir->cxMinimum;
  piis->cyMinimum = pir->cyMinimum;
  piis->usDisplayBitCount = pir->usDisplayBitCount;
  piis->lBackgroundRGB = pir->lBackgroundRGB;

  // With more than one processor the next files are decoded ahead; the
  // window still gets them one by one in list order.
  PDECODEPOOL pool = pir->cDecoders > 1 ? StartDecodePool(hwndObject, pir->ppszFiles, piis, pir->cDecoders) : nullptr;
  BOOL fStop = FALSE;
  ULONG cFiles = 0;
  for (ULONG i = 0; !fStop && pir->ppszFiles && i < FILELIST_SLOTS && pir->ppszFiles[i]; ++i) {
    PCSZ pszFile = pir->ppszFiles[i];
    WinSendMsg(pir->hwndNotify, UM_FILE_BEGIN, MPFROMLONG(cFiles + 1), MPFROMP(pszFile));
    if (pool)
      fStop = report_pooled_file(hwndObject, pir->hwndNotify, pool, i, pszFile);
    else
      fStop = load_one_image(hwndObject, pir->hwndNotify, piis, pszFile);
    ++cFiles;
  }
  EndDecodePool(pool);
  free(piis);
  WinPostMsg(pir->hwndNotify, UM_LOAD_IMAGES_DONE, MPFROMLONG(!fStop), MPFROMLONG(cFiles));
}

// Turns an operation's status into success, shows its message when it
// failed other than by a stop, and returns the completion's mp1.
BOOL report_status(HWND hwndObject, HWND hwndOwner, USHORT usStatus, USHORT usStop, ULONG idCaption,
                   ULONG ulMsgBase) {
  if (usStatus == 0) return TRUE;
  if (usStatus != usStop)
    ShowMessage(hwndObject, hwndOwner, idCaption, ulMsgBase + usStatus, MB_OK | MB_WARNING);
  return FALSE;
}

void run_group_request(HWND hwndObject, ULONG msg, const GROUPREQ* pgr) {
  HWND hwndFrame = pgr->pdsplopts->hwndFrame;
  BOOL fOk;
  if (msg == UM_LOAD_GROUP) {
    USHORT us = workWriters.pfnLoadGroup(hwndObject, hwndFrame, pgr->pdsplopts, pgr->ppszFiles);
    fOk = report_status(hwndObject, hwndFrame, us, GROUP_LOAD_STOP_STATUS, IDS_CAPTION_GROUP_LOAD,
                        GROUP_LOAD_MSG_BASE);
    WinPostMsg(hwndFrame, UM_LOAD_GROUP_DONE, MPFROMLONG(fOk), MPVOID);
  } else {
    USHORT us = workWriters.pfnStoreGroup(hwndObject, hwndFrame, pgr->pdsplopts, pgr->ppszFiles);
    fOk = report_status(hwndObject, hwndFrame, us, GROUP_STORE_STOP_STATUS, IDS_CAPTION_GROUP_STORE,
                        GROUP_STORE_MSG_BASE);
    WinPostMsg(hwndFrame, UM_SAVE_GROUP_DONE, MPFROMLONG(fOk), MPVOID);
  }
}

void run_request(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_LOAD_IMAGES:
      load_images(hwnd, static_cast<const IMAGEREQ*>(PVOIDFROMMP(mp2)));
      break;
    case UM_LOAD_GROUP:
    case UM_SAVE_GROUP:
      run_group_request(hwnd, msg, static_cast<const GROUPREQ*>(PVOIDFROMMP(mp2)));
      break;
    case UM_EXPORT_BMP: {
      HWND hwndNotify = HWNDFROMMP(mp1);
      USHORT us = workWriters.pfnExport(hwnd, hwndNotify, static_cast<PIMAGEINFO>(PVOIDFROMMP(mp2)));
      BOOL fOk = report_status(hwnd, hwndNotify, us, EXPORT_STOP_STATUS, IDS_CAPTION_EXPORT, EXPORT_MSG_BASE);
      WinPostMsg(hwndNotify, UM_EXPORT_BMP_DONE, MPFROMLONG(fOk), MPVOID);
      break;
    }
    case UM_PRINT: {
      HWND hwndNotify = HWNDFROMMP(mp1);
      const PRINTREQ* ppr = static_cast<const PRINTREQ*>(PVOIDFROMMP(mp2));
      BOOL f = workWriters.pfnPrint(hwnd, hwndNotify, ppr->pPrintData, ppr->hps, ppr->hbm, ppr->cySlide, ppr->pSize,
                           ppr->usDitherType);
      WinPostMsg(hwndNotify, UM_PRINT_DONE, MPFROMLONG(f), MPVOID);
      break;
    }
  }
}

// Runs a request, then any request that arrived through a nested loop
// while it ran.
void dispatch_request(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (t_request.fInRequest) {
    t_request.fStopSeen = true;
    QMSG qmsg{};
    qmsg.hwnd = hwnd;
    qmsg.msg = msg;
    qmsg.mp1 = mp1;
    qmsg.mp2 = mp2;
    t_request.deferred.push_back(qmsg);
    return;
  }
  for (;;) {
    t_request.fInRequest = true;
    t_request.fStopSeen = false;
    run_request(hwnd, msg, mp1, mp2);
    t_request.fInRequest = false;
    if (t_request.deferred.empty()) break;
    QMSG next = t_request.deferred.front();
    t_request.deferred.pop_front();
    msg = next.msg;
    mp1 = next.mp1;
    mp2 = next.mp2;
  }
}

}  // namespace

MRESULT EXPENTRY ObjectWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_LOAD_IMAGES:
    case UM_LOAD_GROUP:
    case UM_SAVE_GROUP:
    case UM_EXPORT_BMP:
    case UM_PRINT:
      if (PVOIDFROMMP(mp2)) dispatch_request(hwnd, msg, mp1, mp2);
      return 0;
    case UM_STOP:
      if (t_request.fInRequest) t_request.fStopSeen = true;
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

VOID WorkThread(PVOID pArg) {
  HWND* phwndStarter = static_cast<HWND*>(pArg);
  ConnectDecodersToDebugLog();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    WinTerminate(hab);
    return;
  }
  CHAR szClass[64] = "";
  WinLoadString(hab, NULLHANDLE, IDS_OBJECT_WINDOW_CLASS, sizeof szClass, szClass);
  WinRegisterClass(hab, szClass, ObjectWindowProc, 0, 0);
  HWND hwndObject =
      WinCreateWindow(HWND_OBJECT, szClass, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0, nullptr, nullptr);
  if (hwndObject) {
    WinPostMsg(*phwndStarter, UM_WORKER_READY, MPVOID, MPFROMHWND(hwndObject));
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(hwndObject);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
