/*
 * Fills the slide part of an options record with fixed defaults, then looks up the label font and
 * falls back to a hand-made outline font description when none is found.
 */
#include "support/slide_options.h"

#include <cstring>

#include "app/options.h"

void SetDefaultSlideOptions(PDSPLOPTS pd, HWND hwnd, USHORT usDisplayWidth, USHORT usLabel) {
  DSPLOPTS& d = *pd;
  // Fields not assigned here keep whatever the record held on entry, so a fresh record needs
  // zeroing first.
  d.cb = sizeof d;
  d.hwndClient = d.hwndFrame = hwnd;
  d.usImageBoxWidth = d.usImageBoxHeight = 145;
  d.lImageBoxWidthAdder = 16;
  d.lImageBoxHeightAdder = 17;
  d.usImageDisplayWidth = usDisplayWidth;
  d.lBackgroundColor = CLR_WHITE;
  d.lSlideLightColor = CLR_WHITE;
  d.lSlideMiddleColor = CLR_PALEGRAY;
  d.lSlideDarkColor = CLR_DARKGRAY;
  d.lSlideLabelColor = CLR_BLACK;
  d.fImageScaleKeepAspect = TRUE;
  d.usDisplayBitCount = 24;
  d.usSortOption = SORT_NAME;
  d.fSortAscending = TRUE;
  d.usProgressDlgOption = PROGRESS_NONE;
  d.usImageLabelOption = usLabel;
  if (!FindLabelFont(hwnd, "Helv", 18, 0, &d.fattrs)) {
    d.fattrs.usRecordLength = sizeof(FATTRS);
    strcpy(d.fattrs.szFacename, "Helv");
    d.fattrs.lMaxBaselineExt = d.fattrs.lAveCharWidth = 18;
    d.fattrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  }
}
