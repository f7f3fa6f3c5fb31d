// Temporary stand-ins for the slide group file, BMP export and print writers,
// so that the work thread links before they exist.  Each reports that it
// could not do its work.  The real writers replace them: whoever lands one
// deletes its part of this file.
#include "output/bmpexport.h"
#include "output/print.h"
#include "output/slidefile.h"

// "Error opening file for write - type unknown."
USHORT StoreCustomBMPFile(HWND, HWND, PDSPLOPTS, char**) { return 4; }

// "Error opening PMVX data file."
USHORT LoadCustomBMPFile(HWND, HWND, PDSPLOPTS, char**) { return 1; }

// "Error opening file for write - type unknown."
USHORT StoreBMPFile(HWND, HWND, PIMAGEINFO) { return 4; }

BOOL PrintBitmap(HWND, HWND, PDEVOPENSTRUC, HPS, HBITMAP, ULONG, PULONG, USHORT) { return FALSE; }
