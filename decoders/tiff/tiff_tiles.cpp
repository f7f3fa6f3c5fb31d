// Tiled images (TIFF 6.0 section 15): the image is cut into tiles of
// TileWidth x TileLength pels, stored left to right and then top to bottom,
// each coded on its own like a strip of TileLength rows of TileWidth pels;
// the tiles at the right and bottom edges reach past the image and their
// pels outside it are decoded and dropped.
//
// One band holds one row of tiles: each tile's rows are decoded into a row
// buffer of the tile's width, turned into the bitmap's form and copied to
// their place in the band's rows, and the band is set once all its tiles are
// in.  A tile stops being decoded at the image's bottom edge.
#include <cstdlib>
#include <cstring>

#include "decoders/tiff/tiff.h"

namespace {

struct TILEBAND {
  PTIFFSTRIP pts;
  const TIFFTILES* ptl;
  PFNTIFFCODEC pfnCodec;
  PBYTE pbTileRow;    // one row of a tile, in file form and then the bitmap's
  PBYTE pbPixels;     // separate planes: a tile's rows as whole pixels
  ULONG cbPixelRow;
  ULONG iTileRow;     // the row of tiles of the next band
  USHORT usFault;     // the first tile's fault (bad data, data cut short)
  // The tile being decoded.
  PBANDWRITER pbw;
  ULONG x0;           // its first pel in the image
  ULONG cPels;        // its pels inside the image
  ULONG cRows;        // its rows inside the image
};

// Pels x0 to x0 + cPels - 1 of the image row from the tile row's first
// cPels: whole bytes when the tile starts on a byte, else pel by pel.
void place_pels(PBYTE pbImage, const BYTE* pbTile, ULONG x0, ULONG cPels, USHORT cBitCount) {
  unsigned long long ullBit = (unsigned long long)x0 * cBitCount;
  if (ullBit % 8 == 0) {
    memcpy(pbImage + ullBit / 8, pbTile, (size_t)(((unsigned long long)cPels * cBitCount + 7) / 8));
    return;
  }
  // 1 and 4 bits a pel only: 8 and 24 start on a byte always.
  const unsigned uMask = (1u << cBitCount) - 1;
  for (ULONG i = 0; i < cPels; ++i) {
    unsigned long long ullFrom = (unsigned long long)i * cBitCount;
    unsigned long long ullTo = ullBit + ullFrom;
    unsigned uFromShift = 8 - (unsigned)(ullFrom % 8) - cBitCount;
    unsigned uToShift = 8 - (unsigned)(ullTo % 8) - cBitCount;
    unsigned uPel = (pbTile[ullFrom / 8] >> uFromShift) & uMask;
    PBYTE pb = pbImage + ullTo / 8;
    *pb = (BYTE)((*pb & ~(uMask << uToShift)) | uPel << uToShift);
  }
}

USHORT tile_rows(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv) {
  TILEBAND* ptb = static_cast<TILEBAND*>(pv);
  for (ULONG i = 0; i < ptb->cRows; ++i) {
    USHORT usStatus = pfnRow(pts, ptb->pbTileRow, pvState);
    if (usStatus != TIFF_OK) return usStatus;
    place_pels(QueryBandRow(ptb->pbw, i), ptb->pbTileRow, ptb->x0, ptb->cPels, ptb->ptl->cBitCount);
  }
  return TIFF_OK;
}

unsigned long long tiles_per_plane(const TIFFTILES* ptl, ULONG cAcross) {
  return (unsigned long long)cAcross * (((unsigned long long)ptl->cyImage + ptl->cyTile - 1) / ptl->cyTile);
}

// A tile of separate planes: each plane's tile into whole pixels, which are
// then finished and placed row by row.
USHORT planar_tile(TILEBAND* ptb, unsigned long long ullTile, ULONG cAcross) {
  PTIFFSTRIP pts = ptb->pts;
  const TIFFTILES* ptl = ptb->ptl;
  unsigned long long ullPerPlane = tiles_per_plane(ptl, cAcross);
  TIFFPLANEPIECE pp = {ptl->aulOffsets, ptl->cTiles, (ULONG)ullPerPlane, (ULONG)ullTile,
                       ptb->pbPixels, ptb->cbPixelRow, ptb->pbTileRow, ptb->cRows};
  USHORT usStatus = DecodePlanes(pts, ptb->pfnCodec, &pp);
  if (usStatus != TIFF_OK && usStatus != TIFF_BAD_DATA && usStatus != TIFF_PREMATURE_EOF) return usStatus;
  for (ULONG i = 0; i < ptb->cRows; ++i) {
    PBYTE pbRow = ptb->pbPixels + (size_t)i * ptb->cbPixelRow;
    FinishStripRow(pts, pbRow);
    place_pels(QueryBandRow(ptb->pbw, i), pbRow, ptb->x0, ptb->cPels, ptl->cBitCount);
  }
  return usStatus;
}

// The band of one row of tiles.
USHORT fill_tile_band(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  TILEBAND* ptb = static_cast<TILEBAND*>(pv);
  const TIFFTILES* ptl = ptb->ptl;
  PTIFFSTRIP pts = ptb->pts;
  for (ULONG i = 0; i < *pcRows; ++i) memset(QueryBandRow(pbw, i), 0, pts->cbStride);
  ULONG cAcross = (ULONG)(((unsigned long long)ptl->cxImage + ptl->cxTile - 1) / ptl->cxTile);
  ptb->pbw = pbw;
  ptb->cRows = *pcRows;
  for (ULONG iAcross = 0; iAcross < cAcross; ++iAcross) {
    unsigned long long ullTile = (unsigned long long)ptb->iTileRow * cAcross + iAcross;
    if (ullTile >= ptl->cTiles) break;  // the table ends: the rest stays empty
    if (ptl->fPlanar && ullTile >= tiles_per_plane(ptl, cAcross)) break;
    // A row of tall tiles is a long band: a stop is seen between its tiles.
    USHORT usStop = iAcross > 0 ? PollBands(pbw) : TIFF_OK;
    if (usStop != TIFF_OK) return usStop;
    ptb->x0 = iAcross * ptl->cxTile;
    ptb->cPels = ptl->cxImage - ptb->x0 < ptl->cxTile ? ptl->cxImage - ptb->x0 : ptl->cxTile;
    USHORT usStatus = TIFF_BAD_DATA;  // a tile that lies past the file's end
    if (ptl->fPlanar) {
      usStatus = planar_tile(ptb, ullTile, cAcross);
    } else if (SeekStream(pts->pds, ptl->aulOffsets[ullTile])) {
      pts->cRows = ptb->cRows;
      pts->ulBytePos = 0;
      usStatus = ptb->pfnCodec(pts, tile_rows, ptb);
    }
    if (usStatus == TIFF_BAD_DATA || usStatus == TIFF_PREMATURE_EOF) {
      if (ptb->usFault == TIFF_OK) ptb->usFault = usStatus;
    } else if (usStatus != TIFF_OK) {
      return usStatus;
    }
  }
  ++ptb->iTileRow;
  return TIFF_OK;
}

}  // namespace

