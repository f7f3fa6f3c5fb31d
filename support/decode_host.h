// Runs a decoder outside the work thread with what the work thread gives it:
// an anchor block, a message queue and an object window on the calling
// thread, a request record, and afterwards the release of the handles the
// decoder left in it.  The batch tool, the fuzz targets and the tests use it.
#pragma once

#include "decoders/common/image.h"  // ReleaseImage: what a decoder left in the record
#include "decoders/decoder.h"

typedef struct _DECODEHOST {
  HAB hab;
  HMQ hmq;
  HWND hwndObject;
} DECODEHOST, *PDECODEHOST;

// Sets up the anchor block, queue and object window; FALSE when any of them
// cannot be had (then nothing is held).
BOOL OpenDecodeHost(PDECODEHOST pdh);
// Throws away what is still queued (a stop request the decoder left there),
// then destroys the object window and the queue and ends the anchor block.
void CloseDecodeHost(PDECODEHOST pdh);

// Fills the request part of the record as the work thread does: the file
// name, the palette manager flag, the quality option, the display's bit count
// and the background colour; the rest is zeroed.  FALSE when the name does
// not fit.
BOOL InitImageRequest(PIMAGEINFO piis, PCSZ pszFileName, BOOL fPaletteMgr, USHORT usDisplayBitCount);
// Calls the decoder with the host's object window and stores its status in
// the record.
USHORT RunDecoder(PDECODEHOST pdh, PFNDECODER pfn, PIMAGEINFO piis);

// The bitmap set in hps as 24-bit pels, top row first, red, green, blue:
// a malloc'ed buffer of cx * cy * 3 bytes for the caller to free, or NULL.
PBYTE QueryBitmapRGB(HPS hps, HBITMAP hbm, PULONG pcx, PULONG pcy);
