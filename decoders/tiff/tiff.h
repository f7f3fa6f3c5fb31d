// The TIFF decoder's own declarations: its statuses (message base 9550), the
// record that LoadTIFFFile hands to the strip decoders, and the strip
// decoders, one per compression, each in a file of its own:
//   tiff_raw.cpp       uncompressed strips (Compression 1)
//   tiff_ccitt.cpp     CCITT Group 3 one-dimensional, modified Huffman (2),
//                      with the code tables of ITU-T T.4 in tiff_ccitt_codes.cpp
//   tiff_fax.cpp       CCITT Group 3 of T.4 (3), one- and two-dimensional,
//                      and Group 4 of T.6 (4)
//   tiff_lzw.cpp       LZW with the horizontal predictor (5)
//   tiff_deflate.cpp   Deflate with the horizontal predictor (8 and 32946)
// Each also hands its rows to whoever asks (a PFNTIFFCODEC), which is how
// tiff_tiles.cpp decodes the tiles of tiled images.
//   tiff_packbits.cpp  PackBits (32773)
//   tiff_jpeg.cpp      JPEG through libjpeg (7), with JPEGTables
// tiff_planes.cpp puts the planes of separate-plane images together.
// tiff_rows.cpp holds what they share: the band loop of the uncompressed,
// CCITT and PackBits decoders and the row fix-ups (red and blue exchange,
// 2-bit widening, horizontal differencing).  tiff_file.cpp reads the file
// structure and tags and builds the bitmap.
#pragma once

#include "decoders/common/image.h"
#include "decoders/common/stream.h"
#include "decoders/decoder.h"
#include "decoders/tiff/tiff_status.h"


// Compression values of TIFF 6.0 that the decoder reads.
#define TIFF_COMPRESSION_NONE 1
#define TIFF_COMPRESSION_CCITT_RLE 2
#define TIFF_COMPRESSION_CCITT_T4 3
#define TIFF_COMPRESSION_CCITT_T6 4
#define TIFF_COMPRESSION_LZW 5
#define TIFF_COMPRESSION_JPEG 7
#define TIFF_COMPRESSION_DEFLATE 8
#define TIFF_COMPRESSION_DEFLATE_OLD 32946
#define TIFF_COMPRESSION_PACKBITS 32773

#define TIFF_PREDICTOR_NONE 1
#define TIFF_PREDICTOR_HORIZONTAL 2

// T4Options bit 0: rows may be coded two-dimensionally.  (Bit 2, fill
// before each EOL, needs nothing of the decoder: it skips any fill.)
#define TIFF_T4_2D 0x1

// What a strip decoder needs besides the row position.  LoadTIFFFile fills
// it once and changes only cRows and ulBytePos from strip to strip.
typedef struct _TIFFSTRIP {
  HAB hab;              // for the stop poll
  HWND hwndObject;
  HPS hps;              // holds the bitmap the rows go to
  PBITMAPINFO2 pbmi;    // header (cx is ImageWidth) and colour table for GpiSetBitmapBits
  PDECSTREAM pds;       // positioned at the strip's first byte
  ULONG cx;             // pels of one row: ImageWidth, or TileWidth in a tile
  ULONG cbRow;          // r: bytes of one row in the file
  ULONG cbStride;       // s: bytes of one bitmap row
  USHORT cBitsPerPel;   // t: bits of one pixel in the file (1 to 8 or 24)
  USHORT usPredictor;   // LZW only
  ULONG cRows;          // rows in this strip
  ULONG ulBytePos;      // LZW: bytes of the current row decoded so far
  USHORT usCompression;
  ULONG ulT4Options;    // Compression 3
  // Pixels of 16-bit samples or with extra samples ("sample rows"): their
  // rows are made 8-bit grey or 24-bit here (FinishStripRow).
  BOOL fSampleRows;
  USHORT cSamples;      // samples a pixel, extra samples included
  USHORT cColorSamples; // 1 grey, 3 RGB, 4 CMYK
  USHORT cBitsPerSample;  // 8 or 16
  BOOL fBigEndian;      // 16-bit samples are stored high byte first (MM)
  USHORT usAlpha;       // TIFF_ALPHA_*: what the first extra sample is
  BOOL fInvertGrey;     // WhiteIsZero grey made RGB
  BYTE abBackground[3]; // alpha is composed on it: red, green, blue
  BOOL fPlaneRow;       // rows of one plane: the predictor only, one sample a pel
  const BYTE* pbJPEGTables;  // Compression 7: the JPEGTables datastream, or none
  ULONG cbJPEGTables;
  BOOL fJPEGYCbCr;      // Photometric 6: the JPEG data is YCbCr
} TIFFSTRIP, *PTIFFSTRIP;

