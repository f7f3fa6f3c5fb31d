// The slide options dialog (5500): thumbnail scaling and size, the label
// lines, font and colour, and a sample slide drawn by the slide drawing
// itself (DrawImageBox1, DrawImageBox2) on the sample image, from what the
// controls show.  While it is open the dialog keeps a memory presentation
// space for the sample image, the font record of the font dialog and the
// options the sample is drawn with; OK writes the choices into DSPLOPTS.
#include <cstring>

#include "app/optdialogs.h"
#include "app/options.h"
#include "core/dialog_helpers.h"
#include "core/string_ids.h"
#include "slides/slidedraw.h"

namespace {

#define LABEL_FONT_ID 1
// The sample slide's file, shown as its path and name lines and in the
// font dialog's preview.
#define SAMPLE_PATH "/ABCDEFGH/IJKLMNOP.QRS"
#define SAMPLE_TYPE "BM PM 2.0"
#define SAMPLE_COLORS 256

struct LabelColor {
  ULONG idText;
  LONG lColor;
};
const LabelColor aLabelColors[] = {
    {IDS_COLOR_WHITE, CLR_WHITE},         {IDS_COLOR_BLACK, CLR_BLACK},
    {IDS_COLOR_BLUE, CLR_BLUE},           {IDS_COLOR_RED, CLR_RED},
    {IDS_COLOR_PINK, CLR_PINK},           {IDS_COLOR_GREEN, CLR_GREEN},
    {IDS_COLOR_CYAN, CLR_CYAN},           {IDS_COLOR_YELLOW, CLR_YELLOW},
    {IDS_COLOR_DARK_GRAY, CLR_DARKGRAY},  {IDS_COLOR_DARK_BLUE, CLR_DARKBLUE},
    {IDS_COLOR_DARK_RED, CLR_DARKRED},    {IDS_COLOR_DARK_PINK, CLR_DARKPINK},
    {IDS_COLOR_DARK_GREEN, CLR_DARKGREEN}, {IDS_COLOR_DARK_CYAN, CLR_DARKCYAN},
    {IDS_COLOR_BROWN, CLR_BROWN},         {IDS_COLOR_PALE_GRAY, CLR_PALEGRAY},
};

struct SlideDlg {
  PDSPLOPTS p;
  HDC hdcMem;  // the sample image's
  HPS hpsMem;
  SIZEL sizlSample;  // the sample area in pels
  FONTDLG fontdlg;   // the font record: the label font until one is chosen
  CHAR szFamily[FACESIZE];
  DSPLOPTS preview;  // the options the sample is drawn with
};

SlideDlg* dlg_data(HWND hwnd) { return static_cast<SlideDlg*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// The sample area: it keeps what the dialog draws into it.
MRESULT EXPENTRY SampleAreaProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

USHORT label_box(int i) { return (USHORT)(IDC_LABEL_FIRST + i * IDC_LABEL_STEP); }

VOID fill_color_list(HWND hwnd, LONG lCurrent) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  for (const LabelColor& c : aLabelColors) {
    CHAR sz[32] = "";
    WinLoadString(hab, NULLHANDLE, c.idText, sizeof sz, sz);
    SHORT i = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDL_LABEL_COLOR, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(sz)));
    WinSendDlgItemMsg(hwnd, IDL_LABEL_COLOR, LM_SETITEMHANDLE, MPFROMSHORT(i), MPFROMLONG(c.lColor));
    if (c.lColor == lCurrent) WinSendDlgItemMsg(hwnd, IDL_LABEL_COLOR, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  }
}

// The colour of the selected entry; with none selected (a stored colour
// that the list does not offer) the colour stays what it was.
LONG selected_color(HWND hwnd, LONG lCurrent) {
  SHORT i = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDL_LABEL_COLOR, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  if (i == LIT_NONE) return lCurrent;
  return LONGFROMMR(WinSendDlgItemMsg(hwnd, IDL_LABEL_COLOR, LM_QUERYITEMHANDLE, MPFROMSHORT(i), MPVOID));
}

// The label bits of the checked boxes and the label area they make.
VOID label_from_boxes(HWND hwnd, LONG lLineHeight, PUSHORT pusBits, PUSHORT pcyLabel) {
  USHORT us = 0;
  for (int i = 0; i < CLABEL_BOXES; i++)
    if (QueryCheckBox(hwnd, label_box(i))) us |= (USHORT)(1u << i);
  *pusBits = us;
  ComputeLabelHeight(pcyLabel, lLineHeight, us);
}

