// Scaffolding: keeps the decoder table linkable until the JPEG decoder lands in
// this folder, which deletes this file.
#include "decoders/decoder.h"

USHORT LoadJPEGFile(HWND, PIMAGEINFO) { return 1; }
