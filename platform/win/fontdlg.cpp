// The standard font dialog: a dialog window of the platform's own (OK,
// Cancel, Help) whose procedure is the caller's; the view asks the user.
#include <cstring>

#include "pmvx/view.h"
#include "win/models.h"

using namespace pmvx::win;

namespace {

// A font chosen by its point size alone (no height in pels) is an outline
// font: its record gets the baseline extent that makes a character box of
// that size (the box is 8/10 of the extent, as programs size outline
// fonts), at the display's 96 pels per inch, and the average width the
// face has there.
void complete_outline_attrs(PFONTDLG pfd) {
  FATTRS& fat = pfd->fAttrs;
  if (fat.lMaxBaselineExt > 0 || pfd->fxPointSize <= 0) return;
  LONG cyBox = (LONG)(((long long)pfd->fxPointSize * 96 / 72 + 0x8000) >> 16);
  if (cyBox < 1) cyBox = 1;
  fat.usRecordLength = sizeof fat;
  fat.fsFontUse |= FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  fat.lMaxBaselineExt = (cyBox * 10 + 4) / 8;
  fat.lAveCharWidth = cyBox / 2;
  HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {0, 0};
  HPS hps = hdc ? GpiCreatePS(NULLHANDLE, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC) : NULLHANDLE;
  if (hps && GpiCreateLogFont(hps, nullptr, 1, &fat) != GPI_ERROR && GpiSetCharSet(hps, 1)) {
    SIZEF box = {MAKEFIXED(cyBox, 0), MAKEFIXED(cyBox, 0)};
    FONTMETRICS fm{};
    if (GpiSetCharBox(hps, &box) && GpiQueryFontMetrics(hps, sizeof fm, &fm)) fat.lAveCharWidth = fm.lAveCharWidth;
  }
  if (hps) GpiDestroyPS(hps);
  if (hdc) DevCloseDC(hdc);
}

}  // namespace

MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(hwnd, msg, mp1, mp2); }

HWND WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd) {
  if (!pfntd || pfntd->cbSize < offsetof(FONTDLG, usReserved)) {
    fail(PMERR_INVALID_PARAMETER, "The FONTDLG record is missing or too short.");
    return NULLHANDLE;
  }
  DLGITEMDEF items[] = {
      {WC_STATIC, 10, pfntd->pszPreview ? pfntd->pszPreview : "", WS_VISIBLE | SS_TEXT, 6, 40, 200, 20, nullptr},
      {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
      {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
      {WC_BUTTON, 3, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 118, 6, 50, 12, nullptr},
  };
  DLGTEMPLATEDEF d{};
  d.idDialog = pfntd->usDlgId;
  d.pszTitle = pfntd->pszTitle ? pfntd->pszTitle : "Font";
  d.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
  d.x = pfntd->x;
  d.y = pfntd->y;
  d.cx = 220;
  d.cy = 80;
  d.pItems = items;
  d.cItems = (pfntd->fl & FNTS_HELPBUTTON) ? 4 : 3;
  PFNWP proc = pfntd->pfnDlgProc ? pfntd->pfnDlgProc : WinDefFontDlgProc;
  HWND dlg = create_dialog_from(hwndParent, hwndOwner, proc, d, nullptr,
                                [pfntd](HWND h) { WinSetWindowPtr(h, QWL_USER, pfntd); });
  if (!dlg) return NULLHANDLE;
  bool disabled_owner = false;
  if (hwndOwner && hwndOwner != HWND_DESKTOP && WinIsWindowEnabled(hwndOwner)) {
    WinEnableWindow(hwndOwner, FALSE);
    disabled_owner = true;
  }
  FONTDLG answer = *pfntd;
  BOOL ok = view_current()->pfnFontDialog(dlg, &answer);
  if (disabled_owner) WinEnableWindow(hwndOwner, TRUE);
  if (ok) {
    complete_outline_attrs(&answer);
    pfntd->fAttrs = answer.fAttrs;
    pfntd->fxPointSize = answer.fxPointSize;
    if (pfntd->pszFamilyname && pfntd->usFamilyBufLen > 0)
      snprintf(pfntd->pszFamilyname, pfntd->usFamilyBufLen, "%s", answer.fAttrs.szFacename);
  }
  pfntd->lReturn = ok ? DID_OK : DID_CANCEL;
  WinDestroyWindow(dlg);
  return dlg;
}
