// PrintBitmap: a bitmap printed on a queue in bands of whole slide rows, one
// band a page, scaled to the page width (or, for a single image, the whole
// image scaled into the page with its proportions).  Runs on the work thread
// and polls for a stop at the start and end of every page.
//
// The bitmap is first copied into a memory bitmap compatible with the
// printer; a printer that cannot take the source's format (a monochrome
// queue takes one-bit bitmaps only) gets a one-bit copy made with the chosen
// dithering instead.  Page placement is in device pels.
#include "output/print.h"

#include <cstring>
#include <vector>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "output/dither.h"
#include "pmvx/spl.h"
#include "resources/resources.h"
#include "slides/slidedraw.h"

namespace {

// What a job holds, released on every way out.
struct PrintJob {
  HAB hab = NULLHANDLE;
  HWND hwndObject = NULLHANDLE;
  HWND hwndNotify = NULLHANDLE;
  CHAR szJobName[65] = "PM Vexa";
  HDC hdcPrinter = NULLHANDLE;
  HPS hpsPrinter = NULLHANDLE;
  HDC hdcMem = NULLHANDLE;
  HPS hpsMem = NULLHANDLE;
  HBITMAP hbmMem = NULLHANDLE;
  LONG cxPage = 0;
  LONG cyPage = 0;
};

LONG escape(const PrintJob& job, LONG lCode) {
  LONG cbOut = 0;
  return DevEscape(job.hdcPrinter, lCode, LONG(strlen(job.szJobName)), (PBYTE)job.szJobName, &cbOut, nullptr);
}

// Closes the job (step 10): DEVESC_ENDDOC, then the printer's presentation
// space and device context.  The result of DEVESC_ENDDOC.
LONG close_job(PrintJob* pj, LONG lEnd) {
  LONG l = pj->hdcPrinter ? escape(*pj, lEnd) : DEV_ERROR;
  if (pj->hpsPrinter) {
    GpiAssociate(pj->hpsPrinter, NULLHANDLE);
    GpiDestroyPS(pj->hpsPrinter);
    pj->hpsPrinter = NULLHANDLE;
  }
  if (pj->hdcPrinter) DevCloseDC(pj->hdcPrinter);
  pj->hdcPrinter = NULLHANDLE;
  return l;
}

BOOL abort_job(PrintJob* pj) {
  close_job(pj, DEVESC_ABORTDOC);
  DestroyBitmap(&pj->hdcMem, &pj->hpsMem, &pj->hbmMem);
  return FALSE;
}

BOOL log_failure(const PrintJob& job, PCSZ pszText) {
  LogPMError(job.hwndNotify, pszText, TRUE);
  return FALSE;
}

// Steps 3 to 5: the printer's copy of the source, dithered when the printer
// does not take the source's format.
BOOL make_printer_copy(PrintJob* pj, HPS hpsSrc, HBITMAP hbmSrc, ULONG cx, ULONG cy, USHORT usDitherType) {
  pj->hdcMem = DevOpenDC(pj->hab, OD_MEMORY, "*", 0, nullptr, pj->hdcPrinter);
  if (!pj->hdcMem) return log_failure(*pj, "PrintBitmap: DevOpenDC hdcPrtMem");
  SIZEL sizl = {0, 0};
  pj->hpsMem = GpiCreatePS(pj->hab, pj->hdcMem, &sizl, PU_PELS | GPIA_ASSOC | GPIT_MICRO);
  if (!pj->hpsMem) return log_failure(*pj, "PrintBitmap: GpiCreatePS hpsPrtMem");
  BITMAPINFOHEADER2 bmp;
  memset(&bmp, 0, sizeof bmp);
  bmp.cbFix = BITMAPINFOHEADER2_SIZE;
  GpiQueryBitmapInfoHeader(hbmSrc, &bmp);
  pj->hbmMem = GpiCreateBitmap(pj->hpsMem, &bmp, 0, nullptr, nullptr);
  if (!pj->hbmMem) return log_failure(*pj, "PrintBitmap: GpiCreateBitmap 1");
  GpiSetBitmap(pj->hpsMem, pj->hbmMem);
  // An image of 4 or 8 bits with colours of its own keeps them (the new
  // bitmap would map them onto the standard colours).
  TakeColourTable(hpsSrc, pj->hpsMem, bmp);
  // A source of one bit per pel keeps its own two colours (the browser shows
  // a two-colour image so); printing it black on white whatever its colours
  // would print a white-on-black drawing as its negative.
  IMAGEBUNDLE ib = {CLR_BLACK, CLR_WHITE, 0, 0};
  if (bmp.cBitCount == 1) QueryBilevelImageColours(hpsSrc, hbmSrc, &ib);
  GpiSetAttrs(pj->hpsMem, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib);
  POINTL aptl[4] = {{0, 0}, {LONG(cx), LONG(cy)}, {0, 0}, {LONG(cx), LONG(cy)}};
  if (GpiBitBlt(pj->hpsMem, hpsSrc, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) != GPI_ERROR) return TRUE;

  // The printer cannot take the source's format: one bit per pel, dithered.
  GpiSetBitmap(pj->hpsMem, NULLHANDLE);
  GpiDeleteBitmap(pj->hbmMem);
  bmp.cBitCount = 1;
  bmp.cPlanes = 1;
  pj->hbmMem = GpiCreateBitmap(pj->hpsMem, &bmp, 0, nullptr, nullptr);
  if (!pj->hbmMem) return log_failure(*pj, "PrintBitmap: GpiCreateBitmap 2");
  GpiSetBitmap(pj->hpsMem, pj->hbmMem);
  switch (usDitherType) {
    case PRINT_DITHER_ORDERED: DitherOrdered(pj->hpsMem, pj->hbmMem, hpsSrc, hbmSrc); break;
    case PRINT_DITHER_ERROR_DIFFUSION: DitherErrorDiffusion(pj->hpsMem, pj->hbmMem, hpsSrc, hbmSrc); break;
    case PRINT_DITHER_THRESHOLD: DitherThreshold(pj->hpsMem, pj->hbmMem, hpsSrc, hbmSrc); break;
    default: return FALSE;
  }
  return TRUE;
}

// A one-bit copy prints in its own colours: the printer's image colours
// (which a blit of one bit per pel uses) become the copy's two entries, so a
// light pel of a dithered copy prints light whichever order its table has.
void set_image_colours_from_copy(const PrintJob& job) {
  IMAGEBUNDLE ib;
  if (QueryBilevelImageColours(job.hpsMem, job.hbmMem, &ib))
    GpiSetAttrs(job.hpsPrinter, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib);
}

BOOL transmit_failed(const PrintJob& job, PCSZ pszLog) {
  ShowMessage(job.hwndObject, job.hwndNotify, IDS_PRINT_ERROR_CAPTION, IDS_PRINT_TRANSMIT_FAILED, MB_OK | MB_ERROR);
  LogPMError(job.hwndNotify, pszLog, FALSE);
  return FALSE;
}

// Steps 7 to 9: the bands, one a page, from the top of the bitmap down.
// FALSE when stopped or when a band could not be sent (after its message).
BOOL send_pages(PrintJob* pj, ULONG cx, ULONG cy, ULONG cySlide) {
  LONG lRowsPerPage = 0;
  if (cySlide != 0) {
    LONG lSlideOnPage = LONG((int64_t(pj->cxPage) * cySlide) / cx);
    if (lSlideOnPage > 0) lRowsPerPage = (pj->cyPage / lSlideOnPage) * LONG(cySlide);
  }
  LONG lRemaining = LONG(cy);
  for (;;) {
    if (StopRequested(pj->hab, pj->hwndObject)) return FALSE;
    if (lRowsPerPage == 0 || lRemaining < lRowsPerPage) break;
    POINTL aptl[4] = {{0, 0},
                      {pj->cxPage, LONG(int64_t(lRowsPerPage) * pj->cxPage / cx)},
                      {0, lRemaining - lRowsPerPage},
                      {LONG(cx), lRemaining}};
    if (GpiBitBlt(pj->hpsPrinter, pj->hpsMem, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
      return transmit_failed(*pj, "PrintBitmap: GpiBitBlt 1");
    if (StopRequested(pj->hab, pj->hwndObject)) return FALSE;
    escape(*pj, DEVESC_NEWFRAME);
    lRemaining -= lRowsPerPage;
  }
  if (lRemaining <= 0) return TRUE;
  ULONG cxTo = ULONG(pj->cxPage), cyTo;
  if (lRowsPerPage != 0) {
    cyTo = ULONG(int64_t(pj->cxPage) * lRemaining / cx);
  } else {
    ScaleToBox(&cxTo, &cyTo, TRUE, ULONG(pj->cxPage), ULONG(pj->cyPage), cx, ULONG(lRemaining));
  }
  POINTL aptl[4] = {{0, 0}, {LONG(cxTo), LONG(cyTo)}, {0, 0}, {LONG(cx), lRemaining}};
  if (GpiBitBlt(pj->hpsPrinter, pj->hpsMem, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
    return transmit_failed(*pj, "PrintBitmap: GpiBitBlt 2");
  return TRUE;
}

}  // namespace

BOOL PrintBitmap(HWND hwndObject, HWND hwndNotify, PDEVOPENSTRUC pdos, HPS hpsSrc, HBITMAP hbmSrc, ULONG cySlide,
                 PULONG pSize, USHORT usDitherType) {
  PrintJob job;
  job.hab = WinQueryAnchorBlock(hwndObject);
  job.hwndObject = hwndObject;
  job.hwndNotify = hwndNotify;
  WinLoadString(job.hab, NULLHANDLE, IDS_PRODUCT_TITLE, sizeof job.szJobName, job.szJobName);
  ULONG cx = pSize[0], cy = pSize[1];
  if (!pdos || cx == 0 || cy == 0) return FALSE;

  // Step 2: any failure here ends without a message.
  job.hdcPrinter = DevOpenDC(job.hab, OD_QUEUED, "*", 7, (PDEVOPENDATA)pdos, NULLHANDLE);
  if (!job.hdcPrinter) return FALSE;
  if (escape(job, DEVESC_STARTDOC) != DEV_OK) {
    DevCloseDC(job.hdcPrinter);
    return FALSE;
  }
  SIZEL sizl = {LONG(cx), LONG(cy)};
  job.hpsPrinter = GpiCreatePS(job.hab, job.hdcPrinter, &sizl, PU_LOENGLISH | GPIF_DEFAULT | GPIT_NORMAL | GPIA_ASSOC);
  if (!job.hpsPrinter) return abort_job(&job);

  if (!make_printer_copy(&job, hpsSrc, hbmSrc, cx, cy, usDitherType)) return abort_job(&job);
  set_image_colours_from_copy(job);
  LONG alCaps[2] = {0, 0};
  DevQueryCaps(job.hdcPrinter, CAPS_HEIGHT, 2, alCaps);  // CAPS_HEIGHT, then CAPS_WIDTH
  job.cyPage = alCaps[0];
  job.cxPage = alCaps[1];
  if (job.cxPage <= 0 || job.cyPage <= 0) return abort_job(&job);
  if (!send_pages(&job, cx, cy, cySlide)) return abort_job(&job);

  if (close_job(&job, DEVESC_ENDDOC) != DEV_OK)
    ShowMessage(hwndObject, hwndNotify, IDS_PRINT_ERROR_CAPTION, IDS_PRINT_CLOSE_FAILED, MB_OK | MB_ERROR);
  DestroyBitmap(&job.hdcMem, &job.hpsMem, &job.hbmMem);
  return TRUE;
}
