// LoadTIFFFile: the first image of a TIFF 6.0 file in either byte order,
// chunky samples or RGB in separate planes (tiff_planes.cpp), first row at
// the top.  This file reads the header,
// the first image file directory and its tags, builds the colour table, the
// bitmap and the type text, and hands each strip to the strip decoder of its
// compression (tiff.h lists them), or the tiles of a tiled image to
// DecodeTiles with the codec of their compression.  The rows themselves are
// the codecs' business.
//
// Where a file breaks the structure, the decoder answers as follows (all in
// this file):
//  - the first IFD or its entries reaching past the end of the file, a tag
//    that is used whose values lie outside the file, no StripOffsets, or an
//    ImageWidth or ImageLength of 0: "not a proper TIFF file" (3);
//  - values that fit in an entry's four value bytes are read from there, as
//    TIFF 6.0 stores them (two SHORT strip offsets, a two-entry curve);
//  - SamplesPerPixel x BitsPerSample of 0, or a pixel size the bitmap cannot
//    hold (above 8 bits other than 24), several samples a pixel other than
//    grey or RGB of 8 or 16 bits with or without extra samples (a one-sample
//    24-bit grey image, RGB of 2 bits a sample), 16-bit palettes, separate
//    planes of anything but RGB and CMYK, samples that are not unsigned
//    integers (SampleFormat other than 1), tiles more than 4,096 pels wider
//    than the image, tiles narrower than 16 pels where the image needs
//    more than 2^24 tile rows, and tiles so tall that a row of them takes
//    over 256 MiB: "unsupported type" (12);
//  - 16-bit samples are taken to 8 bits by their high byte; grey stays an
//    8-bit bitmap, RGB and anything with alpha becomes 24-bit; the first
//    extra sample, when it is alpha (associated or not), is composed on the
//    slide background, and other extra samples are dropped; the label keeps
//    the file's bits a pixel;
//  - separated images (Photometric 5) of CMYK inks (InkSet 1) are made
//    24-bit as the JPEG decoder makes CMYK (jpeg_cmyk.h); other ink sets are
//    unsupported (12);
//  - a tiled image (TileWidth) is read by its tiles, whatever strip tags it
//    also carries; without TileLength or TileOffsets it is "not a proper
//    TIFF file" (3), and tiles the offset table lacks stay empty;
//  - grey and palette pixels of 3, 5, 6 or 7 bits are unpacked to a byte
//    each (an 8-bit bitmap with 2^bits colours);
//  - FillOrder 2 (the first pixel in each byte's lowest bit) reverses the
//    bits of every strip byte before it is decoded;
//  - a ColorMap or GrayResponseCurve shorter than the pixel values need
//    (read before the BitsPerSample that makes it too short, or with several
//    samples a pixel): the ColorMap fills the entries it has, the others stay
//    black; the curve is not used;
//  - ColorMap values are 16-bit intensities (0 to 65535) and keep their
//    brightness: each is taken to 8 bits by its high byte, as libtiff's
//    readers do, so a palette that does not reach black or white keeps its
//    colours; a map whose values all lie below 256 was written with 8-bit
//    values (as some old writers did) and is taken as it stands;
//  - a curve whose values are all equal is not used (the plain ramp);
//  - a strip whose offset lies past the end of the file is bad data (1);
//  - each strip is placed at the rows it stands for, so that a bad strip
//    leaves its own rows empty instead of moving the strips after it, and a
//    strip table longer than the image gives the extra strips no rows;
//  - a next-IFD offset that points back at the first IFD or outside the file
//    does not count as a further image.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoders/common/image.h"
#include "decoders/tiff/tiff.h"

