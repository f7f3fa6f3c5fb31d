// The BMP family decoder and the pieces of it that the slide group file
// reader shares: the colour-table reader, the header normaliser and the three
// row loaders (uncompressed, RLE8, RLE4).  LoadBMPFile itself is declared with
// the other decoder entries in decoders/decoder.h.
//
// The loaders return the decoder's own statuses below; a caller with a status
// table of its own (the slide group reader) maps them onto it.
#pragma once

#include "decoders/common/image.h"
#include "decoders/common/stream.h"
#include "decoders/bmp/bmp_status.h"
#include "decoders/decoder.h"


// The two signature characters of a bitmap file header, as the 16-bit
// little-endian value that usType holds.
#define BFT_BMAP 0x4d42          // "BM"
#define BFT_BITMAPARRAY 0x4142   // "BA"
#define BFT_ICON 0x4349          // "IC"
#define BFT_POINTER 0x5450       // "PT"
#define BFT_COLORICON 0x4943     // "CI"
#define BFT_COLORPOINTER 0x5043  // "CP"

// Which loader reads the rows of a file, as the header reader settles it.
enum {
  BMP_ROWS_PLAIN = 0,       // "BM" uncompressed: ReadBitmapRows
  BMP_ROWS_MONO_ICON = 1,   // "IC", "PT"
  BMP_ROWS_COLOR_ICON = 2,  // "CI", "CP"
  BMP_ROWS_WIN_ICON = 3,    // Windows icon file
  BMP_ROWS_RLE4 = 4,        // "BM" compressed RLE4: ReadBitmapRowsRLE4
  BMP_ROWS_RLE8 = 5,        // "BM" compressed RLE8: ReadBitmapRowsRLE8
  BMP_ROWS_UNKNOWN = 6      // any other compression
};

#define BMP_MAX_COLORS 256

// Windows info headers longer than Windows 3.0's 40 bytes: with the colour
// masks (52), and an alpha mask (56), colour space (108) and profile (124).
#define BMP_WIN3_HEADER 40
#define BMP_WINV2_HEADER 52
#define BMP_WINV3_HEADER 56
#define BMP_WINV4_HEADER 108
#define BMP_WINV5_HEADER 124
// Windows' compression of pels through colour masks (OS/2 gives 3 to
// Huffman 1D, which this decoder does not read).
#define BMP_WIN_BITFIELDS 3

// The decoder's statuses for the band writer: rows come bottom first.
inline constexpr BANDSTEPS kBmpBands = {BMP_STOPPED, BMP_SET_BITS_FAILED, BMP_NO_ROW_MEMORY, BANDS_BOTTOM_FIRST,
                                        BANDS_POLL_EACH};

// Reads cclr colour entries of cbEntry bytes (3: blue, green, red; 4: and a
// pad byte) into argb, exchanging the two entries of a 2-colour table when
// asked; entries the file does not hold stay as they were.  Returns cclr.
ULONG ReadColorEntries(PDECSTREAM pds, PRGB2 argb, ULONG cclr, ULONG cbEntry, BOOL fExchangeTwo);

// Reads a colour table of 4-byte entries (blue, green, red, reserved) from the
// current position: cclrUsed entries, or 2^cBitCount when cclrUsed is 0, but
// only when cclrUsed is at most 256 and cBitCount at most 8.  The options byte
// of every entry is 0.  When fExchangeTwo is set and the table has exactly two
// entries they change places.  Returns the table's length in bytes (entries
// times 4), or 0 when no table is read.  Entries the file does not hold are
// left as they were (callers pass a zeroed table).
ULONG ReadColorTableRGB2(PDECSTREAM pds, PRGB2 argb, const BITMAPFILEHEADER2* pbfh, BOOL fExchangeTwo);

// Rewrites the header as a 64-byte uncompressed one: usType "BM", cbSize 78,
// offBits 78 plus the full colour table (4 * 2^cBitCount up to 8 bits), cbFix
// 64, every field after cBitCount 0.  cx, cy, cPlanes and cBitCount stay.
void NormalizeBitmapHeader(PBITMAPFILEHEADER2 pbfh);

// The row loaders: each loads all cy rows described by pbmi (a BITMAPINFO2
// with the 64-byte header and its colour table) from the stream, positioned
// at the first (bottom) row, into the bitmap set in hps, in chunks of at most
// DECODER_MAX_BAND_BYTES bytes, one GpiSetBitmapBits call and one stop poll
// per chunk.  They return BMP_OK, BMP_SET_BITS_FAILED, BMP_NO_ROW_MEMORY or
// BMP_STOPPED; the run-length loaders also BMP_UNSUPPORTED (a delta past the
// chunk's rows).  The end of the file is not an error: rows it does not hold
// are entry 0 (after the first chunk the loaders leave them as the new bitmap
// has them, index 0), and in run-length data it counts as an end of bitmap.
USHORT ReadBitmapRows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi);
USHORT ReadBitmapRowsRLE8(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi);
USHORT ReadBitmapRowsRLE4(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi);

// How the rows of an uncompressed file are stored where they differ from the
// bitmap's rows: top first (a Windows bitmap of negative height), or pels of
// 16 or 32 bits that the bitmap holds as 24 (blue, green, red), each colour
// taken from its mask and widened or narrowed to 8 bits (the rest of the pel,
// alpha among it, is dropped).
typedef struct _BMPROWFORM {
  USHORT cBitCount;  // bits of a pel in the file; 0: the bitmap's
  BOOL fTopFirst;
  ULONG aulMask[3];  // red, green and blue of 16- and 32-bit pels
} BMPROWFORM, *PBMPROWFORM;

// The colour masks of 16- and 32-bit pels without masks of their own (5, 5
// and 5 bits; 8, 8 and 8) into aulMask.
void DefaultColorMasks(USHORT cBitCount, ULONG aulMask[3]);
// TRUE when each mask is one run of set bits (or none) within cBitCount bits.
BOOL CheckColorMasks(USHORT cBitCount, const ULONG aulMask[3]);
// The number of colours the masks can give: 2 to the power of their bits.
ULONG QueryMaskColors(const ULONG aulMask[3]);

// ReadBitmapRows for rows stored as pform says.
USHORT ReadBitmapRowsAs(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                        const BMPROWFORM* pform);

// Bytes of one row of cx pels at cBitCount bits, padded to 4 bytes; 0 when
// the row would not fit in 32 bits.
ULONG QueryBitmapStride(ULONG cx, USHORT cBitCount);
