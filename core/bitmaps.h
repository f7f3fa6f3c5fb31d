// The program's memory bitmaps: the slide group's, the file reader's and the
// export's.  Each lives in a memory device context with a presentation space
// associated to it; failures of the graphics calls go to the debug log with
// its dialog owned by hwndError.
#pragma once

#include "pmvx/gpi.h"
#include "pmvx/win.h"

// Opens the device context and creates the presentation space where they are
// 0, then creates a cx by cy bitmap of *pcBitCount bits (0: the device's, and
// *pcBitCount is set to it) and sets it in the presentation space.  FALSE when
// the device context or presentation space cannot be had; a bitmap that
// cannot be made or set is logged and leaves *phbm as it ended.
BOOL CreateBitmap(HAB hab, PHDC phdc, PHPS phps, PHBITMAP phbm, ULONG cx, ULONG cy, PUSHORT pcBitCount,
                  HWND hwndError);
// A palette holding the colours of the display's own colour table, or 0 in
// *phpal when the display has more than 256 colours.
BOOL CreateDupSystemPalette(HAB hab, HWND hwndError, PHPAL phpal);
// A new palette with the entries of hpal (0 when it has none).
BOOL CreateDupPalette(HAB hab, PHPAL phpalNew, HPS hps, HPAL hpal);
// Releases the bitmap (taken out of the presentation space first), the
// presentation space and the device context, each that is not 0, and sets
// them to 0.
BOOL DestroyBitmap(PHDC phdc, PHPS phps, PHBITMAP phbm);
// The header of a new bitmap of hbm's size and format (width, height, planes,
// bits per pel; the rest zero), for a copy of it.
BITMAPINFOHEADER2 QueryCopyHeader(HBITMAP hbm);
// A new bitmap of 4 or 8 bits starts with the standard colours, onto which a
// copy would map the image's own: before the copy it takes the source
// bitmap's colour table (with its first line), so that every colour stays
// exactly.  Bitmaps of other depths are left as they are.
VOID TakeColourTable(HPS hpsFrom, HPS hpsTo, const BITMAPINFOHEADER2& bmih);
// The image colours with which a bitmap of one bit per pel is blitted: the
// lighter of its two colour-table entries white and the darker black (1 bits
// white when both are as light), so that a two-colour image keeps its light
// and dark parts whichever order its table has.  FALSE, *pib untouched, for a
// bitmap of more bits per pel.
BOOL QueryBilevelImageColours(HPS hps, HBITMAP hbm, PIMAGEBUNDLE pib);
// The same colours set as the image colours of hpsTarget before a blit from
// hbmSource (held in hpsSource); FALSE, nothing set, for a bitmap of more bits.
BOOL SetBilevelImageColours(HPS hpsTarget, HPS hpsSource, HBITMAP hbmSource);
