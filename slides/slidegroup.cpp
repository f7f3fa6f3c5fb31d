// The slide group's layout, creation and filling.  Slide i sits in column
// i mod columns and row i div columns, rows counted from the top; its cell's
// lower-left corner is (column * cxSlide, cy - (row + 1) * cySlide), bitmap
// coordinates having their origin at the lower left.  All of this runs on
// the main thread; drawing into hpsSave happens under hmtxSave.
#include "slides/slidegroup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/dialog_helpers.h"
#include "core/file_list.h"
#include "core/menu_helpers.h"
#include "core/message_dialog.h"
#include "decoders/table.h"
#include "pmvx/dos.h"
#include "slides/slidedraw.h"

char** ppszFileList = nullptr;
HMTX hmtxSave = NULLHANDLE;
POINTL ptlNextSlide = {0, 0};
HWND hwndProgress = NULLHANDLE;
HWND hwndLoading = NULLHANDLE;
IMAGEREQ imagereq;
GROUPREQ groupreq;
PROGRESSINFO progressinfo;
BROWSEREQ browsereq;

namespace {

// Menu items that a build or an Open switches off while it runs.
#define MI_NEW_CURDIR 405
#define MI_NEW 410
#define MI_OPEN 415
#define MI_SAVEAS 420
#define MI_PRINT 425
#define MI_EXPORT 430
#define MI_PROGRESS_OPTIONS 620
#define MI_GROUP_OPTIONS 630
#define MI_SLIDE_OPTIONS 640
#define MI_QUALITY_OPTIONS 650
#define MI_SAVE_OPTIONS 750

#define PROGRESS_OPTION_OUTSIDE 20
#define PROGRESS_OPTION_NONE 30
#define QUALITY_OPTION_HIGHER 20
#define QUALITY_OPTION_FASTEST 30

const USHORT ausOutputItems[] = {MI_SAVEAS, MI_EXPORT, MI_PRINT};
const USHORT ausLockedItems[] = {MI_NEW,          MI_NEW_CURDIR,     MI_OPEN,          MI_SAVEAS,
                                 MI_EXPORT,       MI_PRINT,          MI_PROGRESS_OPTIONS, MI_GROUP_OPTIONS,
                                 MI_SLIDE_OPTIONS, MI_QUALITY_OPTIONS, MI_SAVE_OPTIONS};

template <size_t N>
void disable_items(HWND hwndFrame, const USHORT (&aus)[N]) {
  for (USHORT us : aus) SetMenuItemEnabled(hwndFrame, us, FALSE);
}

// The grid of a slide group: cell size, columns, and the bitmap's size.
struct Layout {
  long long cxSlide, cySlide, columns, cx, cy;
};

// A slide group width option below one cell (a hand-edited options file)
// still gives one column.
Layout lay_out(const DSPLOPTS* p, USHORT cSlides) {
  Layout l;
  l.cxSlide = (long long)p->usImageBoxWidth + p->lImageBoxWidthAdder;
  l.cySlide = (long long)p->cyLabel + p->usImageBoxHeight + p->lImageBoxHeightAdder;
  l.columns = l.cxSlide > 0 ? std::max<long long>(1, p->usImageDisplayWidth / l.cxSlide) : 1;
  l.cx = l.columns * l.cxSlide;
  l.cy = (cSlides + l.columns - 1) / l.columns * l.cySlide;
  return l;
}

void release_group_bitmap(PDSPLOPTS p, PCSZ pszSetText, PCSZ pszDeleteText) {
  if (GpiSetBitmap(p->hpsSave, NULLHANDLE) == HBM_ERROR) LogPMError(p->hwndFrame, pszSetText, TRUE);
  if (p->hbmSave && !GpiDeleteBitmap(p->hbmSave)) LogPMError(p->hwndFrame, pszDeleteText, TRUE);
  p->hbmSave = NULLHANDLE;
}

// Fills the slide group bitmap with the background colour in bands of
// FILL_BAND_ROWS rows from the bottom.
void fill_background(PDSPLOPTS p, PCSZ pszFailText) {
  for (ULONG y = 0; y < p->cy; y += FILL_BAND_ROWS) {
    RECTL rcl = {0, (LONG)y, (LONG)p->cx, (LONG)std::min<ULONG>(y + FILL_BAND_ROWS, p->cy)};
    if (!WinFillRect(p->hpsSave, &rcl, p->lBackgroundColor) && pszFailText) LogPMError(p->hwndFrame, pszFailText, TRUE);
  }
}

// The empty slide group that stands when no other can be had.
void make_empty_group(HAB hab, PDSPLOPTS p) {
  p->cx = EMPTY_GROUP_EXTENT;
  p->cy = EMPTY_GROUP_EXTENT;
  USHORT cBitCount = p->usDisplayBitCount;
  CreateBitmap(hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, p->cx, p->cy, &cBitCount, p->hwndFrame);
  fill_background(p, nullptr);
}

void renew_window_palette(HAB hab, PDSPLOPTS p) {
  if (!p->fMainWindowPaletteMgr) return;
  if (p->hpal) {
    GpiSelectPalette(p->hpsWindow, NULLHANDLE);
    GpiDeletePalette(p->hpal);
    p->hpal = NULLHANDLE;
  }
  CreateDupSystemPalette(hab, p->hwndFrame, &p->hpal);
  GpiSelectPalette(p->hpsWindow, p->hpal);
}

void erase_client(HWND hwndClient) {
  HPS hps = WinGetPS(hwndClient);
  if (!hps) return;
  GpiErase(hps);
  WinReleasePS(hps);
}

void hand_to_work_thread(HAB hab, char** ppszFiles, PDSPLOPTS p) {
  imagereq.cb = sizeof imagereq;
  imagereq.ppszFiles = ppszFiles;
  imagereq.hwndNotify = p->hwndFrame;
  imagereq.fPaletteMgr = p->fPaletteMgrAvail;
  imagereq.fHighQuality = p->usThumbnailQuality == QUALITY_OPTION_HIGHER;
  // Fastest: a decoder that can may decode no larger than the slide's box.
  BOOL fReduced = p->usThumbnailQuality == QUALITY_OPTION_FASTEST;
  imagereq.cxMinimum = fReduced ? p->usImageBoxWidth : 0;
  imagereq.cyMinimum = fReduced ? p->usImageBoxHeight : 0;
  imagereq.usDisplayBitCount = p->usDisplayBitCount;
  imagereq.lBackgroundRGB = GpiQueryRGBColor(p->hpsSave, 0, p->lBackgroundColor);
  ULONG cProcessors = 1;
  if (p->fParallelDecoding) DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &cProcessors, sizeof cProcessors);
  imagereq.cDecoders = USHORT(cProcessors < 64 ? cProcessors : 64);
  WinPostMsg(p->hwndObject, UM_LOAD_IMAGES, MPVOID, MPFROMP(&imagereq));
  p->fBusy = TRUE;
  p->fSlidesActive = TRUE;
}

