// The TIFF decoder's statuses.
#pragma once

#include "decoders/decoder.h"

// Statuses; the message of status s is string TIFF_MSG_BASE + s.
#define TIFF_OK 0
#define TIFF_BAD_DATA 1          // a strip's data is bad; the image still counts as loaded
#define TIFF_CANT_OPEN 2
#define TIFF_NOT_TIFF 3
#define TIFF_NOMEM_IFD 4
#define TIFF_NOMEM_TABLES 5      // strip tables, colour map, grey curve, BITMAPINFO2
#define TIFF_NO_DC 6
#define TIFF_NO_PS 7
#define TIFF_NO_BITMAP 8
#define TIFF_NO_SET_BITMAP 9
#define TIFF_NOMEM_STRIP 10      // band or row buffer
#define TIFF_NO_SET_BITS 11
#define TIFF_UNSUPPORTED 12
#define TIFF_BAD_COMPRESSION 13
#define TIFF_NO_COLORMAP 14
#define TIFF_NOMEM_LZW 15        // LZW code table
#define TIFF_LZW_TOO_MUCH 16     // LZW rows go on past the bottom of the image
#define TIFF_PREMATURE_EOF 17    // LZW data ends without End; the image counts as loaded
#define TIFF_CCITT_TOO_WIDE 18   // has a message but is never returned
#define TIFF_NO_PALETTE 19
#define TIFF_STOPPED TIFF_STOP_STATUS
