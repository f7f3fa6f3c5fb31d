// The GIF decoder: LoadGIFFile reads the first image of a GIF 87a or 89a file,
// optionally behind a MacBinary header, into a bitmap of the image's own size
// (1, 4 or 8 bits per pel, the colour table of the image or of the file),
// one row at a time, polling for a stop request after every row.  The file's
// structure (header, colour tables, extensions, image descriptor, data
// sub-blocks) is read here; the codes are turned into pixel indices by the
// shared LZW core (decoders/lzw).  Later images, the logical screen's size
// and position, and every extension other than the graphic control
// extension's transparency are ignored.
//
// Off-standard files that are accepted on purpose, in one place:
//   - a MacBinary header of 128 bytes, or of 256 when it announces a secondary
//     header, before the GIF data;
//   - minimum code sizes up to 9 (GIF89a stops at 8); codes above 255 then
//     give their low 8 bits as the pixel index;
//   - a transparent index outside the colour table (nothing is replaced);
//   - bytes between blocks that introduce no block (skipped);
//   - image data that ends, or whose file ends, before the End code: the rows
//     decoded so far stand; so do the rows decoded before a code the table
//     cannot explain;
//   - an encoder that goes on sending codes with a full code table instead of
//     a Clear code (the deferred clear of GIF89a).
#include <cstdlib>
#include <cstring>

#include "decoders/common/image.h"
#include "decoders/common/stream.h"
#include "decoders/decoder.h"
#include "decoders/gif/gif_status.h"
#include "decoders/lzw/lzw.h"

