// What the slide group file writer and the BMP export writer share: the
// bitmap file headers laid out field by field, and the rows of a bitmap
// queried in chunks of whole rows, run-length encoded by the bitmap service
// when asked, and joined into one stream with a single end-of-bitmap code.
#pragma once

#include <cstdint>

#include "output/outfile.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"

// The statuses both writers give the same numbers (1 to 4 are OUTFILE_*).
#define BMPW_NO_INFO_MEMORY 5
#define BMPW_NO_ROW_MEMORY 6
#define BMPW_TABLE_QUERY_FAILED 7
#define BMPW_BITS_QUERY_FAILED 8
#define BMPW_HEADER_QUERY_FAILED 9

// Rows of uncompressed data in one chunk at most.
#define BMPW_MAX_CHUNK_BYTES 49152

// The rows of one bitmap on their way into a file.
typedef struct _ROWWRITER {
  HAB hab;
  HWND hwndObject;           // polled for a stop request once per chunk
  HPS hps;                   // holds the bitmap
  BITMAPINFOHEADER2 bmpQuery;  // the header every query starts from
  ULONG cbRow;               // bytes of one uncompressed row
  ULONG cRowsChunk;          // rows queried at once
  BOOL fCompressed;          // bmpQuery asks for RLE8 or RLE4
  PBITMAPINFO2 pbmi;         // the query's header and colour table
  PBYTE pbBuffer;
  ULONG cbBuffer;
} ROWWRITER, *PROWWRITER;

// How writing the rows ended.
#define ROWS_DONE 0
#define ROWS_QUERY_FAILED 1
#define ROWS_STOPPED 2
#define ROWS_TOO_LONG 3  // the pixel data would pass the caller's limit

// Bytes of one row as the files store them: whole 32-bit words per plane.
uint64_t QueryRowBytes(const BITMAPINFOHEADER2* pbmp);
// Bytes of the colour table: 2^cBitCount entries of cbEntry bytes up to 8
// bits per pel, none above.
ULONG QueryColorTableBytes(const BITMAPINFOHEADER2* pbmp, ULONG cbEntry);

// Sets up the query header's compression: RLE8 for 8 bits, RLE4 for 4 bits
// when fWantCompression, otherwise none.  cbImage is provisionally the whole
// uncompressed size when compressing, 0 otherwise.  TRUE when compressing.
BOOL SetQueryCompression(PBITMAPINFOHEADER2 pbmp, BOOL fWantCompression);

// Allocates the query record and the row buffer (twice the chunk when
// compressing, the worst case of run-length encoding).  Returns 0,
// BMPW_NO_INFO_MEMORY or BMPW_NO_ROW_MEMORY; FreeRowWriter is safe either way.
USHORT AllocRowWriter(PROWWRITER prw, HAB hab, HWND hwndObject, HPS hps, const BITMAPINFOHEADER2* pbmpQuery);
void FreeRowWriter(PROWWRITER prw);

// Queries scan line 0 to obtain the bitmap's colour table into
// prw->pbmi->argbColor; FALSE when the query did not give one line.
BOOL QueryRowWriterTable(PROWWRITER prw);
// Queries the rows chunk by chunk from scan line 0 up and writes them at the
// file's position; *pcbPixels receives the bytes written.  Stops with
// ROWS_TOO_LONG before writing past cbLimit bytes of pixel data.
int WriteBitmapRows(PROWWRITER prw, POUTFILE pof, uint64_t cbLimit, uint64_t* pcbPixels);

// Little-endian field layout.
void PutU16LE(BYTE* pb, USHORT us);
void PutU32LE(BYTE* pb, ULONG ul);
// The 14-byte file header.
void PutFileHeader(BYTE* pb, USHORT usType, ULONG cbSize, SHORT xHotspot, SHORT yHotspot, ULONG offBits);
// The 64-byte info header, every field in order (a 40-byte form is its first
// 40 bytes, cbFix set to 40 by the caller).
void PutInfoHeader2(BYTE* pb, const BITMAPINFOHEADER2* pbmp);
// The 12-byte info header: cbFix 12, then cx, cy, cPlanes and cBitCount as
// 16-bit values.
void PutInfoHeader1(BYTE* pb, const BITMAPINFOHEADER2* pbmp);
// A colour table of cEntries entries: blue, green, red, and a 0 byte unless
// fThreeBytes.
void PutColorTable(BYTE* pb, const RGB2* argb, ULONG cEntries, BOOL fThreeBytes);
// Exchanges entries 0 and 1 of a 2-entry table (the OS/2 forms store them
// that way).
void ExchangeTwoColors(PRGB2 argb);
