// The browser's Print command: the print dialog (6300) picks the queue and
// the dithering into the browser's printer data; on Print the "Spooling to
// printer" notice appears and the image copy is printed as a single image on
// the browser's work thread.  The completion (UM_PRINT_DONE) frees the
// printer data.
#include <cstring>

#include "browser/browser_internal.h"
#include "core/message_dialog.h"
#include "output/print.h"

VOID BrowserPrint(HWND hwnd, PSTATVAR p) {
  if (p->fBusy || !p->fImage || !p->hwndObject) return;
  memset(&p->dosPrint, 0, sizeof p->dosPrint);
  DLGPARMS dp;
  memset(&dp, 0, sizeof dp);
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_DITHER)] = reinterpret_cast<DLGSLOT>(&p->usDitherType);
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_BITMAP)] = reinterpret_cast<DLGSLOT>(&p->hbmSave);
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_PRINT_DATA)] = reinterpret_cast<DLGSLOT>(&p->dosPrint);
  if (!WinDlgBox(HWND_DESKTOP, p->hwndFrame, PrintDlgProc, NULLHANDLE, IDD_PRINT, &dp)) return;

  p->printparms.cb = sizeof p->printparms;
  p->printparms.pszText = p->dosPrint.pdriv ? p->dosPrint.pdriv->szDeviceName : const_cast<PSZ>("");
  p->hwndPrintDlg = WinLoadDlg(HWND_DESKTOP, p->hwndOwner, SpoolingNoticeDlgProc, NULLHANDLE,
                               IDD_NOTICE_SPOOLING, &p->printparms);
  EnableBrowserOutput(p->hwndFrame, p, FALSE);
  PRINTREQ* ppr = &p->printreq;
  ppr->cb = sizeof *ppr;
  ppr->pPrintData = &p->dosPrint;
  ppr->hps = p->hpsSave;
  ppr->hbm = p->hbmSave;
  ppr->pSize = &p->cx;  // cx, then cy
  ppr->cySlide = 0;     // a single image
  ppr->usDitherType = p->usDitherType;
  p->fBusy = TRUE;
  WinPostMsg(p->hwndObject, UM_PRINT, MPFROMHWND(p->hwndFrame), MPFROMP(ppr));
  (void)hwnd;
}
