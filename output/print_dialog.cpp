// The print dialog (6300): the default queue's printer, device and driver,
// its colour counts, the dithering choice and the queue's job properties;
// and the search for a queue that fills the printer data.
//
// When no information device context can be opened for the queue, both
// colour counts show "?" and the dithering choice is judged by the bitmap
// alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "core/dialog_helpers.h"
#include "output/print.h"

namespace {

// The dialog's window data: where its answers go.
struct PrintDlgData {
  // The record belongs to the caller. The dialog fills it with heap copies, leaves them there
  // after Print and frees them on Cancel.
  PDEVOPENSTRUC pdos;
  // May be null: the ordered choice is then checked at the start and nothing is stored on Print.
  PUSHORT pusDitherType;
  HBITMAP* phbm;
};

// The queue names CUPS allows are up to 127 bytes; the properties call
// takes the whole name.
constexpr ULONG kCchQueueName = 128;

// These values serve both as dither settings and as the control ids of the radio buttons, so a
// setting can be used directly to address its button.
const USHORT ausDitherButtons[] = {PRINT_DITHER_ORDERED, PRINT_DITHER_ERROR_DIFFUSION, PRINT_DITHER_THRESHOLD};

// A null text becomes an empty string, so a null result means only that memory ran out.
// fill_print_data relies on this to tell a missing text from a failed copy.
PSZ heap_copy(PCSZ psz) {
  if (!psz) psz = "";
  size_t cb = strlen(psz) + 1;
  PSZ p = static_cast<PSZ>(malloc(cb));
  if (p) memcpy(p, psz, cb);
  return p;
}

// Longer texts are cut to CCH_PRINT_TEXT - 1 bytes. A null destination is skipped, so callers of
// FindPrintQueue can leave out texts they do not want.
void copy_text(PSZ pszTo, PCSZ pszFrom) {
  if (pszTo) snprintf(pszTo, CCH_PRINT_TEXT, "%s", pszFrom ? pszFrom : "");
}

// The driver's name up to its last ".".
PSZ driver_copy(PCSZ pszDriverName) {
  // With a name such as "A.B.C" the copy is cut at the last dot to "A.B"; a name without a dot
  // stays whole.
  PSZ p = heap_copy(pszDriverName);
  if (p)
    if (PSZ pDot = strrchr(p, '.')) *pDot = 0;
  return p;
}

// The device's logical address, or else the queue's name.
PSZ log_address_copy(const PRQINFO3* pq) {
  ULONG cbNeeded = 0;
  PSZ pszAddr = nullptr;
  // The call without a buffer only asks for the size. Its result is not looked at, because a
  // cbNeeded still 0 already leads to the queue's name.
  SplQueryDevice(nullptr, pq->pszPrinters, 3, nullptr, 0, &cbNeeded);
  if (cbNeeded > 0) {
    PVOID pBuf = calloc(1, cbNeeded);
    if (pBuf && SplQueryDevice(nullptr, pq->pszPrinters, 3, pBuf, cbNeeded, &cbNeeded) == NO_ERROR) {
      const PRDINFO3* pd = static_cast<const PRDINFO3*>(pBuf);
      // The address has to be copied before pBuf is freed, since the record's strings lie in that
      // buffer.
      if (pd->pszLogAddr && *pd->pszLogAddr) pszAddr = heap_copy(pd->pszLogAddr);
    }
    free(pBuf);
  }
  return pszAddr ? pszAddr : heap_copy(pq->pszName);
}

// Fills the record completely or leaves it clear. On success all five pointers are heap copies
// that FreePrintData must release.
BOOL fill_print_data(const PRQINFO3* pq, PDEVOPENSTRUC pdos) {
  memset(pdos, 0, sizeof *pdos);
  pdos->pszLogAddress = log_address_copy(pq);
  pdos->pszDriverName = driver_copy(pq->pszDriverName);
  // Driver data has a variable length given by its own cb, so the whole block is copied rather
  // than sizeof(DRIVDATA). A queue without driver data leaves pdriv null and is refused below.
  if (pq->pDriverData && pq->pDriverData->cb > 0) {
    pdos->pdriv = static_cast<PDRIVDATA>(malloc(size_t(pq->pDriverData->cb)));
    if (pdos->pdriv) memcpy(pdos->pdriv, pq->pDriverData, size_t(pq->pDriverData->cb));
  }
  pdos->pszQueueProcName = heap_copy(pq->pszPrProc);
  pdos->pszQueueProcParams = heap_copy(pq->pszParms);
  if (!pdos->pszLogAddress || !pdos->pszDriverName || !pdos->pdriv || !pdos->pszQueueProcName ||
      !pdos->pszQueueProcParams) {
    // Some of the copies may exist already; free accepts the null pointers of the others.
    FreePrintData(pdos);
    return FALSE;
  }
  return TRUE;
}

void set_window_data(HWND hwnd, PrintDlgData* pd) { WinSetWindowPtr(hwnd, QWL_USER, pd); }
PrintDlgData* window_data(HWND hwnd) { return static_cast<PrintDlgData*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// Clears the window pointer as well, so a later window_data gives null and a second call deletes
// nothing.
void free_window_data(HWND hwnd) {
  delete window_data(hwnd);
  set_window_data(hwnd, nullptr);
}

void enable_item(HWND hwnd, ULONG id, BOOL f) { WinEnableWindow(WinWindowFromID(hwnd, id), f); }

// The colour counts of the queue; FALSE when no information device context
// could be opened (the counts then show "?").
BOOL show_colour_counts(HWND hwnd, PDEVOPENSTRUC pdos, BOOL fQueue, PLONG pcColors, PLONG pcAvailable) {
  HDC hdc = fQueue ? DevOpenDC(WinQueryAnchorBlock(hwnd), OD_INFO, "*", 7, (PDEVOPENDATA)pdos, NULLHANDLE)
                   : NULLHANDLE;
  // On this way out the two counts keep the caller's values; init_dialog passes zeros and goes by
  // the FALSE.
  if (!hdc) {
    WinSetDlgItemText(hwnd, IDT_PRINT_SIMULATED, "?");
    WinSetDlgItemText(hwnd, IDT_PRINT_PHYSICAL, "?");
    return FALSE;
  }
  LONG lBitCount = 0, lPlanes = 0, lColors = 0, lPhys = 0;
  DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &lBitCount);
  DevQueryCaps(hdc, CAPS_COLOR_PLANES, 1, &lPlanes);
  DevQueryCaps(hdc, CAPS_COLORS, 1, &lColors);
  DevQueryCaps(hdc, CAPS_PHYS_COLORS, 1, &lPhys);
  DevCloseDC(hdc);
  CHAR sz[24];
  snprintf(sz, sizeof sz, "%ld", (long)lColors);
  WinSetDlgItemText(hwnd, IDT_PRINT_SIMULATED, sz);
  snprintf(sz, sizeof sz, "%ld", (long)lPhys);
  WinSetDlgItemText(hwnd, IDT_PRINT_PHYSICAL, sz);
  *pcColors = lColors;
  *pcAvailable = (lBitCount >= 31 ? 0x7FFFFFFF : (1L << lBitCount)) * (lPlanes > 0 ? lPlanes : 1);
  return TRUE;
}

MRESULT init_dialog(HWND hwnd, const DLGPARMS* pdp) {
  // The window owns this block from set_window_data on; print_pressed and cancel_pressed release
  // it.
  PrintDlgData* pd = new PrintDlgData{};
  pd->pusDitherType = static_cast<PUSHORT>(QueryDlgSlot(pdp, PRINTDLG_SLOT_DITHER));
  pd->phbm = static_cast<HBITMAP*>(QueryDlgSlot(pdp, PRINTDLG_SLOT_BITMAP));
  pd->pdos = static_cast<PDEVOPENSTRUC>(QueryDlgSlot(pdp, PRINTDLG_SLOT_PRINT_DATA));
  set_window_data(hwnd, pd);
  BeginDialogInit(hwnd);
  BITMAPINFOHEADER2 bmp;
  // Zeroed so that without a bitmap cBitCount stays 0 and does not pass for a one-bit image below.
  memset(&bmp, 0, sizeof bmp);
  bmp.cbFix = BITMAPINFOHEADER2_SIZE;
  if (pd->phbm) GpiQueryBitmapInfoHeader(*pd->phbm, &bmp);

  CHAR szPrinter[CCH_PRINT_TEXT] = "?", szDevice[CCH_PRINT_TEXT] = "?", szDriver[CCH_PRINT_TEXT] = "?";
  // The "?" texts survive when no queue is found, because FindPrintQueue writes the buffers only
  // after a match.
  BOOL fQueue = FindPrintQueue(nullptr, pd->pdos, szPrinter, szDevice, szDriver);
  if (!fQueue) {
    // The dialog is not shown yet and its owner not yet disabled: the message
    // belongs to the owner, so that the window behind is closed to the user
    // while it is up, as under any other message.
    HWND hwndOwner = WinQueryWindow(hwnd, QW_OWNER);
    ShowMessage(hwnd, hwndOwner ? hwndOwner : hwnd, IDS_PRINT_DLG_ERROR_CAPTION, IDS_PRINT_NO_DEFAULT,
                MB_OK | MB_WARNING);
    enable_item(hwnd, IDB_PRINT_PRINT, FALSE);
    enable_item(hwnd, IDB_PRINT_PROPERTIES, FALSE);
  }
  WinSetDlgItemText(hwnd, IDT_PRINT_PRINTER, szPrinter);
  WinSetDlgItemText(hwnd, IDT_PRINT_DEVICE, szDevice);
  WinSetDlgItemText(hwnd, IDT_PRINT_DRIVER, szDriver);
  LONG cColors = 0, cAvailable = 0;
  BOOL fCaps = show_colour_counts(hwnd, pd->pdos, fQueue, &cColors, &cAvailable);
  USHORT usDither = pd->pusDitherType ? *pd->pusDitherType : PRINT_DITHER_ORDERED;
  WinSendDlgItemMsg(hwnd, usDither, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // Dithering copies the rows of a one-bit source unchanged, so the choice has no effect there.
  // Otherwise the counts decide: 16 colours against 2 available disables the buttons, 2 against 2
  // does not. A disabled button keeps its check, and print_pressed still reads it.
  if (bmp.cBitCount == 1 || (fCaps && cColors > cAvailable))
    for (USHORT id : ausDitherButtons) enable_item(hwnd, id, FALSE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, fQueue ? IDB_PRINT_PRINT : IDB_PRINT_CANCEL));
  EndDialogInit(hwnd, FALSE);
  // TRUE tells the dialog manager that the focus was set here; otherwise it would give the focus
  // to its own default control.
  return MRFROMLONG(TRUE);
}

void properties(HWND hwnd) {
  PrintDlgData* pd = window_data(hwnd);
  if (!pd || !pd->pdos->pdriv) return;
  CHAR szPrinter[kCchQueueName] = "";
  WinQueryDlgItemText(hwnd, IDT_PRINT_PRINTER, sizeof szPrinter, szPrinter);
  // The driver's dialog changes the job properties in pdriv itself, so the choices travel with the
  // record to the print job.
  LONG l = DevPostDeviceModes(WinQueryAnchorBlock(hwnd), pd->pdos->pdriv, pd->pdos->pszDriverName,
                              pd->pdos->pdriv->szDeviceName, szPrinter, DPDM_POSTJOBPROP);
  // A result of 0 passes without a message, just as DEV_OK does.
  if (l != DEV_OK && l != 0)
    ShowMessage(hwnd, hwnd, IDS_PRINT_PROPERTIES_CAPTION, IDS_PRINT_PROPERTIES_FAILED, MB_OK | MB_WARNING);
}


void print_pressed(HWND hwnd) {
  PrintDlgData* pd = window_data(hwnd);
  // Enter reaches a disabled Print only through the default button; without
  // a queue it cancels.
  if (!pd || !pd->pdos->pszLogAddress) {
    if (pd) FreePrintData(pd->pdos);
    free_window_data(hwnd);
    WinDismissDlg(hwnd, FALSE);
    return;
  }
  if (pd->pusDitherType)
    *pd->pusDitherType = QueryCheckBox(hwnd, PRINT_DITHER_ORDERED)     ? PRINT_DITHER_ORDERED
                         : QueryCheckBox(hwnd, PRINT_DITHER_THRESHOLD) ? PRINT_DITHER_THRESHOLD
                                                                 : PRINT_DITHER_ERROR_DIFFUSION;
  // pd is gone after this line, but the printer data it pointed to stays filled for the caller.
  free_window_data(hwnd);
  WinDismissDlg(hwnd, TRUE);
}

// The data is released before the dismissal, whose FALSE becomes the result of WinDlgBox.
void cancel_pressed(HWND hwnd) {
  if (PrintDlgData* pd = window_data(hwnd)) FreePrintData(pd->pdos);
  free_window_data(hwnd);
  WinDismissDlg(hwnd, FALSE);
}

}  // namespace

