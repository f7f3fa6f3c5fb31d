// Scaffolding: keeps the decoder table linkable until the TIFF decoder lands in
// this folder, which deletes this file.
#include "decoders/decoder.h"

USHORT LoadTIFFFile(HWND, PIMAGEINFO) { return 1; }
