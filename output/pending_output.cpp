// Temporary stand-in for the print writer, so that the work thread links
// before it exists.  It reports that it could not print.  The real writer
// replaces it and deletes this file.
#include "output/print.h"

BOOL PrintBitmap(HWND, HWND, PDEVOPENSTRUC, HPS, HBITMAP, ULONG, PULONG, USHORT) { return FALSE; }