namespace {

constexpr BYTE GIF_IMAGE = 0x2C;      // ','
constexpr BYTE GIF_EXTENSION = 0x21;  // '!'
constexpr BYTE GIF_TRAILER = 0x3B;    // ';'
constexpr BYTE GIF_GRAPHIC_CONTROL = 0xF9;

constexpr ULONG MACBINARY_HEADER = 128;

// What the reading of the file gathers for the bitmap and the rows.
struct GIFREAD {
  DECSTREAM ds;
  BOOL fMacBinary;
  CHAR szVersion[4];
  BYTE* pbColors;  // cColors entries of red, green, blue
  ULONG cColors;   // 2^(s+1)
  USHORT cBits;    // s + 1
  BOOL fTransparent;
  BYTE bTransparent;
  BOOL fInterlaced;
  ULONG cx;
  ULONG cy;
  USHORT usMinCodeSize;
  ULONG cbBlockLeft;  // bytes left in the current data sub-block
  BOOL fDataEnd;      // the block terminator or the end of the file was met
};

// The MacBinary test: bytes 0, 74 and 82 zero and a name length of 1 to 63.
// The GIF data follows the header, or a second 128 bytes when the header
// announces a secondary header and is of the second form.  These fields are
// only ever compared with 0, so their byte order does not matter.
void skip_macbinary(GIFREAD* pgr) {
  BYTE ab[MACBINARY_HEADER];
  if (ReadStreamAvail(&pgr->ds, ab, sizeof ab) == sizeof ab && ab[0] == 0 && ab[74] == 0 && ab[82] == 0 &&
      ab[1] >= 1 && ab[1] <= 63) {
    pgr->fMacBinary = TRUE;
    BOOL fSecondForm = GetU16LE(ab + 124) != 0 || GetU32LE(ab + 116) != 0;
    if (GetU16LE(ab + 120) != 0 && fSecondForm) SkipStream(&pgr->ds, MACBINARY_HEADER);
  } else {
    SeekStream(&pgr->ds, 0);
  }
}

// Reads a colour table of 2^(s+1) entries in place of the one held.
USHORT read_color_table(GIFREAD* pgr, BYTE bPacked) {
  std::free(pgr->pbColors);
  pgr->cBits = (USHORT)((bPacked & 0x07) + 1);
  pgr->cColors = 1u << pgr->cBits;
  pgr->pbColors = static_cast<BYTE*>(std::calloc(pgr->cColors, 3));
  if (!pgr->pbColors) return GIF_NO_MEMORY_COLORS;
  return ReadStream(&pgr->ds, pgr->pbColors, pgr->cColors * 3) ? GIF_OK : GIF_PREMATURE_EOF;
}

// Skips data sub-blocks up to the terminator or the end of the file.
void skip_sub_blocks(GIFREAD* pgr) {
  BYTE bLength;
  while (ReadU8(&pgr->ds, &bLength) && bLength != 0)
    if (!SkipStream(&pgr->ds, bLength)) return;
}

// After "!": the graphic control extension's transparency, or a skip.
// FALSE when the file ends inside the extension's fixed part.
BOOL read_extension(GIFREAD* pgr) {
  BYTE bLabel;
  if (!ReadU8(&pgr->ds, &bLabel)) return FALSE;
  if (bLabel != GIF_GRAPHIC_CONTROL) {
    skip_sub_blocks(pgr);
    return TRUE;
  }
  // Block size (4 in GIF89a), then packed byte, delay time and transparent
  // index.  A block declared longer is passed over by its size, one shorter
  // holds no transparent index; the sub-blocks after it up to the
  // terminator are skipped.
  BYTE bSize;
  BYTE ab[4] = {0, 0, 0, 0};
  if (!ReadU8(&pgr->ds, &bSize)) return FALSE;
  ULONG cbFixed = bSize < sizeof ab ? bSize : sizeof ab;
  if (!ReadStream(&pgr->ds, ab, cbFixed) || !SkipStream(&pgr->ds, bSize - cbFixed)) return FALSE;
  if (bSize >= sizeof ab) {
    pgr->fTransparent = (ab[0] & 0x01) != 0;
    pgr->bTransparent = ab[3];
  }
  skip_sub_blocks(pgr);
  return TRUE;
}

// After ",": the image descriptor, its colour table and the minimum code
// size; the stream is left at the first data sub-block.
USHORT read_image_header(GIFREAD* pgr, LONG lBackgroundRGB) {
  BYTE ab[9];
  if (!ReadStream(&pgr->ds, ab, sizeof ab)) return GIF_PREMATURE_EOF;
  pgr->cx = GetU16LE(ab + 4);
  pgr->cy = GetU16LE(ab + 6);
  pgr->fInterlaced = (ab[8] & 0x40) != 0;
  if (ab[8] & 0x80) {
    USHORT us = read_color_table(pgr, ab[8]);
    if (us != GIF_OK) return us;
  } else if (!pgr->pbColors) {
    return GIF_NO_COLOR_TABLE;
  }
  if (pgr->fTransparent && pgr->bTransparent < pgr->cColors) {
    // Transparent pels show the slide group's background.
    BYTE* pb = pgr->pbColors + 3 * pgr->bTransparent;
    pb[0] = (BYTE)(lBackgroundRGB >> 16);
    pb[1] = (BYTE)(lBackgroundRGB >> 8);
    pb[2] = (BYTE)lBackgroundRGB;
  }
  BYTE bCodeSize;
  if (!ReadU8(&pgr->ds, &bCodeSize)) return GIF_PREMATURE_EOF;
  if (bCodeSize < 2 || bCodeSize > 9) return GIF_BAD_CODE_SIZE;
  pgr->usMinCodeSize = bCodeSize;
  // An image without pels cannot become a bitmap.
  if (pgr->cx == 0 || pgr->cy == 0) return GIF_BAD_DATA;
  return GIF_OK;
}

// Reads from the start of the file to the first image's data.
USHORT read_to_image(GIFREAD* pgr, LONG lBackgroundRGB) {
  skip_macbinary(pgr);
  BYTE ab[13];
  ULONG cb = ReadStreamAvail(&pgr->ds, ab, sizeof ab);
  if (cb < 3 || std::memcmp(ab, "GIF", 3) != 0) return GIF_NOT_GIF;
  if (cb < 6 || (std::memcmp(ab + 3, "87a", 3) != 0 && std::memcmp(ab + 3, "89a", 3) != 0))
    return GIF_BAD_VERSION;
  std::memcpy(pgr->szVersion, ab + 3, 3);
  pgr->szVersion[3] = '\0';
  if (cb < sizeof ab) return GIF_PREMATURE_EOF;
  if (ab[10] & 0x80) {
    USHORT us = read_color_table(pgr, ab[10]);
    if (us != GIF_OK) return us;
  }
  for (;;) {
    BYTE bBlock;
    if (!ReadU8(&pgr->ds, &bBlock) || bBlock == GIF_TRAILER) return GIF_NO_IMAGE;
    if (bBlock == GIF_IMAGE) return read_image_header(pgr, lBackgroundRGB);
    if (bBlock == GIF_EXTENSION && !read_extension(pgr)) return GIF_NO_IMAGE;
  }
}

// The LZW core's byte source: the image's data sub-blocks, up to the block
// terminator or the end of the file.
ULONG read_data_blocks(void* pv, BYTE* pb, ULONG cbMax) {
  GIFREAD* pgr = static_cast<GIFREAD*>(pv);
  ULONG cb = 0;
  while (cb < cbMax && !pgr->fDataEnd) {
    if (pgr->cbBlockLeft == 0) {
      BYTE bLength;
      if (!ReadU8(&pgr->ds, &bLength) || bLength == 0) {
        pgr->fDataEnd = TRUE;
        break;
      }
      pgr->cbBlockLeft = bLength;
    }
    ULONG cbWant = cbMax - cb < pgr->cbBlockLeft ? cbMax - cb : pgr->cbBlockLeft;
    ULONG cbGot = ReadStreamAvail(&pgr->ds, pb + cb, cbWant);
    cb += cbGot;
    pgr->cbBlockLeft -= cbGot;
    if (cbGot < cbWant) pgr->fDataEnd = TRUE;
  }
  return cb;
}

// Packs one row of pixel indices into the bitmap's row format; indices wider
// than the bitmap's pels keep their low bits.
void pack_row(const BYTE* pbPixels, ULONG cx, USHORT cBitCount, BYTE* pbRow) {
  if (cBitCount == 8) {
    std::memcpy(pbRow, pbPixels, cx);
  } else if (cBitCount == 4) {
    for (ULONG x = 0; x < cx; ++x) {
      BYTE b = pbPixels[x] & 0x0F;
      if (x & 1)
        pbRow[x >> 1] |= b;
      else
        pbRow[x >> 1] = (BYTE)(b << 4);
    }
  } else {
    for (ULONG x = 0; x < cx; ++x) {
      BYTE b = (BYTE)((pbPixels[x] & 1) << (7 - (x & 7)));
      if (x & 7)
        pbRow[x >> 3] |= b;
      else
        pbRow[x >> 3] = b;
    }
  }
}

// The next row to write, in file order; FALSE after the last.  Interlaced
// images come in four passes: every 8th row from 0, every 8th from 4, every
// 4th from 2, every 2nd from 1; a pass that starts below the image is skipped.
BOOL next_row(ULONG* pulRow, int* piPass, ULONG cy, BOOL fInterlaced) {
  static const ULONG aulStart[4] = {0, 4, 2, 1};
  static const ULONG aulStep[4] = {8, 8, 4, 2};
  if (!fInterlaced) return ++*pulRow < cy;
  *pulRow += aulStep[*piPass];
  while (*pulRow >= cy) {
    if (++*piPass == 4) return FALSE;
    *pulRow = aulStart[*piPass];
  }
  return TRUE;
}

// The rows go to the bitmap through a band writer of one row, each at the
// scan line of its place in the image.
struct ROWSTAGE {
  BANDWRITER bw;
  BYTE* pbPixels;  // cx pixel indices
};

// Decodes and writes rows until the image is complete or the codes end.
USHORT write_rows(GIFREAD* pgr, ROWSTAGE* prs, PLZWDECODER pld) {
  ULONG ulRow = 0;
  int iPass = 0;
  PBYTE pbRow = QueryBandRow(&prs->bw, 0);
  for (;;) {
    ULONG cb = 0;
    USHORT usLzw = LzwDecode(pld, prs->pbPixels, pgr->cx, &cb);
    if (cb < pgr->cx) {
      // A row cut short is not written.
      return usLzw == LZW_BAD_CODE || usLzw == LZW_TABLE_FULL ? GIF_BAD_DATA : GIF_OK;
    }
    pack_row(prs->pbPixels, pgr->cx, prs->bw.pbmi->cBitCount, pbRow);
    USHORT us = PollBands(&prs->bw);
    if (us == GIF_OK) us = PutBandRow(&prs->bw, (LONG)(pgr->cy - 1 - ulRow), pbRow);
    if (us != GIF_OK) return us;
    if (!next_row(&ulRow, &iPass, pgr->cy, pgr->fInterlaced)) return GIF_ALL_ROWS;
  }
}

// The row stage: its buffers, the LZW core over the data sub-blocks, the rows.
USHORT decode_image(HAB hab, HWND hwndObject, HPS hps, PBITMAPINFO2 pbmi, GIFREAD* pgr) {
  static const BANDSTEPS steps = {GIF_STOPPED, GIF_SET_BITS_FAILED, GIF_NO_MEMORY_ROW, BANDS_TOP_FIRST,
                                  BANDS_POLL_NONE};
  ULONG cbRow = ((pgr->cx * pbmi->cBitCount + 31) / 32) * 4;
  ROWSTAGE rs{};
  USHORT us = OpenBands(&rs.bw, &steps, hab, hwndObject, hps, pbmi, cbRow, pgr->cy, 1, (LONG)pgr->cy - 1);
  rs.pbPixels = static_cast<BYTE*>(std::malloc(pgr->cx));
  if (us != GIF_OK || !rs.pbPixels) {
    CloseBands(&rs.bw);
    std::free(rs.pbPixels);
    return GIF_NO_MEMORY_ROW;
  }
  LZWDECODER ld;
  if (!LzwOpen(&ld)) {
    us = GIF_NO_MEMORY_TABLE;
  } else {
    const LZWPARAMS lp = {pgr->usMinCodeSize, FALSE, FALSE, TRUE};
    LzwBegin(&ld, &lp, read_data_blocks, pgr);
    us = write_rows(pgr, &rs, &ld);
  }
  LzwClose(&ld);
  CloseBands(&rs.bw);
  std::free(rs.pbPixels);
  return us;
}

// The image's bitmap: 1, 4 or 8 bits per pel, the image's colours first in
// the table and the rest black; a palette only for more than two colours.
USHORT make_bitmap(HAB hab, HWND hwndObject, PIMAGEINFO piis, const GIFREAD* pgr, PBITMAPINFO2* ppbmi) {
  static const IMAGESTEPS steps = {GIF_NO_DC,     GIF_NO_PS,     GIF_NO_MEMORY_INFO, GIF_NO_PALETTE,
                                   GIF_NO_BITMAP, GIF_SET_BITMAP_FAILED, FALSE,      nullptr};
  RGB2 argb[256] = {};
  ULONG cColors = pgr->cColors < 256 ? pgr->cColors : 256;
  for (ULONG i = 0; i < cColors; ++i) {
    argb[i].bRed = pgr->pbColors[3 * i];
    argb[i].bGreen = pgr->pbColors[3 * i + 1];
    argb[i].bBlue = pgr->pbColors[3 * i + 2];
  }
  IMAGESHAPE shape{};
  shape.cx = pgr->cx;
  shape.cy = pgr->cy;
  shape.cBitCount = pgr->cBits == 1 ? 1 : pgr->cBits <= 4 ? 4 : 8;
  shape.prgbColors = argb;
  shape.cColors = cColors;
  return CreateImage(hab, hwndObject, piis, &shape, &steps, ppbmi);
}

// "GIF", the version, "  I" when interlaced, "  TC" with a transparent
// colour, " (+ MacB)" behind a MacBinary header: 22 characters at most.
void make_type_text(const GIFREAD* pgr, CHAR szType[32]) {
  std::strcpy(szType, "GIF");
  std::strcat(szType, pgr->szVersion);
  if (pgr->fInterlaced) std::strcat(szType, "  I");
  if (pgr->fTransparent) std::strcat(szType, "  TC");
  if (pgr->fMacBinary) std::strcat(szType, " (+ MacB)");
}

}  // namespace

USHORT LoadGIFFile(HWND hwndObject, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  GIFREAD gr{};
  if (!OpenStream(&gr.ds, piis->szFileName)) return GIF_OPEN_FAILED;
  USHORT us = read_to_image(&gr, piis->lBackgroundRGB);
  PBITMAPINFO2 pbmi = nullptr;
  if (us == GIF_OK) us = make_bitmap(hab, hwndObject, piis, &gr, &pbmi);
  if (us == GIF_OK) {
    us = decode_image(hab, hwndObject, piis->hps, pbmi, &gr);
    // All rows, End, or codes the table cannot explain: the image stands.
    if (us == GIF_ALL_ROWS || us == GIF_BAD_DATA) us = GIF_OK;
  }
  std::free(gr.pbColors);
  std::free(pbmi);
  CloseStream(&gr.ds);
  if (us != GIF_OK) return us;

  piis->cb = sizeof(IMAGEINFO);
  piis->cx = gr.cx;
  piis->cy = gr.cy;
  piis->ulColors = gr.cColors;
  piis->cBitCount = gr.cBits;
  piis->cPlanes = 1;
  make_type_text(&gr, piis->szType);
  return GIF_OK;
}