BOOL FindPrintQueue(PCSZ pszQueue, PDEVOPENSTRUC pdos, PSZ pszPrinter, PSZ pszDevice, PSZ pszDriver) {
  // This overwrites pointers without freeing them, so a record that still holds copies must go
  // through FreePrintData first.
  memset(pdos, 0, sizeof *pdos);
  ULONG cReturned = 0, cTotal = 0, cbNeeded = 0;
  // The sizing call is expected to fail for want of a buffer. Any other result, success included,
  // counts as no queue.
  SPLERR err = SplEnumQueue(nullptr, 3, nullptr, 0, &cReturned, &cTotal, &cbNeeded, nullptr);
  if ((err != ERROR_MORE_DATA && err != NERR_BufTooSmall) || cbNeeded == 0) return FALSE;
  PVOID pBuf = calloc(1, cbNeeded);
  if (!pBuf) return FALSE;
  BOOL fFound = FALSE;
  if (SplEnumQueue(nullptr, 3, pBuf, cbNeeded, &cReturned, &cTotal, &cbNeeded, nullptr) == NO_ERROR) {
    const PRQINFO3* aq = static_cast<const PRQINFO3*>(pBuf);
    for (ULONG i = 0; i < cReturned && !fFound; ++i) {
      bool fMatch = pszQueue ? strcmp(aq[i].pszName, pszQueue) == 0 : (aq[i].fsType & PRQ3_TYPE_APPDEFAULT) != 0;
      // A matching queue whose data cannot be copied is passed over with the record clear again,
      // and the search goes on.
      if (!fMatch || !fill_print_data(&aq[i], pdos)) continue;
      fFound = TRUE;
      copy_text(pszPrinter, aq[i].pszPrinters);
      // pdriv cannot be null here, as fill_print_data succeeds only with all five copies made.
      copy_text(pszDevice, pdos->pdriv->szDeviceName);
      copy_text(pszDriver, pdos->pszDriverName);
    }
  }
  free(pBuf);
  return fFound;
}

VOID FreePrintData(PDEVOPENSTRUC pdos) {
  free(pdos->pszLogAddress);
  free(pdos->pszDriverName);
  free(pdos->pdriv);
  free(pdos->pszQueueProcName);
  free(pdos->pszQueueProcParams);
  // Cleared pointers make a second call harmless, and a null pszLogAddress is how print_pressed
  // recognises that there is no queue.
  pdos->pszLogAddress = pdos->pszDriverName = pdos->pszQueueProcName = pdos->pszQueueProcParams = nullptr;
  pdos->pdriv = nullptr;
}

MRESULT EXPENTRY PrintDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return init_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDB_PRINT_PROPERTIES: properties(hwnd); return 0;
        case IDB_PRINT_PRINT: print_pressed(hwnd); return 0;
        case IDB_PRINT_CANCEL: cancel_pressed(hwnd); return 0;
        // Unknown commands end here, because WinDefDlgProc would dismiss the dialog on WM_COMMAND
        // without releasing the window data.
        default: return 0;
      }
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
