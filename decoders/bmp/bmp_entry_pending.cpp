// Scaffolding: keeps the decoder table linkable until the BMP decoder lands in
// this folder, which deletes this file.
#include "decoders/decoder.h"

USHORT LoadBMPFile(HWND, PIMAGEINFO) { return 1; }