LONG box_size(HWND hwnd) {
  LONG l = 0;
  WinSendDlgItemMsg(hwnd, IDN_BOX_SIZE, SPBM_QUERYVALUE, MPFROMP(&l), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
  return l;
}

// The font the sample and OK use: the chosen one, else the label font.
FATTRS chosen_font(const SlideDlg* d) {
  return d->fontdlg.fAttrs.lMaxBaselineExt != 0 ? d->fontdlg.fAttrs : d->p->fattrs;
}

VOID init_slide_dialog(HWND hwnd, PDSPLOPTS p) {
  BeginDialogInit(hwnd);
  auto* d = new SlideDlg{};
  d->p = p;
  WinSetWindowPtr(hwnd, QWL_USER, d);
  if (!p) {
    EndDialogInit(hwnd, FALSE);
    return;
  }
  HAB hab = WinQueryAnchorBlock(hwnd);
  fill_color_list(hwnd, p->lSlideLabelColor);
  // A hand-edited width adder of 576 or more still leaves the smallest box.
  LONG lUpper = SLIDE_CELL_MAX - p->lImageBoxWidthAdder;
  if (lUpper < BOX_SIZE_MIN) lUpper = BOX_SIZE_MIN;
  WinSendDlgItemMsg(hwnd, IDN_BOX_SIZE, SPBM_SETLIMITS, MPFROMLONG(lUpper), MPFROMLONG(BOX_SIZE_MIN));
  WinSendDlgItemMsg(hwnd, IDN_BOX_SIZE, SPBM_SETCURRENTVALUE, MPFROMLONG(p->usImageBoxWidth), MPVOID);
  for (int i = 0; i < CLABEL_BOXES; i++)
    SetCheckBox(hwnd, label_box(i), (p->usImageLabelOption >> i) & 1);
  SetCheckBox(hwnd, IDC_KEEP_ASPECT, p->fImageScaleKeepAspect);

  d->hdcMem = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {32767, 32767};
  d->hpsMem = GpiCreatePS(hab, d->hdcMem, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  POINTL ptl = {SAMPLE_AREA_CX, SAMPLE_AREA_CY};
  WinMapDlgPoints(hwnd, &ptl, 1, TRUE);
  d->sizlSample = {ptl.x, ptl.y};
  GpiQueryLogicalFont(p->hpsSave, LABEL_FONT_ID, nullptr, &d->fontdlg.fAttrs, sizeof d->fontdlg.fAttrs);
  d->preview.cyLabelLine = p->cyLabelLine;
  d->preview.lImageBoxWidthAdder = p->lImageBoxWidthAdder;
  d->preview.lImageBoxHeightAdder = p->lImageBoxHeightAdder;
  EndDialogInit(hwnd, FALSE);
}

// The options of the sample slide, from the controls.
VOID fill_preview_options(HWND hwnd, SlideDlg* d, HPS hps, LONG lBox) {
  PDSPLOPTS p = d->p, q = &d->preview;
  q->cb = sizeof *q;
  q->lSlideLabelColor = selected_color(hwnd, p->lSlideLabelColor);
  label_from_boxes(hwnd, q->cyLabelLine, &q->usImageLabelOption, &q->cyLabel);
  q->fImageScaleKeepAspect = QueryCheckBox(hwnd, IDC_KEEP_ASPECT);
  q->usImageBoxWidth = q->usImageBoxHeight = (USHORT)lBox;
  q->lSlideLightColor = p->lSlideLightColor;
  q->lSlideMiddleColor = p->lSlideMiddleColor;
  q->lSlideDarkColor = p->lSlideDarkColor;
  q->lBackgroundColor = p->lBackgroundColor;
  q->hwndClient = q->hwndFrame = hwnd;
  q->hpsSave = hps;
  q->hdcSave = NULLHANDLE;
  q->hbmSave = NULLHANDLE;
}

// Draws the sample slide into the sample area.
VOID draw_preview(HWND hwnd) {
  SlideDlg* d = dlg_data(hwnd);
  if (!d || !d->p || !d->hpsMem) return;  // a repaint after OK or Cancel
  SetSystemPointer(SPTR_WAIT);
  HAB hab = WinQueryAnchorBlock(hwnd);
  HPS hps = WinGetPS(WinWindowFromID(hwnd, IDW_SAMPLE));
  FATTRS fat = chosen_font(d);
  CreateLabelFont(hps, LABEL_FONT_ID, &d->preview.cyLabelLine, &fat);
  RECTL rcl = {0, 0, d->sizlSample.cx, d->sizlSample.cy};
  WinFillRect(hps, &rcl, d->p->lBackgroundColor);
  LONG lBox = box_size(hwnd);
  HBITMAP hbm = GpiLoadBitmap(d->hpsMem, NULLHANDLE, IDB_SAMPLE_IMAGE, 0, 0);
  GpiSetBitmap(d->hpsMem, hbm);
  HRGN hrgn = GpiCreateRegion(hps, 1, &rcl);
  HRGN hrgnOld = NULLHANDLE;
  GpiSetClipRegion(hps, hrgn, &hrgnOld);

  fill_preview_options(hwnd, d, hps, lBox);
  LONG y = d->sizlSample.cy - (d->preview.cyLabel + lBox) - d->preview.lImageBoxHeightAdder;
  DrawImageBox1(0, y, &d->preview, 1, SAMPLE_PATH);
  IMAGEINFO iis{};
  iis.cb = sizeof iis;
  strcpy(iis.szType, SAMPLE_TYPE);
  iis.cx = SAMPLE_IMAGE_CX;
  iis.cy = SAMPLE_IMAGE_CY;
  iis.ulColors = SAMPLE_COLORS;
  iis.cBitCount = 8;
  iis.cPlanes = 1;
  iis.hps = d->hpsMem;
  iis.hbm = hbm;
  DrawImageBox2(hab, &iis, 0, y, &d->preview);

  GpiSetBitmap(d->hpsMem, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiSetClipRegion(hps, NULLHANDLE, nullptr);
  GpiDestroyRegion(hps, hrgn);
  WinReleasePS(hps);
  SetSystemPointer(SPTR_ARROW);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_OK));
}

// The font dialog, starting from the label font; a font chosen there is
// kept until OK.
VOID select_font(HWND hwnd) {
  SlideDlg* d = dlg_data(hwnd);
  if (!d || !d->p) return;
  FONTMETRICS fm{};
  GpiQueryFontMetrics(d->p->hpsSave, sizeof fm, &fm);
  static CHAR szPreview[] = SAMPLE_PATH;
  FONTDLG fd;
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.hpsScreen = WinGetPS(hwnd);
  fd.pszPreview = szPreview;
  memcpy(d->szFamily, fm.szFamilyname, sizeof d->szFamily);
  d->szFamily[FACESIZE - 1] = '\0';
  fd.pszFamilyname = d->szFamily;
  fd.usFamilyBufLen = sizeof d->szFamily;
  fd.fxPointSize = d->fontdlg.fxPointSize;
  fd.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_INITFROMFATTRS | FNTS_NOSYNTHESIZEDFONTS;
  fd.flType = fm.fsType;
  fd.flStyle = fm.fsSelection;
  fd.clrFore = CLR_BLACK;
  fd.clrBack = CLR_WHITE;
  fd.fAttrs = d->fontdlg.fAttrs;
  fd.sNominalPointSize = fm.sNominalPointSize;
  fd.usWeight = fm.usWeightClass;
  fd.usWidth = fm.usWidthClass;
  WinFontDlg(HWND_DESKTOP, hwnd, &fd);
  WinReleasePS(fd.hpsScreen);
  fd.hpsScreen = NULLHANDLE;
  if (fd.lReturn != DID_OK) return;
  d->fontdlg = fd;
  // The sample shows the new font at once, as after every repaint.
  WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(IDB_PREVIEW), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

VOID release_sample(SlideDlg* d) {
  if (d->hpsMem) {
    GpiAssociate(d->hpsMem, NULLHANDLE);
    GpiDestroyPS(d->hpsMem);
    d->hpsMem = NULLHANDLE;
  }
  if (d->hdcMem) {
    DevCloseDC(d->hdcMem);
    d->hdcMem = NULLHANDLE;
  }
}

VOID store_slide_options(HWND hwnd) {
  SlideDlg* d = dlg_data(hwnd);
  if (!d || !d->p) return;
  PDSPLOPTS p = d->p;
  // The line height is measured with the font OK keeps, as the sample does,
  // so that the label area fits the font even when no sample showed it.
  FATTRS fat = chosen_font(d);
  LONG lLine = d->preview.cyLabelLine;
  CreateLabelFont(d->hpsMem, LABEL_FONT_ID, &lLine, &fat);
  p->fattrs = fat;
  p->cyLabelLine = lLine;
  p->usImageBoxWidth = p->usImageBoxHeight = (USHORT)box_size(hwnd);
  p->lSlideLabelColor = selected_color(hwnd, p->lSlideLabelColor);
  label_from_boxes(hwnd, p->cyLabelLine, &p->usImageLabelOption, &p->cyLabel);
  p->fImageScaleKeepAspect = QueryCheckBox(hwnd, IDC_KEEP_ASPECT);
}

}  // namespace

BOOL RegisterSampleAreaClass(HAB hab) { return WinRegisterClass(hab, SAMPLE_AREA_CLASS, SampleAreaProc, 0, 0); }

MRESULT EXPENTRY SlideOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_slide_dialog(hwnd, static_cast<PDSPLOPTS>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_PAINT:
      // Every repaint draws the sample again.
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(IDB_PREVIEW), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDB_PREVIEW:
          draw_preview(hwnd);
          return 0;
        case IDB_SELECT_FONT:
          select_font(hwnd);
          return 0;
        case DID_OK:
          SetSystemPointer(SPTR_WAIT);
          store_slide_options(hwnd);
          if (SlideDlg* d = dlg_data(hwnd)) release_sample(d);
          SetSystemPointer(SPTR_ARROW);
          WinDismissDlg(hwnd, 1);
          return 0;
        case DID_CANCEL:
          if (SlideDlg* d = dlg_data(hwnd)) release_sample(d);
          WinDismissDlg(hwnd, 0);
          return 0;
      }
      return 0;
    case WM_DESTROY:
      if (SlideDlg* d = dlg_data(hwnd)) {
        release_sample(d);
        delete d;
        WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