namespace {

// The three conversions of a byte order, chosen once from the file's header.
typedef struct _TIFFORDER {
  USHORT (*pfnShort)(const BYTE* pb);       // a 16-bit number
  ULONG (*pfnLong)(const BYTE* pb);         // a 32-bit number
  USHORT (*pfnFieldShort)(const BYTE* pb);  // a 16-bit number in a 4-byte value field
} TIFFORDER;

USHORT field_short_ii(const BYTE* pb) { return (USHORT)(GetU32LE(pb) & 0xFFFF); }
USHORT field_short_mm(const BYTE* pb) { return (USHORT)(GetU32BE(pb) >> 16); }

const TIFFORDER orderII = {GetU16LE, GetU32LE, field_short_ii};
const TIFFORDER orderMM = {GetU16BE, GetU32BE, field_short_mm};

// Tag numbers of TIFF 6.0 that the decoder reads.
enum {
  TAG_IMAGE_WIDTH = 256,
  TAG_IMAGE_LENGTH = 257,
  TAG_BITS_PER_SAMPLE = 258,
  TAG_COMPRESSION = 259,
  TAG_PHOTOMETRIC = 262,
  TAG_FILL_ORDER = 266,
  TAG_STRIP_OFFSETS = 273,
  TAG_ORIENTATION = 274,
  TAG_SAMPLES_PER_PIXEL = 277,
  TAG_ROWS_PER_STRIP = 278,
  TAG_STRIP_BYTE_COUNTS = 279,
  TAG_PLANAR_CONFIGURATION = 284,
  TAG_T4_OPTIONS = 292,
  TAG_GRAY_RESPONSE_CURVE = 291,
  TAG_PREDICTOR = 317,
  TAG_COLOR_MAP = 320,
  TAG_TILE_WIDTH = 322,
  TAG_TILE_LENGTH = 323,
  TAG_TILE_OFFSETS = 324,
  TAG_INK_SET = 332,
  TAG_EXTRA_SAMPLES = 338,
  TAG_SAMPLE_FORMAT = 339,
  TAG_JPEG_TABLES = 347,
};
#define FILL_ORDER_LOWEST_FIRST 2
#define SAMPLE_FORMAT_UNSIGNED 1
#define TIFF_TYPE_SHORT 3
#define TIFF_ENTRY_BYTES 12

#define PHOTOMETRIC_WHITE_IS_ZERO 0
#define PHOTOMETRIC_BLACK_IS_ZERO 1
#define PHOTOMETRIC_RGB 2
#define PHOTOMETRIC_PALETTE 3
#define PHOTOMETRIC_MASK 4
#define PHOTOMETRIC_SEPARATED 5
#define PHOTOMETRIC_YCBCR 6
#define INK_SET_CMYK 1

#define PLANAR_CHUNKY 1
#define PLANAR_SEPARATE 2

typedef struct _TIFFTAGS {
  ULONG ulWidth;
  ULONG ulLength;
  USHORT usBitsPerSample;
  USHORT usCompression;
  USHORT usPhotometric;
  USHORT usOrientation;
  USHORT usSamplesPerPixel;
  USHORT usPlanarConfig;
  USHORT usPredictor;
  USHORT usFillOrder;
  USHORT usSampleFormat;
  USHORT usInkSet;
  PBYTE pbJPEGTables;
  ULONG cbJPEGTables;
  USHORT cExtraSamples;
  USHORT usExtraSample;       // the first extra sample's meaning
  BOOL fBigEndian;            // MM
  ULONG ulT4Options;
  BOOL fTiled;
  ULONG ulTileWidth;
  ULONG ulTileLength;
  ULONG cTiles;
  PULONG aulTileOffsets;
  ULONG ulRowsPerStrip;
  ULONG cStrips;
  PULONG aulStripOffsets;
  ULONG cByteCounts;
  PULONG aulStripByteCounts;  // read, as the tag table has it, but not used
  ULONG cCurve;
  PUSHORT ausCurve;
  ULONG cMap;                 // entries per colour
  PUSHORT ausColorMap;        // cMap red, then cMap green, then cMap blue
  ULONG ulFirstIFD;
  ULONG ulNextIFD;
} TIFFTAGS;

void init_tags(TIFFTAGS* ptt) {
  memset(ptt, 0, sizeof *ptt);
  ptt->usBitsPerSample = 1;
  ptt->usCompression = TIFF_COMPRESSION_NONE;
  ptt->usPhotometric = PHOTOMETRIC_BLACK_IS_ZERO;
  ptt->usOrientation = 1;
  ptt->usSamplesPerPixel = 1;
  ptt->usPlanarConfig = 1;
  ptt->usPredictor = TIFF_PREDICTOR_NONE;
  ptt->usFillOrder = 1;
  ptt->usSampleFormat = SAMPLE_FORMAT_UNSIGNED;
  ptt->usInkSet = INK_SET_CMYK;
}

void free_tags(TIFFTAGS* ptt) {
  free(ptt->aulStripOffsets);
  free(ptt->aulStripByteCounts);
  free(ptt->aulTileOffsets);
  ptt->aulTileOffsets = nullptr;
  free(ptt->ausCurve);
  free(ptt->ausColorMap);
  free(ptt->pbJPEGTables);
  ptt->pbJPEGTables = nullptr;
  ptt->aulStripOffsets = ptt->aulStripByteCounts = nullptr;
  ptt->ausCurve = ptt->ausColorMap = nullptr;
}

// A piece that does not fit whole is left off (the longest texts, such as
// "TIFF MM T0 CCITT G3 2D Tiled (1/M)", lose their last piece).
void append_type(PIMAGEINFO piis, PCSZ pszPiece) {
  size_t cch = strlen(piis->szType);
  if (cch + strlen(pszPiece) < sizeof piis->szType) memcpy(piis->szType + cch, pszPiece, strlen(pszPiece) + 1);
}

// --- reading the header and the directory ---------------------------------------

USHORT read_header(PDECSTREAM pds, const TIFFORDER** ppto, PIMAGEINFO piis, TIFFTAGS* ptt) {
  BYTE ab[8];
  if (!ReadStream(pds, ab, sizeof ab)) return TIFF_NOT_TIFF;
  if (ab[0] == 'I' && ab[1] == 'I')
    *ppto = &orderII;
  else if (ab[0] == 'M' && ab[1] == 'M')
    *ppto = &orderMM;
  else
    return TIFF_NOT_TIFF;
  if ((*ppto)->pfnShort(ab + 2) != 42) return TIFF_NOT_TIFF;
  snprintf(piis->szType, sizeof piis->szType, "TIFF %c%c", ab[0], ab[1]);
  ptt->ulFirstIFD = (*ppto)->pfnLong(ab + 4);
  ptt->fBigEndian = *ppto == &orderMM;
  return TIFF_OK;
}

// Where an entry's cValues values of cbValue bytes each are: in its value
// field when they fit there, otherwise at the offset the field holds.  FALSE
// when they lie outside the file.
BOOL seek_values(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, ULONG cValues, ULONG cbValue,
                 const BYTE** ppbInline) {
  unsigned long long cb = (unsigned long long)cValues * cbValue;
  if (cb <= 4) {
    *ppbInline = pbEntry + 8;
    return TRUE;
  }
  *ppbInline = nullptr;
  ULONG ulOffset = pto->pfnLong(pbEntry + 8);
  if (ulOffset > pds->cbFile || cb > pds->cbFile - ulOffset) return FALSE;
  return SeekStream(pds, ulOffset);
}

// Reads cValues SHORTs (fShort) or LONGs of an entry into aul.
BOOL read_values(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, ULONG cValues, BOOL fShort,
                 PULONG aul) {
  ULONG cbValue = fShort ? 2 : 4;
  const BYTE* pbInline;
  if (!seek_values(pds, pto, pbEntry, cValues, cbValue, &pbInline)) return FALSE;
  for (ULONG i = 0; i < cValues; ++i) {
    BYTE ab[4];
    const BYTE* pb = pbInline ? pbInline + i * cbValue : ab;
    if (!pbInline && !ReadStream(pds, ab, cbValue)) return FALSE;
    aul[i] = fShort ? pto->pfnShort(pb) : pto->pfnLong(pb);
  }
  return TRUE;
}

BOOL read_shorts(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, ULONG cValues, PUSHORT aus) {
  const BYTE* pbInline;
  if (!seek_values(pds, pto, pbEntry, cValues, 2, &pbInline)) return FALSE;
  for (ULONG i = 0; i < cValues; ++i) {
    BYTE ab[2];
    const BYTE* pb = pbInline ? pbInline + i * 2 : ab;
    if (!pbInline && !ReadStream(pds, ab, 2)) return FALSE;
    aus[i] = pto->pfnShort(pb);
  }
  return TRUE;
}

// A SHORT or LONG number from the value field, by the entry's type.
ULONG field_number(const TIFFORDER* pto, const BYTE* pbEntry) {
  USHORT usType = pto->pfnShort(pbEntry + 2);
  return usType == TIFF_TYPE_SHORT ? pto->pfnFieldShort(pbEntry + 8) : pto->pfnLong(pbEntry + 8);
}

// StripOffsets and StripByteCounts: one SHORT or LONG per strip.
USHORT read_strip_table(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, PULONG pc, PULONG* ppaul) {
  ULONG cValues = pto->pfnLong(pbEntry + 4);
  BOOL fShort = pto->pfnShort(pbEntry + 2) == TIFF_TYPE_SHORT;
  free(*ppaul);
  *ppaul = nullptr;
  *pc = 0;
  if (cValues == 0) return TIFF_OK;
  const BYTE* pbInline;
  // Checked before the allocation, so that a count cannot ask for more
  // memory than the file could ever fill.
  if (!seek_values(pds, pto, pbEntry, cValues, fShort ? 2 : 4, &pbInline)) return TIFF_NOT_TIFF;
  PULONG aul = (PULONG)calloc(cValues, sizeof(ULONG));
  if (!aul) return TIFF_NOMEM_TABLES;
  if (!read_values(pds, pto, pbEntry, cValues, fShort, aul)) {
    free(aul);
    return TIFF_NOT_TIFF;
  }
  *ppaul = aul;
  *pc = cValues;
  return TIFF_OK;
}

// ColorMap (three rows) or GrayResponseCurve (one row) of 2^BitsPerSample
// SHORTs each.  Pixel sizes above 8 bits have no colour table, so their maps
// are not read.
USHORT read_color_rows(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, USHORT usBits, ULONG cRows,
                       PULONG pc, PUSHORT* ppaus) {
  free(*ppaus);
  *ppaus = nullptr;
  *pc = 0;
  if (usBits == 0 || usBits > 8) return TIFF_OK;
  ULONG cEntries = 1UL << usBits;
  const BYTE* pbInline;
  if (!seek_values(pds, pto, pbEntry, cEntries * cRows, 2, &pbInline)) return TIFF_NOT_TIFF;
  PUSHORT aus = (PUSHORT)calloc(cEntries * cRows, sizeof(USHORT));
  if (!aus) return TIFF_NOMEM_TABLES;
  if (!read_shorts(pds, pto, pbEntry, cEntries * cRows, aus)) {
    free(aus);
    return TIFF_NOT_TIFF;
  }
  *ppaus = aus;
  *pc = cEntries;
  return TIFF_OK;
}

USHORT read_bits_per_sample(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, TIFFTAGS* ptt) {
  ULONG cValues = pto->pfnLong(pbEntry + 4);
  if (cValues <= 2) {  // one or two SHORTs sit in the value field
    ptt->usBitsPerSample = pto->pfnFieldShort(pbEntry + 8);
    return TIFF_OK;
  }
  const BYTE* pbInline;
  BYTE ab[2];
  if (!seek_values(pds, pto, pbEntry, cValues, 2, &pbInline) || !ReadStream(pds, ab, 2)) return TIFF_NOT_TIFF;
  ptt->usBitsPerSample = pto->pfnShort(ab);
  return TIFF_OK;
}

USHORT read_tag(PDECSTREAM pds, const TIFFORDER* pto, const BYTE* pbEntry, TIFFTAGS* ptt) {
  switch (pto->pfnShort(pbEntry)) {
    case TAG_IMAGE_WIDTH: ptt->ulWidth = field_number(pto, pbEntry); break;
    case TAG_IMAGE_LENGTH: ptt->ulLength = field_number(pto, pbEntry); break;
    case TAG_BITS_PER_SAMPLE: return read_bits_per_sample(pds, pto, pbEntry, ptt);
    case TAG_COMPRESSION: ptt->usCompression = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_PHOTOMETRIC: ptt->usPhotometric = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_FILL_ORDER: ptt->usFillOrder = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_TILE_WIDTH:
      ptt->fTiled = TRUE;
      ptt->ulTileWidth = field_number(pto, pbEntry);
      break;
    case TAG_JPEG_TABLES: {
      ULONG cb = pto->pfnLong(pbEntry + 4);
      const BYTE* pbInline;
      free(ptt->pbJPEGTables);
      ptt->pbJPEGTables = nullptr;
      ptt->cbJPEGTables = 0;
      if (cb == 0) break;
      if (!seek_values(pds, pto, pbEntry, cb, 1, &pbInline)) return TIFF_NOT_TIFF;
      PBYTE pb = (PBYTE)malloc(cb);
      if (!pb) return TIFF_NOMEM_TABLES;
      if (pbInline)
        memcpy(pb, pbInline, cb);
      else if (!ReadStream(pds, pb, cb)) {
        free(pb);
        return TIFF_NOT_TIFF;
      }
      ptt->pbJPEGTables = pb;
      ptt->cbJPEGTables = cb;
      break;
    }
    case TAG_INK_SET: ptt->usInkSet = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_TILE_LENGTH: ptt->ulTileLength = field_number(pto, pbEntry); break;
    case TAG_TILE_OFFSETS: return read_strip_table(pds, pto, pbEntry, &ptt->cTiles, &ptt->aulTileOffsets);
    // One value a sample; the first stands for all (they differ in no image
    // the decoder reads).
    case TAG_SAMPLE_FORMAT: ptt->usSampleFormat = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_EXTRA_SAMPLES: {
      // Only the first extra sample can be alpha that is used; the others
      // are dropped with it.
      ULONG cValues = pto->pfnLong(pbEntry + 4);
      ptt->cExtraSamples = (USHORT)(cValues > 0xFFFF ? 0xFFFF : cValues);
      BYTE ab[2];
      const BYTE* pbInline;
      if (cValues == 0) break;
      if (!seek_values(pds, pto, pbEntry, cValues, 2, &pbInline)) return TIFF_NOT_TIFF;
      if (pbInline) {
        ptt->usExtraSample = pto->pfnShort(pbInline);
      } else {
        if (!ReadStream(pds, ab, 2)) return TIFF_NOT_TIFF;
        ptt->usExtraSample = pto->pfnShort(ab);
      }
      break;
    }
    case TAG_STRIP_OFFSETS: return read_strip_table(pds, pto, pbEntry, &ptt->cStrips, &ptt->aulStripOffsets);
    case TAG_ORIENTATION: ptt->usOrientation = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_SAMPLES_PER_PIXEL: ptt->usSamplesPerPixel = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_ROWS_PER_STRIP: ptt->ulRowsPerStrip = field_number(pto, pbEntry); break;
    case TAG_STRIP_BYTE_COUNTS: {
      // Not used afterwards: a table that cannot be read is dropped.
      USHORT usStatus = read_strip_table(pds, pto, pbEntry, &ptt->cByteCounts, &ptt->aulStripByteCounts);
      return usStatus == TIFF_NOT_TIFF ? TIFF_OK : usStatus;
    }
    case TAG_PLANAR_CONFIGURATION: ptt->usPlanarConfig = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_T4_OPTIONS: ptt->ulT4Options = field_number(pto, pbEntry); break;
    case TAG_GRAY_RESPONSE_CURVE:
      return read_color_rows(pds, pto, pbEntry, ptt->usBitsPerSample, 1, &ptt->cCurve, &ptt->ausCurve);
    case TAG_PREDICTOR: ptt->usPredictor = pto->pfnFieldShort(pbEntry + 8); break;
    case TAG_COLOR_MAP:
      return read_color_rows(pds, pto, pbEntry, ptt->usBitsPerSample, 3, &ptt->cMap, &ptt->ausColorMap);
    default: break;  // NewSubfileType, resolutions and every other tag are skipped
  }
  return TIFF_OK;
}

USHORT read_directory(PDECSTREAM pds, const TIFFORDER* pto, TIFFTAGS* ptt) {
  BYTE ab[4];
  if (!SeekStream(pds, ptt->ulFirstIFD) || !ReadStream(pds, ab, 2)) return TIFF_NOT_TIFF;
  ULONG cEntries = pto->pfnShort(ab);
  ULONG cb = cEntries * TIFF_ENTRY_BYTES;
  if (cb > RemainingStream(pds)) return TIFF_NOT_TIFF;
  PBYTE pbEntries = (PBYTE)calloc(cb ? cb : 1, 1);
  if (!pbEntries) return TIFF_NOMEM_IFD;
  if (!ReadStream(pds, pbEntries, cb)) {
    free(pbEntries);
    return TIFF_NOT_TIFF;
  }
  // A file that ends right after its entries has no further image.
  ptt->ulNextIFD = ReadStream(pds, ab, 4) ? pto->pfnLong(ab) : 0;
  USHORT usStatus = TIFF_OK;
  for (ULONG i = 0; i < cEntries && usStatus == TIFF_OK; ++i)
    usStatus = read_tag(pds, pto, pbEntries + i * TIFF_ENTRY_BYTES, ptt);
  free(pbEntries);
  return usStatus;
}

BOOL is_ccitt(USHORT usCompression);

// --- what the tags give ------------------------------------------------------------

typedef struct _TIFFSHAPE {
  BOOL fSampleRows;     // 16-bit samples or extra samples, made 8 or 24 bits
  USHORT cColorSamples;
  USHORT usAlpha;
  USHORT cBitsPerPel;   // t
  USHORT cBitCount;     // the bitmap's
  ULONG cColors;        // n, 0 above 8 bits
  ULONG cbRow;          // r
  ULONG cbStride;       // s
} TIFFSHAPE;

USHORT set_shape(TIFFTAGS* ptt, TIFFSHAPE* psh, ULONG t, USHORT cBitCount);

// Grey or RGB of 16-bit samples, or with extra samples: made 8-bit grey, or
// 24-bit where there is colour or alpha to compose.
BOOL is_sample_rows(const TIFFTAGS* ptt) {
  return ptt->usBitsPerSample == 16 || (ptt->cExtraSamples > 0 && ptt->usBitsPerSample == 8) ||
         ptt->usPlanarConfig == PLANAR_SEPARATE || ptt->usPhotometric == PHOTOMETRIC_SEPARATED;
}

USHORT check_sample_rows(TIFFTAGS* ptt, TIFFSHAPE* psh, ULONG t) {
  if (ptt->usBitsPerSample != 8 && ptt->usBitsPerSample != 16) return TIFF_UNSUPPORTED;
  if (ptt->cExtraSamples >= ptt->usSamplesPerPixel) return TIFF_UNSUPPORTED;
  USHORT cColor = (USHORT)(ptt->usSamplesPerPixel - ptt->cExtraSamples);
  switch (ptt->usPhotometric) {
    case PHOTOMETRIC_WHITE_IS_ZERO:
    case PHOTOMETRIC_BLACK_IS_ZERO:
      if (cColor != 1) return TIFF_UNSUPPORTED;
      break;
    case PHOTOMETRIC_RGB:
      if (cColor != 3) return TIFF_UNSUPPORTED;
      break;
    case PHOTOMETRIC_SEPARATED:  // CMYK inks only
      if (cColor != 4 || ptt->usInkSet != INK_SET_CMYK) return TIFF_UNSUPPORTED;
      break;
    default: return TIFF_UNSUPPORTED;  // 16-bit palettes, masks
  }
  if (is_ccitt(ptt->usCompression)) return TIFF_UNSUPPORTED;
  psh->fSampleRows = TRUE;
  psh->cColorSamples = cColor;
  psh->usAlpha = TIFF_ALPHA_NONE;
  if (ptt->cExtraSamples > 0 && (ptt->usExtraSample == TIFF_ALPHA_ASSOCIATED || ptt->usExtraSample == TIFF_ALPHA_UNASSOCIATED))
    psh->usAlpha = ptt->usExtraSample;
  return set_shape(ptt, psh, t, cColor == 1 && psh->usAlpha == TIFF_ALPHA_NONE ? 8 : 24);
}

// The checks that come before any handle is made.
USHORT check_tags(TIFFTAGS* ptt, TIFFSHAPE* psh) {
  if (ptt->usOrientation != 1) return TIFF_UNSUPPORTED;
  // Separate planes of one sample are the chunky form.
  if (ptt->usSamplesPerPixel == 1 && ptt->usPlanarConfig == PLANAR_SEPARATE) ptt->usPlanarConfig = PLANAR_CHUNKY;
  if (ptt->usPlanarConfig != PLANAR_CHUNKY && ptt->usPlanarConfig != PLANAR_SEPARATE) return TIFF_UNSUPPORTED;
  // Separate planes: RGB or CMYK (with extra samples or not) of 8 or 16 bits.
  if (ptt->usPlanarConfig == PLANAR_SEPARATE &&
      ((ptt->usPhotometric != PHOTOMETRIC_RGB && ptt->usPhotometric != PHOTOMETRIC_SEPARATED) ||
       (ptt->usBitsPerSample != 8 && ptt->usBitsPerSample != 16)))
    return TIFF_UNSUPPORTED;
  if (ptt->usSampleFormat != SAMPLE_FORMAT_UNSIGNED) return TIFF_UNSUPPORTED;
  if (ptt->ulWidth == 0 || ptt->ulLength == 0) return TIFF_NOT_TIFF;
  if (ptt->fTiled) {
    if (ptt->ulTileWidth == 0 || ptt->ulTileLength == 0 || ptt->cTiles == 0) return TIFF_NOT_TIFF;
    // Every row decoded is a tile's width, so the width bounds the work.
    if (ptt->ulTileWidth > ptt->ulWidth && ptt->ulTileWidth - ptt->ulWidth > 4096) return TIFF_UNSUPPORTED;
    // And every tile row is a call of the codec: tiles narrower than TIFF
    // 6.0's 16 pels cost one for every few pels: a small file of 1-pel tiles
    // that share their data would keep the work thread for tens of seconds.
    unsigned long long ullAcross = ((unsigned long long)ptt->ulWidth + ptt->ulTileWidth - 1) / ptt->ulTileWidth;
    if (ptt->ulTileWidth < 16 && ullAcross * ptt->ulLength > (1ull << 24)) return TIFF_UNSUPPORTED;
    // A row of tiles is decoded into one band of the image's whole width
    // beside the bitmap: tiles as tall as a huge image (a few bytes of file
    // can ask for it) would double the memory the image takes.  A band of
    // up to 256 MiB at three bytes a pel still takes any tile shape a writer
    // uses for images of common sizes.
    unsigned long long ullBandRows = ptt->ulTileLength < ptt->ulLength ? ptt->ulTileLength : ptt->ulLength;
    if (ullBandRows * ptt->ulWidth * 3 > (256ull << 20)) return TIFF_UNSUPPORTED;
  } else if (ptt->cStrips == 0) {
    return TIFF_NOT_TIFF;
  }
  ULONG t = (ULONG)ptt->usSamplesPerPixel * ptt->usBitsPerSample;
  if (t == 0) return TIFF_UNSUPPORTED;
  // JPEG data: grey or colour of 8-bit samples; YCbCr only there.
  if (ptt->usCompression == TIFF_COMPRESSION_JPEG) {
    if ((t != 8 && t != 24) || ptt->usBitsPerSample != 8 || ptt->usPlanarConfig != PLANAR_CHUNKY ||
        ptt->cExtraSamples != 0)
      return TIFF_UNSUPPORTED;
    if (t == 24 && ptt->usPhotometric != PHOTOMETRIC_RGB && ptt->usPhotometric != PHOTOMETRIC_YCBCR)
      return TIFF_UNSUPPORTED;
  } else if (ptt->usPhotometric == PHOTOMETRIC_YCBCR) {
    return TIFF_UNSUPPORTED;
  }
  if (is_sample_rows(ptt)) return check_sample_rows(ptt, psh, t);
  if (t > 8 && t != 24) return TIFF_UNSUPPORTED;
  // Pixels of several samples are RGB of 8 bits a sample; one sample of 24
  // bits is no RGB.
  if ((ptt->usSamplesPerPixel > 1 || t == 24) && (ptt->usSamplesPerPixel != 3 || ptt->usBitsPerSample != 8))
    return TIFF_UNSUPPORTED;
  // Group 3 and 4 code two colours only.
  if ((ptt->usCompression == TIFF_COMPRESSION_CCITT_T4 || ptt->usCompression == TIFF_COMPRESSION_CCITT_T6) && t != 1)
    return TIFF_UNSUPPORTED;
  // 1 bit stays, 2 bits widen to 4, 4 stay, 3 and 5 to 7 unpack to 8.
  return set_shape(ptt, psh, t, t == 1 ? 1 : t == 2 || t == 4 ? 4 : t <= 8 ? 8 : 24);
}

USHORT set_shape(TIFFTAGS* ptt, TIFFSHAPE* psh, ULONG t, USHORT cBitCount) {
  if (ptt->ulRowsPerStrip == 0 || ptt->ulRowsPerStrip > ptt->ulLength) ptt->ulRowsPerStrip = ptt->ulLength;
  psh->cBitsPerPel = (USHORT)t;
  psh->cBitCount = cBitCount;
  // Sample rows of grey are 8-bit grey; the others have a colour a value.
  psh->cColors = psh->fSampleRows ? (cBitCount == 8 ? 256 : 0) : t <= 8 ? 1UL << t : 0;
  unsigned long long cbRow = ((unsigned long long)ptt->ulWidth * t + 7) / 8;
  unsigned long long cbStride = ((unsigned long long)ptt->ulWidth * psh->cBitCount + 31) / 32 * 4;
  if (cbStride > 0x7FFFFFFFull) return TIFF_NO_BITMAP;
  psh->cbRow = (ULONG)cbRow;
  psh->cbStride = (ULONG)cbStride;
  return TIFF_OK;
}

// Grey entry i of n: from the curve when there is a usable one, else the
// plain ramp.
void fill_grey_ramp(const TIFFTAGS* ptt, ULONG cColors, BOOL fInvert, PRGB2 argb) {
  BOOL fCurve = ptt->ausCurve && ptt->cCurve >= cColors;
  USHORT usMin = 0xFFFF, usMax = 0;
  for (ULONG i = 0; fCurve && i < ptt->cCurve; ++i) {
    if (ptt->ausCurve[i] < usMin) usMin = ptt->ausCurve[i];
    if (ptt->ausCurve[i] > usMax) usMax = ptt->ausCurve[i];
  }
  if (fCurve && usMax == usMin) fCurve = FALSE;
  for (ULONG i = 0; i < cColors; ++i) {
    ULONG ulRamp = cColors > 1 ? i * 255 / (cColors - 1) : 255;
    ULONG ul = fCurve ? (ULONG)(ptt->ausCurve[i] - usMin) * 255 / (ULONG)(usMax - usMin) : ulRamp;
    BYTE b = (BYTE)(fInvert ? 255 - ul : ul);
    argb[i].bRed = argb[i].bGreen = argb[i].bBlue = b;
  }
}

// Palette entries from the ColorMap: 16-bit values by their high byte, or as
// they stand when no value of the map reaches 256.
void fill_palette(const TIFFTAGS* ptt, ULONG cColors, PRGB2 argb) {
  ULONG cMap = ptt->cMap;
  const USHORT* aus = ptt->ausColorMap;
  BOOL fEightBit = TRUE;
  for (ULONG i = 0; i < 3 * cMap && fEightBit; ++i) fEightBit = aus[i] < 256;
  auto scale = [fEightBit](USHORT us) { return (BYTE)(fEightBit ? us : us >> 8); };
  for (ULONG i = 0; i < cColors && i < cMap; ++i) {
    argb[i].bRed = scale(aus[i]);
    argb[i].bGreen = scale(aus[cMap + i]);
    argb[i].bBlue = scale(aus[2 * cMap + i]);
  }
}

BOOL is_ccitt(USHORT usCompression) {
  return usCompression == TIFF_COMPRESSION_CCITT_RLE || usCompression == TIFF_COMPRESSION_CCITT_T4 ||
         usCompression == TIFF_COMPRESSION_CCITT_T6;
}

USHORT build_color_table(const TIFFTAGS* ptt, const TIFFSHAPE* psh, PRGB2 argb, PIMAGEINFO piis) {
  switch (ptt->usPhotometric) {
    case PHOTOMETRIC_WHITE_IS_ZERO:
      if (psh->cColors) fill_grey_ramp(ptt, psh->cColors, TRUE, argb);
      break;
    case PHOTOMETRIC_BLACK_IS_ZERO:
      // CCITT data has white as 0 bits whatever the tag says.
      if (psh->cColors) fill_grey_ramp(ptt, psh->cColors, is_ccitt(ptt->usCompression), argb);
      break;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_MASK:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_YCBCR:
      break;
    case PHOTOMETRIC_PALETTE:
      if (!ptt->ausColorMap) return TIFF_NO_COLORMAP;
      if (psh->cColors) fill_palette(ptt, psh->cColors, argb);
      break;
    default:
      return TIFF_UNSUPPORTED;
  }
  char sz[8];
  snprintf(sz, sizeof sz, " T%u", (unsigned)ptt->usPhotometric);
  append_type(piis, sz);
  return TIFF_OK;
}

struct COLORFILL {
  const TIFFTAGS* ptt;
  const TIFFSHAPE* psh;
  PIMAGEINFO piis;
};

// The colour table, once the device context and presentation space exist.
USHORT fill_colors(void* pv, PRGB2 argb, PULONG pcColors) {
  const COLORFILL* pcf = static_cast<const COLORFILL*>(pv);
  *pcColors = pcf->psh->cColors;
  return build_color_table(pcf->ptt, pcf->psh, argb, pcf->piis);
}

// --- the frame ------------------------------------------------------------------------

typedef USHORT (*PFNSTRIP)(PTIFFSTRIP pts, PLONG plRowPos);

PFNTIFFCODEC tile_codec(USHORT usCompression) {
  switch (usCompression) {
    case TIFF_COMPRESSION_NONE: return UncompressedRows;
    case TIFF_COMPRESSION_CCITT_RLE: return CCITTRows;
    case TIFF_COMPRESSION_CCITT_T4:
    case TIFF_COMPRESSION_CCITT_T6: return DecodeFaxRows;
    case TIFF_COMPRESSION_LZW: return LZWRows;
    case TIFF_COMPRESSION_DEFLATE:
    case TIFF_COMPRESSION_DEFLATE_OLD: return DeflateRows;
    case TIFF_COMPRESSION_PACKBITS: return PackBitsRows;
    case TIFF_COMPRESSION_JPEG: return JPEGRows;
    default: return nullptr;
  }
}

USHORT decode_tiles(const TIFFTAGS* ptt, USHORT cBitCount, PTIFFSTRIP pts) {
  PFNTIFFCODEC pfnCodec = tile_codec(ptt->usCompression);
  if (!pfnCodec) return TIFF_BAD_COMPRESSION;
  TIFFTILES tl = {ptt->ulTileWidth, ptt->ulTileLength, ptt->cTiles, ptt->aulTileOffsets,
                  ptt->ulWidth,     ptt->ulLength,     cBitCount,         ptt->usPlanarConfig == PLANAR_SEPARATE};
  pts->pds->fReverseBits = ptt->usFillOrder == FILL_ORDER_LOWEST_FIRST;
  USHORT usStatus = DecodeTiles(pts, &tl, pfnCodec);
  pts->pds->fReverseBits = FALSE;
  return usStatus;
}

PFNSTRIP strip_decoder(USHORT usCompression) {
  switch (usCompression) {
    case TIFF_COMPRESSION_NONE: return DecodeUncompressedStrip;
    case TIFF_COMPRESSION_CCITT_RLE: return DecodeCCITTStrip;
    case TIFF_COMPRESSION_CCITT_T4:
    case TIFF_COMPRESSION_CCITT_T6: return DecodeFaxStrip;
    case TIFF_COMPRESSION_LZW: return DecodeLZWStrip;
    case TIFF_COMPRESSION_DEFLATE:
    case TIFF_COMPRESSION_DEFLATE_OLD: return DecodeDeflateStrip;
    case TIFF_COMPRESSION_PACKBITS: return DecodePackBitsStrip;
    case TIFF_COMPRESSION_JPEG: return DecodeJPEGStrip;
    default: return nullptr;
  }
}

PCSZ compression_piece(const TIFFTAGS* ptt) {
  switch (ptt->usCompression) {
    case TIFF_COMPRESSION_CCITT_RLE: return " CCITT G3";
    case TIFF_COMPRESSION_CCITT_T4: return ptt->ulT4Options & TIFF_T4_2D ? " CCITT G3 2D" : " CCITT G3";
    case TIFF_COMPRESSION_CCITT_T6: return " CCITT G4";
    case TIFF_COMPRESSION_LZW:
      if (ptt->usPredictor == TIFF_PREDICTOR_NONE) return " LZW";
      return ptt->usPredictor == TIFF_PREDICTOR_HORIZONTAL ? " LZW+HD" : "";
    case TIFF_COMPRESSION_DEFLATE:
    case TIFF_COMPRESSION_DEFLATE_OLD:
      if (ptt->usPredictor == TIFF_PREDICTOR_NONE) return " Deflate";
      return ptt->usPredictor == TIFF_PREDICTOR_HORIZONTAL ? " Deflate+HD" : "";
    case TIFF_COMPRESSION_PACKBITS: return " PackBits";
    case TIFF_COMPRESSION_JPEG: return " JPEG";
    default: return "";
  }
}

// Every strip but the last has RowsPerStrip rows, the last the rest; rows
// the image does not have go to no strip.
USHORT decode_strips(const TIFFTAGS* ptt, PTIFFSTRIP pts) {
  PFNSTRIP pfnStrip = strip_decoder(ptt->usCompression);
  if (!pfnStrip) return TIFF_BAD_COMPRESSION;
  // Sample rows go through the band loop (LZW too), which decodes a row
  // longer than the bitmap's aside.
  BOOL fLZW = ptt->usCompression == TIFF_COMPRESSION_LZW && !pts->fSampleRows;
  PFNTIFFCODEC pfnCodec = pts->fSampleRows ? tile_codec(ptt->usCompression) : nullptr;
  USHORT usStatus = TIFF_OK;
  pts->pds->fReverseBits = ptt->usFillOrder == FILL_ORDER_LOWEST_FIRST;
  ULONG ulRowsBefore = 0;
  for (ULONG i = 0; i < ptt->cStrips && usStatus < 2; ++i) {
    ULONG cLeft = ptt->ulLength - ulRowsBefore;
    ULONG cRows = i + 1 == ptt->cStrips || ptt->ulRowsPerStrip > cLeft ? cLeft : ptt->ulRowsPerStrip;
    if (cRows == 0) break;
    LONG lRowPos = (LONG)(ptt->ulLength - ulRowsBefore) - (fLZW ? 1 : 0);
    ulRowsBefore += cRows;
    if (!SeekStream(pts->pds, ptt->aulStripOffsets[i])) {
      usStatus = TIFF_BAD_DATA;
      continue;
    }
    pts->cRows = cRows;
    pts->ulBytePos = 0;
    usStatus = pfnCodec ? pfnCodec(pts, BandedRows, &lRowPos) : pfnStrip(pts, &lRowPos);
  }
  pts->pds->fReverseBits = FALSE;
  return usStatus;
}

USHORT decode_planes(const TIFFTAGS* ptt, PTIFFSTRIP pts) {
  PFNTIFFCODEC pfnCodec = tile_codec(ptt->usCompression);
  if (!pfnCodec) return TIFF_BAD_COMPRESSION;
  TIFFPLANES pl = {ptt->cStrips, ptt->aulStripOffsets, ptt->ulRowsPerStrip, ptt->ulLength};
  pts->pds->fReverseBits = ptt->usFillOrder == FILL_ORDER_LOWEST_FIRST;
  USHORT usStatus = DecodePlanarStrips(pts, &pl, pfnCodec);
  pts->pds->fReverseBits = FALSE;
  return usStatus;
}

BOOL has_further_image(PDECSTREAM pds, const TIFFTAGS* ptt) {
  return ptt->ulNextIFD != 0 && ptt->ulNextIFD != ptt->ulFirstIFD && ptt->ulNextIFD < pds->cbFile;
}

// Steps after the header and the directory; the handles go into piis as
// they are made.
USHORT build_image(HAB hab, HWND hwndObject, PDECSTREAM pds, TIFFTAGS* ptt, PIMAGEINFO piis,
                   PBITMAPINFO2* ppbmi) {
  TIFFSHAPE sh{};
  USHORT usStatus = check_tags(ptt, &sh);
  if (usStatus != TIFF_OK) return usStatus;

  static const IMAGESTEPS steps = {TIFF_NO_DC,     TIFF_NO_PS,         TIFF_NOMEM_TABLES, TIFF_NO_PALETTE,
                                   TIFF_NO_BITMAP, TIFF_NO_SET_BITMAP, FALSE,             "TIFBMP GpiCreatePalette"};
  COLORFILL cf = {ptt, &sh, piis};
  IMAGESHAPE shape{};
  shape.cx = ptt->ulWidth;
  shape.cy = ptt->ulLength;
  shape.cBitCount = sh.cBitCount;
  shape.pfnFillColors = fill_colors;
  shape.pvFill = &cf;
  usStatus = CreateImage(hab, hwndObject, piis, &shape, &steps, ppbmi);
  free(ptt->ausColorMap);
  free(ptt->ausCurve);
  ptt->ausColorMap = ptt->ausCurve = nullptr;
  if (usStatus != TIFF_OK) return usStatus;
  PBITMAPINFO2 pbmi = *ppbmi;

  TIFFSTRIP ts{};
  ts.hab = hab;
  ts.hwndObject = hwndObject;
  ts.hps = piis->hps;
  ts.pbmi = pbmi;
  ts.pds = pds;
  ts.cx = ptt->ulWidth;
  ts.cbRow = sh.cbRow;
  ts.cbStride = sh.cbStride;
  ts.cBitsPerPel = sh.cBitsPerPel;
  ts.usPredictor = ptt->usPredictor;
  ts.usCompression = ptt->usCompression;
  ts.ulT4Options = ptt->ulT4Options;
  ts.fSampleRows = sh.fSampleRows;
  ts.cSamples = ptt->usSamplesPerPixel;
  ts.cColorSamples = sh.cColorSamples;
  ts.cBitsPerSample = ptt->usBitsPerSample;
  ts.fBigEndian = ptt->fBigEndian;
  ts.usAlpha = sh.usAlpha;
  ts.pbJPEGTables = ptt->pbJPEGTables;
  ts.cbJPEGTables = ptt->cbJPEGTables;
  ts.fJPEGYCbCr = ptt->usPhotometric == PHOTOMETRIC_YCBCR;
  ts.fInvertGrey = ptt->usPhotometric == PHOTOMETRIC_WHITE_IS_ZERO && sh.cBitCount == 24;
  ts.abBackground[0] = (BYTE)((ULONG)piis->lBackgroundRGB >> 16);
  ts.abBackground[1] = (BYTE)((ULONG)piis->lBackgroundRGB >> 8);
  ts.abBackground[2] = (BYTE)piis->lBackgroundRGB;
  if (ptt->fTiled)
    usStatus = decode_tiles(ptt, sh.cBitCount, &ts);
  else if (ptt->usPlanarConfig == PLANAR_SEPARATE)
    usStatus = decode_planes(ptt, &ts);
  else
    usStatus = decode_strips(ptt, &ts);
  if (usStatus == TIFF_BAD_COMPRESSION) return usStatus;
  append_type(piis, compression_piece(ptt));
  if (ptt->fTiled)
    append_type(piis, " Tiled");
  else if (ptt->cStrips > 1 && ptt->usPlanarConfig == PLANAR_CHUNKY)
    append_type(piis, " MS");
  if (ptt->usPlanarConfig == PLANAR_SEPARATE) append_type(piis, " Planar");
  if (has_further_image(pds, ptt)) append_type(piis, " (1/M)");
  return usStatus;
}

}  // namespace