void show_progress_window(PDSPLOPTS p) {
  hwndProgress = NULLHANDLE;
  if (p->usProgressDlgOption == PROGRESS_OPTION_NONE) return;
  static PROGRESSCREATE pc;
  pc.cb = sizeof pc;
  pc.cFiles = p->cSlides;
  HWND hwndParent = p->usProgressDlgOption == PROGRESS_OPTION_OUTSIDE ? HWND_DESKTOP : p->hwndClient;
  hwndProgress = WinLoadDlg(hwndParent, p->hwndOwner, ProgressDlgProc, NULLHANDLE, IDD_PROGRESS, &pc);
}

void reset_scroll_bars(PDSPLOPTS p) {
  SetScrollBars(p->hwndClient, (LONG)p->cx, (LONG)p->cy);
  WinSendMsg(WinWindowFromID(p->hwndFrame, FID_HORZSCROLL), SBM_SETPOS, MPFROMSHORT(0), MPVOID);
  WinSendMsg(WinWindowFromID(p->hwndFrame, FID_VERTSCROLL), SBM_SETPOS, MPFROMSHORT(0), MPVOID);
}

USHORT count_names(char** ppszFiles) {
  USHORT c = 0;
  while (ppszFiles && c < FILELIST_SLOTS && ppszFiles[c]) ++c;
  return c;
}

