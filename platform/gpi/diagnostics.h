// Internal queries and settings of the graphics services for tests and views:
// how many objects of a kind are alive, and the display's emulated format.
// Self-contained, so tests can include it as "platform/gpi/diagnostics.h".
#pragma once

#include "pmvx/types.h"

#define GPI_KIND_DC 1
#define GPI_KIND_PS 2
#define GPI_KIND_BITMAP 3
#define GPI_KIND_PALETTE 4
#define GPI_KIND_REGION 5

// Live handles of one kind (GPI_KIND_...).
ULONG gpi_live_objects(ULONG ulKind);

// Makes the display act as one of cBitCount bits (24, 8 or 4); 0 returns to
// what PMVX_DISPLAY_BITS says.
void gpi_override_display_bits(USHORT cBitCount);

// The screen size that DevQueryCaps reports; 0 x 0 (the default) takes the
// window services' screen size (SV_CXSCREEN, SV_CYSCREEN).
void gpi_set_display_size(LONG cx, LONG cy);

// Restricts the bitmap formats that blits into presentation spaces of hdc
// take as sources (bit 1 << bits per pel); memory device contexts opened
// compatible with hdc inherit it.  For device contexts of devices that cannot
// show every format.
BOOL gpi_restrict_blit_sources(HDC hdc, ULONG flSourceBits);

// A client window's backing store as 24-bit rows (blue, green, red), bottom
// row first, each padded to 4 bytes: *pcx and *pcy get its size, and with pb
// not NULL up to cb bytes are copied.  FALSE when the window has no store.
BOOL gpi_query_window_pels(HWND hwnd, PULONG pcx, PULONG pcy, PBYTE pb, ULONG cb);

// The flOptions a palette was created with (LCOL_...); 0 for no palette.
ULONG gpi_palette_options(HPAL hpal);
