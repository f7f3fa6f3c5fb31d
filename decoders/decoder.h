// The contract between the work thread and the image decoders: the IMAGEINFO
// record that carries a request in and the decoded image out, the decoder
// entries (one per row of decoders/formats.def) and the stop poll.  The
// decoders themselves live one family per folder beside this file.
#pragma once

#include "pmvx/gpi.h"
#include "pmvx/win.h"

// A full Linux path fits; the description of the original sized this at 260.
#define CCHMAXPATHNAME 4096

typedef struct _IMAGEINFO {
  USHORT cb;
  CHAR szFileName[CCHMAXPATHNAME];
  ULONG ulExportFormat;
  BOOL fPaletteMgr;
  BOOL fHighQuality;
  USHORT usDisplayBitCount;
  LONG lBackgroundRGB;
  CHAR szType[32];
  ULONG cx;
  ULONG cy;
  ULONG ulColors;
  USHORT cBitCount;
  USHORT cPlanes;
  HDC hdc;
  HPS hps;
  HPAL hpal;
  HBITMAP hbm;
  USHORT usStatus;
  // The least size the bitmap may have when a decoder can decode reduced
  // (JPEG scales on load); 0 x 0 asks for the full size.  cx and cy stay the
  // image's own size either way.
  ULONG cxMinimum;
  ULONG cyMinimum;
} IMAGEINFO, *PIMAGEINFO;

// Every decoder has this entry; it runs on the work thread only.
typedef USHORT (*PFNDECODER)(HWND hwndObject, PIMAGEINFO piis);

// The entry of each format of decoders/formats.def, its first message id
// (NAME_MSG_BASE) and its stop status (NAME_STOP_STATUS).
#define DECODER_FORMAT(name, entry, base, stop, read, listed) \
  USHORT entry(HWND hwndObject, PIMAGEINFO piis);             \
  inline constexpr USHORT name##_MSG_BASE = base;             \
  inline constexpr USHORT name##_STOP_STATUS = stop;
#include "decoders/formats.def"
#undef DECODER_FORMAT

// Size of the stdio buffer every decoder gives its stream, and the largest
// band of rows a decoder hands to GpiSetBitmapBits at once.
#define DECODER_STREAM_BUFFER 16384
#define DECODER_MAX_BAND_BYTES 49152

// The stop poll: TRUE when a message numbered WM_USER or above waits for the
// object window.  The message stays queued.
BOOL StopRequested(HAB hab, HWND hwndObject);