// A new list that was not built leaves the old slides on screen with names
// that are no longer theirs: no slide answers the mouse (cSlidesDone is 0)
// and the old slides cannot be saved under the new names.
void refuse_new_list(PDSPLOPTS p, ULONG idCaption, ULONG idText, ULONG flStyle) {
  SetMenuItemEnabled(p->hwndFrame, MI_SAVEAS, FALSE);
  SetSystemPointer(SPTR_ARROW);
  ShowMessage(p->hwndClient, p->hwndFrame, idCaption, idText, flStyle);
}

// Sort keys.
PCSZ name_of(PCSZ psz) {
  PCSZ pszSlash = strrchr(psz, '/');
  return pszSlash ? pszSlash + 1 : psz;
}

// The extension a name sorts by: a long spelling of an image extension
// sorts as its short form ("photo.jpeg" with the JPG files), written in the
// case of the name's own extension.
std::string extension_of(PCSZ psz) {
  PCSZ pszDot = strrchr(name_of(psz), '.');
  if (!pszDot) return std::string();
  CHAR szShort[4];
  if (!QueryLongExtension(psz, szShort)) return pszDot + 1;
  std::string s = szShort;
  if (islower((unsigned char)pszDot[1]))
    for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

int compare_text(PCSZ a, PCSZ b, BOOL fCaseSensitive) {
  if (fCaseSensitive) return strcmp(a, b);
  for (;; ++a, ++b) {
    int ca = tolower((unsigned char)*a), cb = tolower((unsigned char)*b);
    if (ca != cb || !ca) return ca - cb;
  }
}

}  // namespace

BOOL CreateSlideGroup(HAB hab, HWND hwndHelp, char** ppszFiles, PDSPLOPTS pdsplopts) {
  PDSPLOPTS p = pdsplopts;
  p->cSlides = count_names(ppszFiles);
  p->cSlidesDone = 0;
  if (p->cSlides == 0) {
    refuse_new_list(p, IDS_NO_FILES_CAPTION, IDS_NO_FILES, MB_OK);
    return FALSE;
  }
  SetSystemPointer(SPTR_WAIT);
  Layout l = lay_out(p, p->cSlides);
  if (l.cxSlide <= 0 || l.cySlide <= 0) {
    refuse_new_list(p, IDS_CANNOT_CREATE_CAPTION, IDS_CANNOT_CREATE, MB_OK | MB_WARNING);
    return FALSE;
  }
  if (l.cx > MAX_GROUP_EXTENT || l.cy > MAX_GROUP_EXTENT) {
    refuse_new_list(p, IDS_TOO_LARGE_CAPTION, IDS_TOO_LARGE, MB_OK | MB_WARNING);
    return FALSE;
  }
  p->cx = (ULONG)l.cx;
  p->cy = (ULONG)l.cy;
  release_group_bitmap(p, "WM_COMMAND(MI_NEW_OPT): GpiSetBitmap pdsplopts->hpsSave - NULLHANDLE",
                       "WM_COMMAND(MI_NEW_OPT): GpiDeleteBitmap pdsplopts->hbmSave");
  renew_window_palette(hab, p);
  USHORT cBitCount = p->usDisplayBitCount;
  CreateBitmap(hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, p->cx, p->cy, &cBitCount, p->hwndFrame);
  if (!p->hbmSave) {
    p->fUnsaved = FALSE;
    p->cSlides = 0;
    p->cSlidesDone = 0;
    disable_items(p->hwndFrame, ausOutputItems);
    make_empty_group(hab, p);
    SetSystemPointer(SPTR_ARROW);
    ShowMessage(p->hwndClient, p->hwndFrame, IDS_CANNOT_CREATE_CAPTION, IDS_CANNOT_CREATE, MB_OK | MB_WARNING);
    return FALSE;
  }
  p->fUnsaved = FALSE;
  disable_items(p->hwndFrame, ausLockedItems);
  fill_background(p, "WM_COMMAND(MI_NEW_OPT): WinFillRect");
  erase_client(p->hwndClient);

  ptlNextSlide.x = 0;
  ptlNextSlide.y = (LONG)(l.cy - l.cySlide);
  p->hdr.cbHeader = sizeof(GROUPHDR);
  p->hdr.cx = p->cx;
  p->hdr.cy = p->cy;
  p->hdr.cxSlide = (ULONG)l.cxSlide;
  p->hdr.cySlide = (ULONG)l.cySlide;
  p->hdr.cSlides = p->cSlides;
  SortFileList(ppszFiles, p->cSlides, p->usSortOption, p->fSortAscending, p->fSortCaseSensitive);
  if (!p->fWorkerStarted) {
    SetSystemPointer(SPTR_ARROW);
    ShowMessage(p->hwndClient, p->hwndFrame, IDS_NO_WORKER_CAPTION, IDS_NO_WORKER, MB_OK | MB_WARNING);
    return FALSE;
  }
  hand_to_work_thread(hab, ppszFiles, p);
  show_progress_window(p);
  reset_scroll_bars(p);
  SetSystemPointer(SPTR_ARROW);
  // The browser on the first slide (switch B) opens here once the browser
  // window exists in the program; until then the request stays pending.
  (void)hwndHelp;
  return TRUE;
}

