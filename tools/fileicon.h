// File icons made from images: an 80 x 80 colour icon holding the image's
// thumbnail, centred, transparent around it, handed to the shell as the
// file's icon (on Linux its desktop thumbnail).
#pragma once

#include "pmvx/gpi.h"
#include "pmvx/win.h"

#define FILEICON_PELS 80
// Bytes of the icon data for an icon of 4 and of 8 bits per pel.
#define FILEICON_BYTES_4BIT 5362
#define FILEICON_BYTES_8BIT 9522

// Lays out the icon data of the bitmap in hpsSource/hbmSource (any size and
// depth) at 8 bits per pel when usDisplayBitCount is 8 or more, else 4.
// *ppbData receives a buffer of *pcbData bytes to free with delete[].
// Failures are reported owned by hwndError; FALSE then, with nothing to free.
BOOL MakeFileIconData(HAB hab, HWND hwndError, HPS hpsSource, HBITMAP hbmSource, USHORT usDisplayBitCount,
                      PBYTE* ppbData, PULONG pcbData);

// Makes the icon and sets it as the file's icon; TRUE when the shell took it.
// Every failure is logged and shown, and ends only this icon.
BOOL CreateFileIcon(HAB hab, HWND hwndError, HPS hpsSource, HBITMAP hbmSource, USHORT usDisplayBitCount,
                    PCSZ pszFile);
