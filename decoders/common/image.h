// What every decoder does around its own rows: making the image's device
// context, presentation space, bitmap description, palette and bitmap; and
// releasing what it leaves in the record.  The rows themselves go through
// the band writer (bands.h).
#pragma once

#include "decoders/common/bands.h"
#include "decoders/decoder.h"

// A decoder's own statuses for the steps of making its image, and its
// palette rule.
typedef struct _IMAGESTEPS {
  USHORT usNoDC;            // DevOpenDC failed
  USHORT usNoPS;            // GpiCreatePS failed
  USHORT usNoInfoMemory;    // no memory for the bitmap description
  USHORT usNoPalette;       // GpiCreatePalette failed
  USHORT usNoBitmap;        // GpiCreateBitmap failed; piis->hbm is 0
  USHORT usNotSet;          // GpiSetBitmap failed; piis->hbm is kept for release
  // With the palette manager and two colours or fewer, select the null
  // palette into the presentation space (rather than leave it as it is).
  BOOL fSelectNullPalette;
  // Reported through ReportDecoderError when the palette cannot be made;
  // NULL: not reported.
  PCSZ pszPaletteReport;
} IMAGESTEPS, *PIMAGESTEPS;

// Fills the description's colour table (argb, 2 ** cBitCount entries, all 0
// on entry) and sets *pcColors to the number of image colours in it; returns
// 0, or a status that ends the making.
typedef USHORT (*PFNFILLCOLORS)(void* pv, PRGB2 argb, PULONG pcColors);

// The image to make: cx by cy pels of cBitCount bits, and its colours,
// either the cColors entries (up to 256) at prgbColors, which make the
// palette even where the bitmap's table is smaller, or what pfnFillColors
// puts in the table.
typedef struct _IMAGESHAPE {
  ULONG cx;
  ULONG cy;
  USHORT cBitCount;
  const RGB2* prgbColors;
  ULONG cColors;
  PFNFILLCOLORS pfnFillColors;
  void* pvFill;
} IMAGESHAPE, *PIMAGESHAPE;

// In this order: the memory device context and the presentation space of the
// image's size; the bitmap description (header and, for 8 bits or fewer, a
// colour table of 2 ** cBitCount entries, the image's colours first, the rest
// black) into *ppbmi for the caller to free(); with the palette manager and
// more than two colours, a palette of the image's colours, selected into the
// presentation space; and the bitmap, without bits, set in the presentation
// space.  Each handle goes into piis the moment it exists.  Returns 0 or the
// step's status from psteps (or the colour filler's).
USHORT CreateImage(HAB hab, HWND hwndObject, PIMAGEINFO piis, const IMAGESHAPE* pshape,
                   const IMAGESTEPS* psteps, PBITMAPINFO2* ppbmi);

// Releases what a decoder left in the record, as the work thread does after
// every file: the palette (taken out of the presentation space first), the
// bitmap, the presentation space and the device context; all four end as 0.
void ReleaseImage(PIMAGEINFO piis);
