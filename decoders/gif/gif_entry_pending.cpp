// Scaffolding: keeps the decoder table linkable until the GIF decoder lands in
// this folder, which deletes this file.
#include "decoders/decoder.h"

USHORT LoadGIFFile(HWND, PIMAGEINFO) { return 1; }