BOOL OpenSlideGroup(HAB hab, PDSPLOPTS pdsplopts) {
  PDSPLOPTS p = pdsplopts;
  static NOTICECREATE nc;
  nc.cb = sizeof nc;
  nc.pszText = p->szGroupFile;
  hwndLoading = WinLoadDlg(HWND_DESKTOP, p->hwndOwner, LoadingNoticeDlgProc, NULLHANDLE, IDD_NOTICE_LOADING, &nc);
  disable_items(p->hwndFrame, ausLockedItems);
  FreeFileList(&ppszFileList);
  if (!AllocFileList(&ppszFileList)) {
    // Nothing to load into: the Open ends here and the build commands
    // come back.
    if (hwndLoading) WinDestroyWindow(hwndLoading);
    hwndLoading = NULLHANDLE;
    for (USHORT us : {MI_NEW, MI_NEW_CURDIR, MI_OPEN}) SetMenuItemEnabled(p->hwndFrame, us, TRUE);
    ShowMessage(p->hwndClient, p->hwndFrame, IDS_CANNOT_CREATE_CAPTION, IDS_CANNOT_CREATE, MB_OK | MB_WARNING);
    return TRUE;
  }
  release_group_bitmap(p, "WM_COMMAND(MI_OPEN_OPT): GpiSetBitmap pdsplopts->hpsSave - NULLHANDLE",
                       "WM_COMMAND(MI_OPEN_OPT): GpiDeleteBitmap pdsplopts->hbmSave");
  if (p->fMainWindowPaletteMgr && p->hpal) {
    GpiSelectPalette(p->hpsWindow, NULLHANDLE);
    ULONG cclr = 0;
    WinRealizePalette(p->hwndClient, p->hpsWindow, &cclr);
    GpiDeletePalette(p->hpal);
    p->hpal = NULLHANDLE;
  }
  p->fUnsaved = FALSE;
  p->cSlides = 0;
  p->cSlidesDone = 0;
  make_empty_group(hab, p);
  groupreq.cb = sizeof groupreq;
  groupreq.ppszFiles = ppszFileList;
  groupreq.pdsplopts = p;
  WinPostMsg(p->hwndObject, UM_LOAD_GROUP, MPVOID, MPFROMP(&groupreq));
  p->fBusy = TRUE;
  return TRUE;
}

VOID ProcessFileBegin(PDSPLOPTS pdsplopts, USHORT usFileNo, PSZ pszFile) {
  PDSPLOPTS p = pdsplopts;
  if (p->usProgressDlgOption != PROGRESS_OPTION_NONE && hwndProgress) {
    progressinfo.cb = sizeof progressinfo;
    progressinfo.pszFile = pszFile;
    progressinfo.usFileNo = usFileNo;
    WinSendMsg(hwndProgress, UM_PROGRESS, MPVOID, MPFROMP(&progressinfo));
  }
  if (p->cSlidesDone >= p->cSlides) return;
  if (WinRequestMutexSem(hmtxSave, SLIDE_MUTEX_TIMEOUT) != NO_ERROR) return;
  DrawImageBox1(ptlNextSlide.x, ptlNextSlide.y, p, usFileNo, pszFile);
  WinInvalidateRect(p->hwndClient, nullptr, FALSE);
  DosReleaseMutexSem(hmtxSave);
}

