// Scaffolding: keeps the decoder table linkable until the PCX decoder lands in
// this folder, which deletes this file.
#include "decoders/decoder.h"

USHORT LoadPCXFile(HWND, PIMAGEINFO) { return 1; }
