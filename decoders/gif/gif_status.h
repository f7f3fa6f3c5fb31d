// The GIF decoder's statuses.  LoadGIFFile itself is declared with the other
// decoder entries in decoders/decoder.h.
#pragma once

#include "decoders/decoder.h"

// The message of status s is the string GIF_MSG_BASE + s, named IDS_ and the
// status (core/strings.def).
constexpr USHORT GIF_OK = 0;
constexpr USHORT GIF_TOO_MUCH_DATA = 1;  // a message no path returns
constexpr USHORT GIF_ALL_ROWS = 1;       // row stage: every row was written before End (then success)
constexpr USHORT GIF_PREMATURE_EOF = 2;
constexpr USHORT GIF_BAD_DATA = 3;  // row stage: a code the table cannot explain
constexpr USHORT GIF_OPEN_FAILED = 4;
constexpr USHORT GIF_NO_COLOR_TABLE = 5;
constexpr USHORT GIF_NO_MEMORY_INFO = 6;
constexpr USHORT GIF_NO_DC = 7;
constexpr USHORT GIF_NO_PS = 8;
constexpr USHORT GIF_NO_BITMAP = 9;
constexpr USHORT GIF_SET_BITMAP_FAILED = 10;
constexpr USHORT GIF_NO_MEMORY_ROW = 11;
constexpr USHORT GIF_SET_BITS_FAILED = 12;
constexpr USHORT GIF_NO_IMAGE = 13;
constexpr USHORT GIF_NO_MEMORY_TABLE = 14;
constexpr USHORT GIF_NOT_GIF = 15;
constexpr USHORT GIF_BAD_VERSION = 16;
constexpr USHORT GIF_NO_MEMORY_COLORS = 17;
constexpr USHORT GIF_LZW_TOO_MUCH = 18;  // a message no path returns
constexpr USHORT GIF_NO_PALETTE = 19;
constexpr USHORT GIF_BAD_CODE_SIZE = 20;
constexpr USHORT GIF_STOPPED = GIF_STOP_STATUS;