VOID ProcessFileEnd(HAB hab, PDSPLOPTS pdsplopts, PIMAGEINFO piis) {
  PDSPLOPTS p = pdsplopts;
  // A file past the slide group's cells (a list that grew after the
  // layout) has no cell to draw into.
  if (p->cSlidesDone >= p->cSlides) return;
  if (piis->usStatus == 0 && WinRequestMutexSem(hmtxSave, SLIDE_MUTEX_TIMEOUT) == NO_ERROR) {
    DrawImageBox2(hab, piis, ptlNextSlide.x, ptlNextSlide.y, p);
    WinInvalidateRect(p->hwndClient, nullptr, FALSE);
    DosReleaseMutexSem(hmtxSave);
  }
  ++p->cSlidesDone;
  ptlNextSlide.x += (LONG)p->hdr.cxSlide;
  if (ptlNextSlide.x + (LONG)p->hdr.cxSlide > (LONG)p->cx) {
    ptlNextSlide.x = 0;
    ptlNextSlide.y -= (LONG)p->hdr.cySlide;
  }
}

BOOL IsIconImageType(PCSZ pszType) {
  auto starts = [](PCSZ psz, PCSZ pszWith) { return strncmp(psz, pszWith, 2) == 0; };
  if (starts(pszType, "IC") || starts(pszType, "CI")) return TRUE;
  return starts(pszType, "BA") && strnlen(pszType, 6) == 6 && (starts(pszType + 4, "IC") || starts(pszType + 4, "CI"));
}

VOID SortFileList(char** ppszFiles, USHORT cFiles, USHORT usSortOption, BOOL fAscending, BOOL fCaseSensitive) {
  if (usSortOption == SORT_OPTION_NONE || !ppszFiles || cFiles < 2) return;
  auto compare = [=](PCSZ a, PCSZ b) {
    int i;
    if (usSortOption == SORT_OPTION_PATH) {
      i = compare_text(a, b, fCaseSensitive);
    } else if (usSortOption == SORT_OPTION_EXTENSION) {
      i = compare_text(extension_of(a).c_str(), extension_of(b).c_str(), fCaseSensitive);
      if (i == 0) i = compare_text(name_of(a), name_of(b), fCaseSensitive);
    } else {
      i = compare_text(name_of(a), name_of(b), fCaseSensitive);
    }
    return fAscending ? i < 0 : i > 0;
  };
  std::sort(ppszFiles, ppszFiles + std::min<USHORT>(cFiles, FILELIST_SLOTS), compare);
}

LONG HitTestSlide(LONG x, LONG y, PGROUPHDR phdr) {
  if (phdr->cxSlide == 0 || phdr->cySlide == 0) return -1;
  if (x < 0 || y < 0 || (ULONG)x >= phdr->cx || (ULONG)y >= phdr->cy) return -1;
  ULONG column = (ULONG)x / phdr->cxSlide;
  ULONG row = (phdr->cy - 1 - (ULONG)y) / phdr->cySlide;
  ULONG index = row * (phdr->cx / phdr->cxSlide) + column;
  return index < phdr->cSlides ? (LONG)index : -1;
}

LONG QuerySlideAtPoint(PDSPLOPTS pdsplopts, LONG x, LONG y) {
  SCROLLSTATE h = QueryFrameScrollBar(pdsplopts->hwndFrame, FID_HORZSCROLL);
  SCROLLSTATE v = QueryFrameScrollBar(pdsplopts->hwndFrame, FID_VERTSCROLL);
  LONG l = HitTestSlide(h.sPos + x, (v.sLast - v.sPos) + y, &pdsplopts->hdr);
  return (l != -1 && l < (LONG)pdsplopts->cSlidesDone) ? l : -1;
}
