// The icon and pointer compositions of the BMP decoder: each reads the rows of
// one icon form together with its masks, composes them and sets the image's
// rows.  argb holds the table as read (room for BMP_MAX_COLORS entries), cclr
// its entries.  Used by bmp.cpp only.
#pragma once

#include "decoders/bmp/bmp.h"

// Darkest and lightest entries of the first cclr entries of the table: a
// later entry whose red, green and blue are each at most (at least) those of
// the current darkest (lightest) takes its place.  Starts with 0 and 1.
void find_dark_light(const RGB2* argb, ULONG cclr, ULONG* piDark, ULONG* piLight);

// OS/2 "IC"/"PT": two halves of pbmi->cy rows each from the current position;
// the image is the second half exclusive-or the first.
USHORT read_mono_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi);

// OS/2 "CI"/"CP": the colour rows start at the current position, the two
// halves of the 1-bit mask (exclusive-or, then and) stand just before them.
USHORT read_color_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                            const RGB2* argb, ULONG cclr);

// Windows icon: the colour rows from the current position, then the 1-bit
// and mask.
USHORT read_win_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                            const RGB2* argb, ULONG cclr);

// Windows icon of 24 or 32 bits a pel (cFileBits) into a 24-bit bitmap: the
// colour rows from the current position, then the 1-bit and mask.  32-bit
// pels whose alpha is not 0 throughout are composed on white by their alpha
// and the mask is not used; otherwise masked pels become white (or black
// where the pel is white: the screen inverted).
USHORT read_win_true_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                               USHORT cFileBits);
