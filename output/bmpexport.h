// The BMP export writer: a bitmap held in a presentation space written as a
// bitmap file in one of five header and compression forms.  Runs on the
// work thread.
#pragma once

#include "decoders/decoder.h"

// The status that means the user stopped the work.
#define EXPORT_STOP_STATUS 16

// Export form codes (IMAGEINFO.ulExportFormat; only the low byte counts).
#define EXPORT_OS2_11 0x11
#define EXPORT_OS2_20 0x12
#define EXPORT_OS2_20_RLE 0x22
#define EXPORT_WIN_30 0x14
#define EXPORT_WIN_30_RLE 0x24

// Writes piis->hbm in piis->hps to piis->szFileName in the form
// piis->ulExportFormat.  Returns 0 or a status whose message is 9700 + status.
USHORT StoreBMPFile(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis);