USHORT LoadTIFFFile(HWND hwndObject, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  DECSTREAM ds;
  if (!OpenStream(&ds, piis->szFileName)) return TIFF_CANT_OPEN;

  TIFFTAGS tt;
  init_tags(&tt);
  const TIFFORDER* pto = nullptr;
  PBITMAPINFO2 pbmi = nullptr;
  USHORT usStatus = read_header(&ds, &pto, piis, &tt);
  if (usStatus == TIFF_OK) usStatus = read_directory(&ds, pto, &tt);
  if (usStatus == TIFF_OK) usStatus = build_image(hab, hwndObject, &ds, &tt, piis, &pbmi);
  free(pbmi);
  free_tags(&tt);
  CloseStream(&ds);

  if (usStatus != TIFF_OK && usStatus != TIFF_BAD_DATA && usStatus != TIFF_PREMATURE_EOF) return usStatus;
  piis->cb = sizeof(IMAGEINFO);
  piis->cx = tt.ulWidth;
  piis->cy = tt.ulLength;
  piis->cBitCount = (USHORT)(tt.usSamplesPerPixel * tt.usBitsPerSample);
  // The file's bits a pixel, as the label shows them, whatever bitmap they
  // were made; 32 bits and more have as many colours as the field holds (0
  // would read "0 colours" on the label).
  piis->ulColors = piis->cBitCount > 31 ? 0xFFFFFFFFu : 1UL << piis->cBitCount;
  piis->cPlanes = 1;
  return TIFF_OK;
}
