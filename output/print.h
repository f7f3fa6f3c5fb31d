// Printing a bitmap on the default printer queue, in bands of whole slide
// rows scaled to the page width.  PrintBitmap runs on the work thread.
#pragma once

#include "core/messages.h"
#include "pmvx/win.h"

// Dither settings for printers of one bit per pixel.
#define PRINT_DITHER_ORDERED 70
#define PRINT_DITHER_ERROR_DIFFUSION 80
#define PRINT_DITHER_THRESHOLD 90

// Prints hbmSrc (in hpsSrc) of the size pSize points to (width, height);
// cySlide is the height of one slide cell, or 0 for a single image.  TRUE
// when the job was sent and closed.
BOOL PrintBitmap(HWND hwndObject, HWND hwndNotify, PDEVOPENSTRUC pdos, HPS hpsSrc, HBITMAP hbmSrc, ULONG cySlide,
                 PULONG pSize, USHORT usDitherType);
