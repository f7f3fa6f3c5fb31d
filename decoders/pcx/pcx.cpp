// The PCX decoder: ZSoft PCX images of header versions 2 to 5, raw or
// run-length encoded, with 1, 2, 4 or 8 bits in one plane, 1 bit in 2, 3 or 4
// planes, or 8 bits in 3 planes, turned into a memory bitmap under the decoder
// contract of decoders/decoder.h.  Rows reach the bitmap through the band
// writer in bands of at most DECODER_MAX_BAND_BYTES with a stop poll before
// each band.  Scan lines come
// from pcx_scanline.cpp, which also owns the rule for bytes past the end of the
// file.  Releasing the handles left in IMAGEINFO is the work thread's job.
#include "decoders/common/image.h"
#include "decoders/pcx/pcx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoders/common/stream.h"
#include "decoders/pcx/pcx_scanline.h"

namespace {

constexpr ULONG PCX_HEADER_BYTES = 128;
constexpr BYTE PCX_MANUFACTURER = 10;
constexpr ULONG PCX_MAP256_BYTES = 769;  // marker and 256 x (red, green, blue), at the end
constexpr BYTE PCX_MAP256_MARKER = 12;
// Writers pad a plane's line to an even or a 4-byte count; a bytes-per-line
// further beyond what the width needs than this cannot be a real file, and
// reading it would make a small file cost work out of all proportion to its
// bitmap.
constexpr ULONG PCX_MAX_LINE_SLACK = 256;

struct PCXHEADER {
  BYTE bManufacturer;
  BYTE bVersion;
  BYTE bEncoding;
  BYTE bBitsPerPixel;
  USHORT xMin;
  USHORT yMin;
  USHORT xMax;
  USHORT yMax;
  BYTE abMap[48];  // 16 x (red, green, blue)
  BYTE bPlanes;
  USHORT cbPlaneLine;
};

// How a decoded scan line becomes a bitmap row.
enum PCXROWS { ROWS_COPY, ROWS_WIDEN, ROWS_COMBINE, ROWS_INTERLEAVE };

struct PCXFORMAT {
  BYTE bPlanes;
  BYTE bBits;
  USHORT cBitCount;  // of the bitmap
  PCXROWS rows;
};

const PCXFORMAT aFormats[] = {
    {1, 1, 1, ROWS_COPY},    {1, 2, 4, ROWS_WIDEN},   {1, 4, 4, ROWS_COPY},    {1, 8, 8, ROWS_COPY},
    {2, 1, 4, ROWS_COMBINE}, {3, 1, 4, ROWS_COMBINE}, {4, 1, 4, ROWS_COMBINE}, {3, 8, 24, ROWS_INTERLEAVE},
};

// The EGA colours that versions 3 and 4 stand for instead of a header map.
const BYTE abDefaultMap[48] = {
    0,  0,  0,  0,   0,   170, 0,   170, 0,   0,   170, 170, 170, 0,   0,   170, 0,   170, 170, 85,  0,   170, 170, 170,
    85, 85, 85, 85,  85,  255, 85,  255, 85,  85,  255, 255, 255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255,
};

// Everything one call holds, so that each return releases the same things.
struct PCXLOAD {
  HAB hab;
  HWND hwndObject;
  PIMAGEINFO piis;
  DECSTREAM ds;
  PCXHEADER hdr;
  const PCXFORMAT* pfmt;
  ULONG cx;
  ULONG cy;
  ULONG cColors;  // entries of the source's colour table; 0 for true colour
  PBITMAPINFO2 pbmi;
  BYTE* pbLine;
  PCXREADER* prdr;
  BOOL fPastEnd;  // a whole band was read past the end of the file
};

BOOL read_header(PDECSTREAM pds, PCXHEADER* phdr) {
  BYTE ab[PCX_HEADER_BYTES];
  if (!ReadStream(pds, ab, sizeof ab)) return FALSE;
  phdr->bManufacturer = ab[0];
  phdr->bVersion = ab[1];
  phdr->bEncoding = ab[2];
  phdr->bBitsPerPixel = ab[3];
  phdr->xMin = GetU16LE(ab + 4);
  phdr->yMin = GetU16LE(ab + 6);
  phdr->xMax = GetU16LE(ab + 8);
  phdr->yMax = GetU16LE(ab + 10);
  memcpy(phdr->abMap, ab + 16, sizeof phdr->abMap);
  phdr->bPlanes = ab[65];
  phdr->cbPlaneLine = GetU16LE(ab + 66);
  return TRUE;
}

const PCXFORMAT* find_format(BYTE bPlanes, BYTE bBits) {
  for (const PCXFORMAT& fmt : aFormats)
    if (fmt.bPlanes == bPlanes && fmt.bBits == bBits) return &fmt;
  return nullptr;
}

// Checks the header and builds the type text, e.g. "PCX V5 8B 1Pl RLE".
USHORT check_header(PCXLOAD* pl) {
  PCXHEADER& hdr = pl->hdr;
  PIMAGEINFO piis = pl->piis;
  if (hdr.bManufacturer != PCX_MANUFACTURER) return PCX_ERR_NOT_PCX;
  snprintf(piis->szType, sizeof piis->szType, "PCX");
  pl->pfmt = find_format(hdr.bPlanes, hdr.bBitsPerPixel);
  if (hdr.bVersion < 2 || hdr.bVersion > 5 || !pl->pfmt) return PCX_ERR_VERSION;
  size_t cch = strlen(piis->szType);
  snprintf(piis->szType + cch, sizeof piis->szType - cch, " V%u %uB %uPl", hdr.bVersion, hdr.bBitsPerPixel,
           hdr.bPlanes);
  if (hdr.bEncoding == 1) {
    cch = strlen(piis->szType);
    snprintf(piis->szType + cch, sizeof piis->szType - cch, " RLE");
  } else if (hdr.bEncoding != 0) {
    return PCX_ERR_COMPRESSION;
  }

  // A window whose corners are swapped, or a plane line too short to hold the
  // width, would send the row builders outside the line buffer.
  if (hdr.xMax < hdr.xMin || hdr.yMax < hdr.yMin) return PCX_ERR_DATA;
  pl->cx = (ULONG)hdr.xMax - hdr.xMin + 1;
  pl->cy = (ULONG)hdr.yMax - hdr.yMin + 1;
  ULONG cbNeeded = (pl->cx * hdr.bBitsPerPixel + 7) / 8;
  if (hdr.cbPlaneLine < cbNeeded || hdr.cbPlaneLine > cbNeeded + PCX_MAX_LINE_SLACK) return PCX_ERR_DATA;
  ULONG t = (ULONG)hdr.bPlanes * hdr.bBitsPerPixel;
  pl->cColors = t <= 8 ? 1u << t : 0;
  return PCX_OK;
}

// The 256-colour map at the end of the file, read without losing the place
// in the image data.
USHORT read_map256(PCXLOAD* pl, PRGB2 argb) {
  PDECSTREAM pds = &pl->ds;
  ULONG ulPos = TellStream(pds);
  BYTE ab[PCX_MAP256_BYTES];
  if (pds->cbFile < PCX_MAP256_BYTES || !SeekStream(pds, pds->cbFile - PCX_MAP256_BYTES) ||
      !ReadStream(pds, ab, sizeof ab) || ab[0] != PCX_MAP256_MARKER) {
    SeekStream(pds, ulPos);
    return PCX_ERR_NO_PALETTE;
  }
  for (ULONG i = 0; i < 256; ++i) {
    argb[i].bRed = ab[1 + 3 * i];
    argb[i].bGreen = ab[2 + 3 * i];
    argb[i].bBlue = ab[3 + 3 * i];
  }
  return SeekStream(pds, ulPos) ? PCX_OK : PCX_ERR_NO_PALETTE;
}

// The colour table: black and white for monochrome files, the header's map
// (or the default one) for 4 to 16 colours, the map at the end of the file for
// 256 colours.
USHORT fill_colors(void* pv, PRGB2 argb, PULONG pcColors) {
  PCXLOAD* pl = static_cast<PCXLOAD*>(pv);
  *pcColors = pl->cColors;
  ULONG n = pl->cColors;
  if (n == 2) {
    // Monochrome files are black and white whatever their header map says.
    argb[1].bRed = argb[1].bGreen = argb[1].bBlue = 255;
  } else if (n >= 4 && n <= 16) {
    BYTE bVersion = pl->hdr.bVersion;
    const BYTE* pbMap = (bVersion == 2 || bVersion == 5) ? pl->hdr.abMap : abDefaultMap;
    for (ULONG i = 0; i < n; ++i) {
      argb[i].bRed = pbMap[3 * i];
      argb[i].bGreen = pbMap[3 * i + 1];
      argb[i].bBlue = pbMap[3 * i + 2];
    }
  } else if (n == 256) {
    return read_map256(pl, argb);
  }
  return PCX_OK;
}

// Device context, presentation space, colour table, palette and bitmap, each
// handle stored in IMAGEINFO the moment it exists.
USHORT create_bitmap(PCXLOAD* pl) {
  static const IMAGESTEPS steps = {PCX_ERR_DC,     PCX_ERR_PS,         PCX_ERR_MEM_INFO, PCX_ERR_PALETTE,
                                   PCX_ERR_BITMAP, PCX_ERR_SET_BITMAP, FALSE,            "PCXBMP GpiCreatePalette"};
  IMAGESHAPE shape{};
  shape.cx = pl->cx;
  shape.cy = pl->cy;
  shape.cBitCount = pl->pfmt->cBitCount;
  shape.pfnFillColors = fill_colors;
  shape.pvFill = pl;
  return CreateImage(pl->hab, pl->hwndObject, pl->piis, &shape, &steps, &pl->pbmi);
}

inline void put_nibble(BYTE* pbRow, ULONG x, BYTE bValue) {
  pbRow[x >> 1] |= (x & 1) ? bValue : (BYTE)(bValue << 4);
}

// One decoded scan line (planes x bytes-per-line bytes) into one bitmap row of
// cbStride bytes.  The header check guarantees that every plane line holds
// the whole width.
void build_row(const PCXLOAD* pl, const BYTE* pbLine, BYTE* pbRow, ULONG cbStride) {
  ULONG cbPlane = pl->hdr.cbPlaneLine;
  ULONG cx = pl->cx;
  memset(pbRow, 0, cbStride);
  switch (pl->pfmt->rows) {
    case ROWS_COPY:
      memcpy(pbRow, pbLine, cbPlane < cbStride ? cbPlane : cbStride);
      break;
    case ROWS_WIDEN:
      for (ULONG x = 0; x < cx; ++x) put_nibble(pbRow, x, (BYTE)((pbLine[x >> 2] >> (6 - 2 * (x & 3))) & 3));
      break;
    case ROWS_COMBINE:
      for (ULONG x = 0; x < cx; ++x) {
        BYTE bMask = (BYTE)(0x80 >> (x & 7));
        BYTE bValue = 0;
        for (ULONG k = 0; k < pl->hdr.bPlanes; ++k)
          if (pbLine[k * cbPlane + (x >> 3)] & bMask) bValue |= (BYTE)(1 << k);
        put_nibble(pbRow, x, bValue);
      }
      break;
    case ROWS_INTERLEAVE:
      for (ULONG x = 0; x < cx; ++x) {
        pbRow[3 * x] = pbLine[2 * cbPlane + x];
        pbRow[3 * x + 1] = pbLine[cbPlane + x];
        pbRow[3 * x + 2] = pbLine[x];
      }
      break;
  }
}

// One band of scan lines, top first, into the band writer's rows.  Once a
// whole band was read past the end of the file, its rows are all alike and
// so is every row after it: the band is set again as it is, so that a
// header claiming a huge image costs no work beyond its bitmap.
USHORT fill_band(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  PCXLOAD* pl = static_cast<PCXLOAD*>(pv);
  if (pl->fPastEnd) return PCX_OK;
  pl->fPastEnd = PCXReaderAtEnd(pl->prdr);
  ULONG cbLine = (ULONG)pl->hdr.bPlanes * pl->hdr.cbPlaneLine;
  for (ULONG i = 0; i < *pcRows; ++i) {
    ReadPCXScanLine(pl->prdr, pl->pbLine, cbLine);
    build_row(pl, pl->pbLine, QueryBandRow(pbw, i), pbw->cbStride);
  }
  return PCX_OK;
}

USHORT decode_rows(PCXLOAD* pl) {
  static const BANDSTEPS steps = {PCX_STOPPED, PCX_ERR_SET_BITS, PCX_ERR_MEM_BAND, BANDS_TOP_FIRST, BANDS_POLL_EACH};
  ULONG cbStride = ((pl->cx * pl->pfmt->cBitCount + 31) / 32) * 4;
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, &steps, pl->hab, pl->hwndObject, pl->piis->hps, pl->pbmi, cbStride, pl->cy, 0,
                              (LONG)pl->cy - 1);
  pl->pbLine = (BYTE*)malloc((size_t)pl->hdr.bPlanes * pl->hdr.cbPlaneLine);
  pl->prdr = (PCXREADER*)malloc(sizeof(PCXREADER));
  if (usStatus == PCX_OK && (!pl->pbLine || !pl->prdr)) usStatus = PCX_ERR_MEM_BAND;
  if (usStatus == PCX_OK) {
    InitPCXReader(pl->prdr, &pl->ds, pl->hdr.bEncoding == 1);
    usStatus = WriteBands(&bw, fill_band, pl);
  }
  CloseBands(&bw);
  return usStatus;
}