USHORT DecodeTiles(PTIFFSTRIP pts, const TIFFTILES* ptl, PFNTIFFCODEC pfnCodec) {
  static const BANDSTEPS steps = {TIFF_STOPPED, TIFF_NO_SET_BITS, TIFF_NOMEM_STRIP, BANDS_TOP_FIRST, BANDS_POLL_EACH};
  pts->cx = ptl->cxTile;
  unsigned long long ullRow = ((unsigned long long)ptl->cxTile * pts->cBitsPerPel + 7) / 8;
  unsigned long long ullBitmapRow = ((unsigned long long)ptl->cxTile * ptl->cBitCount + 7) / 8;
  // Room for the row as decoded and as widened or unpacked (FinishFileRow).
  unsigned long long ullBuffer = 2 * ullRow;
  if (ullBuffer < ptl->cxTile) ullBuffer = ptl->cxTile;
  if (ullBuffer < ullBitmapRow) ullBuffer = ullBitmapRow;
  if (ullBuffer + 8 > 0x7FFFFFFFull) return TIFF_NOMEM_STRIP;
  pts->cbRow = (ULONG)ullRow;
  TILEBAND tb{};
  tb.pts = pts;
  tb.ptl = ptl;
  tb.pfnCodec = pfnCodec;
  tb.pbTileRow = (PBYTE)calloc((size_t)ullBuffer + 8, 1);
  if (!tb.pbTileRow) return TIFF_NOMEM_STRIP;
  ULONG cBandRows = ptl->cyTile < ptl->cyImage ? ptl->cyTile : ptl->cyImage;
  if (ptl->fPlanar) {
    // The pixel rows of a whole tile; their bytes are cbRow (ullRow).
    tb.cbPixelRow = (ULONG)ullRow;
    unsigned long long ullPixels = ullRow * cBandRows;
    tb.pbPixels = ullPixels + 8 > 0x7FFFFFFFull ? nullptr : (PBYTE)calloc((size_t)ullPixels + 8, 1);
    if (!tb.pbPixels) {
      free(tb.pbTileRow);
      return TIFF_NOMEM_STRIP;
    }
  }
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, &steps, pts->hab, pts->hwndObject, pts->hps, pts->pbmi, pts->cbStride,
                              ptl->cyImage, cBandRows, (LONG)ptl->cyImage - 1);
  if (usStatus == TIFF_OK) {
    usStatus = WriteBands(&bw, fill_tile_band, &tb);
    CloseBands(&bw);
  }
  free(tb.pbTileRow);
  free(tb.pbPixels);
  return usStatus != TIFF_OK ? usStatus : tb.usFault;
}