#define TIFF_ALPHA_NONE 0         // no extra sample, or one that is no alpha
#define TIFF_ALPHA_ASSOCIATED 1   // colours already multiplied by alpha
#define TIFF_ALPHA_UNASSOCIATED 2

// A strip's row in the file's form into the bitmap's form, in place: the
// buffer holds cbRow bytes and the bitmap's row, whichever is longer.
void FinishStripRow(PTIFFSTRIP pts, PBYTE pbRow);
#define FINISH_STRIP_ROW(pts, pbRow) FinishStripRow((pts), (pbRow))

// Undoes horizontal differencing on cPels pixels of cSamples samples of
// 8 or 16 bits (16-bit arithmetic on 16-bit samples, in the file's order).
void UndoSampleDifferencing(PBYTE pbRow, ULONG cPels, USHORT cSamples, USHORT cBitsPerSample, BOOL fBigEndian);

// Each strip decoder returns TIFF_OK when the strip is done, TIFF_BAD_DATA
// for bad data (the band being collected is not written and *plRowPos stays
// where it was), or one of 10, 11, 15, 16, 17, 20.
//
// *plRowPos is the bitmap scan line just above the next row to write for the
// banded decoders (it starts at ImageLength), and the scan line of the next
// row to write for the LZW decoder (it starts at ImageLength - 1).
USHORT DecodeUncompressedStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodePackBitsStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodeCCITTStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodeLZWStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodeFaxStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodeDeflateStrip(PTIFFSTRIP pts, PLONG plRowPos);
USHORT DecodeJPEGStrip(PTIFFSTRIP pts, PLONG plRowPos);

// One PackBits row of cbRow bytes from the stream: TIFF_OK, or TIFF_BAD_DATA
// when a run reaches past the row or the file ends inside it.
USHORT DecodePackBitsRow(PDECSTREAM pds, PBYTE pbRow, ULONG cbRow);

// --- shared by the strip decoders (tiff_rows.cpp) -----------------------------

// Decodes one file row into pbRow (cbStride bytes, zeroed at first use);
// returns TIFF_OK or TIFF_BAD_DATA.  pvState belongs to the codec.
typedef USHORT (*PFNTIFFROW)(PTIFFSTRIP pts, PBYTE pbRow, PVOID pvState);
// What takes the rows of a strip from a codec and puts them where they go:
// calls pfnRow once a row with the codec's pvState.  pv is its own.
typedef USHORT (*PFNTIFFROWS)(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv);

// A codec that sets up its state for one strip and hands its row reader to
// pfnRows; returns pfnRows' status, or its own when it cannot start.
// A row that the data leaves unfinished is TIFF_BAD_DATA (TIFF_PREMATURE_EOF
// for LZW data without End), and so are the rows after it.
typedef USHORT (*PFNTIFFCODEC)(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT UncompressedRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT PackBitsRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT CCITTRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT DecodeFaxRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT LZWRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT DeflateRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);
USHORT JPEGRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv);

// The tiles of a tiled image (tiff_tiles.cpp).
typedef struct _TIFFTILES {
  ULONG cxTile;           // TileWidth
  ULONG cyTile;           // TileLength
  ULONG cTiles;           // entries of the offset table
  const ULONG* aulOffsets;  // TileOffsets, left to right, then top to bottom
  ULONG cxImage;
  ULONG cyImage;
  USHORT cBitCount;       // the bitmap's bits a pel
  BOOL fPlanar;           // separate planes: the first plane's tiles, then the second's ...
} TIFFTILES;