USHORT load_pcx(PCXLOAD* pl) {
  PIMAGEINFO piis = pl->piis;
  if (!OpenStream(&pl->ds, piis->szFileName)) return PCX_ERR_OPEN;
  // A file too short to hold the header cannot be told from another format.
  if (!read_header(&pl->ds, &pl->hdr)) return PCX_ERR_NOT_PCX;
  USHORT usStatus = check_header(pl);
  if (usStatus == PCX_OK) usStatus = create_bitmap(pl);
  if (usStatus == PCX_OK) usStatus = decode_rows(pl);
  if (usStatus != PCX_OK) return usStatus;

  piis->cb = sizeof(IMAGEINFO);
  piis->cx = pl->cx;
  piis->cy = pl->cy;
  piis->ulColors = pl->cColors ? pl->cColors : 1u << 24;
  piis->cBitCount = pl->hdr.bBitsPerPixel;
  piis->cPlanes = pl->hdr.bPlanes;
  return PCX_OK;
}

}  // namespace

USHORT LoadPCXFile(HWND hwndObject, PIMAGEINFO piis) {
  PCXLOAD load;
  memset(&load, 0, sizeof load);
  load.hab = WinQueryAnchorBlock(hwndObject);
  load.hwndObject = hwndObject;
  load.piis = piis;
  USHORT usStatus = load_pcx(&load);
  free(load.pbLine);
  free(load.prdr);
  free(load.pbmi);
  CloseStream(&load.ds);
  return usStatus;
}
