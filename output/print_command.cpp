// The Print command of a window that shows a single image: the print
// dialog, the spooling notice and the request to the window's work thread.
#include <cstring>

#include "core/message_dialog.h"
#include "core/progress.h"
#include "output/print.h"

BOOL PrintImageCommand(HWND hwndFrame, HWND hwndNoticeOwner, HWND hwndObject, PUSHORT pusDitherType, HPS hps,
                       HBITMAP* phbm, PULONG pSize, PDEVOPENSTRUC pdos, PPRINTREQ ppr, HWND* phwndNotice) {
  memset(pdos, 0, sizeof *pdos);
  DLGPARMS dp;
  memset(&dp, 0, sizeof dp);
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(2)] = reinterpret_cast<DLGSLOT>(pusDitherType);
  dp.aSlot[DLGSLOT_INDEX(11)] = reinterpret_cast<DLGSLOT>(phbm);
  dp.aSlot[DLGSLOT_INDEX(12)] = reinterpret_cast<DLGSLOT>(pdos);
  if (!WinDlgBox(HWND_DESKTOP, hwndFrame, PrintDlgProc, NULLHANDLE, IDD_PRINT, &dp)) return FALSE;
  *phwndNotice = ShowNoticeWindow(hwndNoticeOwner, IDD_NOTICE_SPOOLING, pdos->pdriv->szDeviceName);
  memset(ppr, 0, sizeof *ppr);
  ppr->cb = sizeof *ppr;
  ppr->pPrintData = pdos;
  ppr->hps = hps;
  ppr->hbm = *phbm;
  ppr->pSize = pSize;
  ppr->cySlide = 0;
  ppr->usDitherType = *pusDitherType;
  WinPostMsg(hwndObject, UM_PRINT, MPFROMHWND(hwndFrame), MPFROMP(ppr));
  return TRUE;
}