// Decodes every tile with pfnCodec and places its rows; tiles cut at the
// right and bottom edges keep the part inside the image.  pts describes the
// bitmap; its cx and cbRow are set for the tiles here.  A tile with bad
// data, or missing from the table, leaves its rows empty; the status is the
// first tile's fault, or 10, 11, 20 that end the decoding.
USHORT DecodeTiles(PTIFFSTRIP pts, const TIFFTILES* ptl, PFNTIFFCODEC pfnCodec);

// The strips of separate planes (tiff_planes.cpp).
typedef struct _TIFFPLANES {
  ULONG cStrips;            // entries of the offset table
  const ULONG* aulOffsets;  // StripOffsets: every strip of the first plane, then the second's ...
  ULONG ulRowsPerStrip;
  ULONG cyImage;
} TIFFPLANES;

// One piece (strip or tile) of every plane: plane p's is entry
// p x cPerPlane + iPiece of the offset table.
typedef struct _TIFFPLANEPIECE {
  const ULONG* aulOffsets;
  ULONG cOffsets;
  ULONG cPerPlane;
  ULONG iPiece;
  PBYTE pbPixels;     // cRows rows of whole pixels, cbPixelRow bytes each
  ULONG cbPixelRow;
  PBYTE pbPlaneRow;   // room for one row of one plane
  ULONG cRows;
} TIFFPLANEPIECE;

// Decodes each plane's piece of pts->cx pels a row into whole pixels (a
// plane that fails leaves its samples 0): TIFF_OK, the first plane's fault
// (bad data, data cut short), or a status that ends the decoding.
USHORT DecodePlanes(PTIFFSTRIP pts, PFNTIFFCODEC pfnCodec, const TIFFPLANEPIECE* ppp);

// Decodes the strips of pts->cSamples planes of 8- or 16-bit samples with
// pfnCodec and sets the image's rows; pts->cbRow is that of whole pixels.
// A plane's strip with bad data, or missing from the table, leaves its
// samples 0; the status is the first such fault, or 10, 11, 20 that end the
// decoding.
USHORT DecodePlanarStrips(PTIFFSTRIP pts, const TIFFPLANES* ppl, PFNTIFFCODEC pfnCodec);

// DecodeBandedStrip as a PFNTIFFROWS: pv is the PLONG row position.
USHORT BandedRows(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv);

// The band loop: collects up to DECODER_MAX_BAND_BYTES of rows, first row of
// the strip in the band's top row, polls for a stop before each band and sets
// each full band with one GpiSetBitmapBits call.
USHORT DecodeBandedStrip(PTIFFSTRIP pts, PLONG plRowPos, PFNTIFFROW pfnRow, PVOID pvState);

// Turns a decoded file row of cBitsPerPel bits (cPels pels) into the
// bitmap's row form in place: 24-bit pixels from red, green, blue to blue,
// green, red; 2-bit pixels widened to 4 bits (the row must have room for
// 2 * cbRow bytes); 3-, 5-, 6- and 7-bit pixels unpacked to a byte each (room
// for cPels bytes).
void FinishFileRow(PBYTE pbRow, ULONG cbRow, USHORT cBitsPerPel, ULONG cPels);
// Unpacks cPels pels of cBitsPerPel bits (1 to 7, the first in the high
// bits) to one byte each, in place.
void UnpackPelsToBytes(PBYTE pbRow, ULONG cPels, USHORT cBitsPerPel);
void SwapRedBlue(PBYTE pbRow, ULONG cbRow);
void WidenTwoBitRow(PBYTE pbRow, ULONG cbRow);

// Undoes TIFF horizontal differencing (Predictor 2) on one row of cbRow bytes.
void UndoHorizontalDifferencing(PBYTE pbRow, ULONG cbRow, USHORT cBitsPerPel);
// A row as LZW and Deflate decode it into the bitmap's form: the predictor
// undone when the strip has one, then FinishFileRow.
void FinishDecodedRow(PTIFFSTRIP pts, PBYTE pbRow);
