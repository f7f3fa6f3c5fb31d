// The PNG decoder: LoadPNGFile turns a PNG file (grey, grey with alpha,
// palette, RGB, RGB with alpha; any bit depth; interlaced or not) into a
// memory bitmap of the image's size; LoadPNGStream does the same for a PNG
// image held inside a file of another format, read through that decoder's
// stream.
//
// Decompression, filtering, de-interlacing and the sample transforms are
// libpng's: 16-bit samples are scaled to 8 bits, samples of fewer than 8
// bits widened to a byte, grey made RGB, transparency (tRNS) made an alpha
// channel.  This file composes alpha on the slide background itself (the
// plain blend of the samples as stored, no gamma), builds the bitmap (8-bit
// indexed with the palette for palette images, 24-bit otherwise) and hands
// the rows to the band writer upright, a band at a time, polling for a stop
// request between bands.
//
// The library reports fatal errors through its error function, which must
// not return; ours longjmps back into decode_with_library, the one function
// that arms the jump.  No frame between that function and the library holds
// a C++ object with a destructor: everything the call acquires lives in the
// plain PNGLOAD record, which LoadPNGFile releases on every path.
#include "decoders/png/png_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "decoders/common/image.h"
#include "decoders/common/stream.h"

namespace {

// Everything one call acquires, so that every exit can release it.
typedef struct _PNGLOAD {
  HAB hab;
  HWND hwndObject;
  PIMAGEINFO piis;
  DECFILE file;
  PDECSTREAM pdsSource;   // reads come from this stream instead of the file
  jmp_buf jmpTarget;
  png_structp png;
  png_infop info;
  BOOL fTooLarge;         // the library refused a side beyond PNG_MAX_SIDE
  PBITMAPINFO2 pbmi;      // bitmap description: header, then the colour table
  PBYTE pbImage;          // interlaced: the whole image as the library gives it
  PBYTE pbRow;            // not interlaced: one row as the library gives it
  BANDWRITER bw;          // the bitmap's rows, a band at a time
  ULONG cbStride;         // bytes of one bitmap scan line
  ULONG cbLibraryRow;     // bytes of one row as the library gives it
  BOOL fIndexed;          // an 8-bit indexed bitmap with the image's palette
  BOOL fAlpha;            // the library's rows are RGBA, to compose
  BYTE abBackground[3];   // the slide background, red, green, blue
  RGB2 argbPalette[256];  // the palette, composed on the background
  ULONG cPalette;
  CHAR szType[32];
  // Result fields.
  ULONG cx;
  ULONG cy;
  USHORT cBitCount;
} PNGLOAD;

// The library's reads from a stream: bytes the stream does not hold end the
// decode as a fatal error (a cut file), as they do when read from the file.
void read_from_stream(png_structp png, png_bytep pb, size_t cb) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(png_get_io_ptr(png));
  if (cb > 0xFFFFFFFFu || !ReadStream(pload->pdsSource, pb, (ULONG)cb)) png_error(png, "read past the end");
}

void png_error_exit(png_structp png, png_const_charp) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(png_get_error_ptr(png));
  longjmp(pload->jmpTarget, 1);
}

// Warnings (a bad CRC of an ancillary chunk, which is then dropped) do not
// stop decoding; the one of a side beyond the user limit precedes the error
// that refuses the header.
void png_warning_note(png_structp png, png_const_charp pszMessage) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(png_get_error_ptr(png));
  if (pszMessage && strstr(pszMessage, "exceeds user limit")) pload->fTooLarge = TRUE;
}

// "PNG", the colour type, the bit depth and the interlacing, as the label
// shows them: "PNG RGBA 8 Interlaced".
void build_type_text(PNGLOAD* pload, int iColorType, int iDepth, int iInterlace) {
  PCSZ pszKind = "?";
  switch (iColorType) {
    case PNG_COLOR_TYPE_GRAY: pszKind = "Gray"; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: pszKind = "Gray+Alpha"; break;
    case PNG_COLOR_TYPE_PALETTE: pszKind = "Palette"; break;
    case PNG_COLOR_TYPE_RGB: pszKind = "RGB"; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: pszKind = "RGBA"; break;
  }
  snprintf(pload->szType, sizeof pload->szType, "PNG %s %d%s", pszKind, iDepth,
           iInterlace == PNG_INTERLACE_NONE ? "" : " Interlaced");
}

BYTE compose(BYTE bValue, BYTE bAlpha, BYTE bBackground) {
  return (BYTE)(((unsigned)bValue * bAlpha + (unsigned)bBackground * (255u - bAlpha) + 127u) / 255u);
}

// Transforms by the colour type: palette images stay indexed (a byte per
// pel) with their transparency composed into the palette; every other image
// comes as RGB, or RGBA where it has alpha or a transparent colour.
void choose_transforms(PNGLOAD* pload) {
  png_structp png = pload->png;
  png_infop info = pload->info;
  int iColorType = png_get_color_type(png, info);
  int iDepth = png_get_bit_depth(png, info);
  if (iDepth == 16) png_set_scale_16(png);
  if (iColorType == PNG_COLOR_TYPE_PALETTE) {
    pload->fIndexed = TRUE;
    if (iDepth < 8) png_set_packing(png);
    png_colorp pPalette = nullptr;
    int cPalette = 0;
    png_get_PLTE(png, info, &pPalette, &cPalette);
    png_bytep pbAlpha = nullptr;
    int cAlpha = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &pbAlpha, &cAlpha, nullptr);
    if (cPalette > 256) cPalette = 256;
    for (int i = 0; i < cPalette; ++i) {
      BYTE bAlpha = i < cAlpha ? pbAlpha[i] : 255;
      pload->argbPalette[i].bRed = compose(pPalette[i].red, bAlpha, pload->abBackground[0]);
      pload->argbPalette[i].bGreen = compose(pPalette[i].green, bAlpha, pload->abBackground[1]);
      pload->argbPalette[i].bBlue = compose(pPalette[i].blue, bAlpha, pload->abBackground[2]);
    }
    pload->cPalette = (ULONG)cPalette;
    return;
  }
  if (iColorType == PNG_COLOR_TYPE_GRAY && iDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (iColorType == PNG_COLOR_TYPE_GRAY || iColorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
}

// The bitmap's colour table: the palette for indexed images.
USHORT fill_colors(void* pv, PRGB2 argb, PULONG pcColors) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(pv);
  memcpy(argb, pload->argbPalette, pload->cPalette * sizeof(RGB2));
  *pcColors = pload->cPalette;
  return PNG_OK;
}

USHORT create_image(PNGLOAD* pload) {
  static const IMAGESTEPS steps = {PNG_ERR_DC,     PNG_ERR_PS,         PNG_ERR_INFO_MEMORY, PNG_ERR_PALETTE,
                                   PNG_ERR_BITMAP, PNG_ERR_SET_BITMAP, TRUE,                nullptr};
  IMAGESHAPE shape{};
  shape.cx = pload->cx;
  shape.cy = pload->cy;
  shape.cBitCount = pload->fIndexed ? 8 : 24;
  shape.pfnFillColors = fill_colors;
  shape.pvFill = pload;
  return CreateImage(pload->hab, pload->hwndObject, pload->piis, &shape, &steps, &pload->pbmi);
}

// One row as the library gives it into one bitmap scan line: indices as
// they are, RGB(A) as blue, green, red with alpha composed.
void convert_row(const PNGLOAD* pload, const BYTE* pbFrom, PBYTE pbTo) {
  if (pload->fIndexed) {
    memcpy(pbTo, pbFrom, pload->cx);
    return;
  }
  const BYTE* bg = pload->abBackground;
  for (ULONG x = 0; x < pload->cx; ++x, pbTo += 3) {
    if (pload->fAlpha) {
      BYTE bAlpha = pbFrom[3];
      pbTo[0] = compose(pbFrom[2], bAlpha, bg[2]);
      pbTo[1] = compose(pbFrom[1], bAlpha, bg[1]);
      pbTo[2] = compose(pbFrom[0], bAlpha, bg[0]);
      pbFrom += 4;
    } else {
      pbTo[0] = pbFrom[2];
      pbTo[1] = pbFrom[1];
      pbTo[2] = pbFrom[0];
      pbFrom += 3;
    }
  }
}

// One band of the image's rows, top first: read from the library (or,
// interlaced, taken from the whole image read before) and converted into
// the band writer's rows.
USHORT fill_band(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(pv);
  for (ULONG i = 0; i < *pcRows; ++i) {
    const BYTE* pbFrom;
    if (pload->pbImage) {
      pbFrom = pload->pbImage + (size_t)(pbw->cRowsDone + i) * pload->cbLibraryRow;
    } else {
      png_read_row(pload->png, pload->pbRow, nullptr);
      pbFrom = pload->pbRow;
    }
    convert_row(pload, pbFrom, QueryBandRow(pbw, i));
  }
  return PNG_OK;
}

// An interlaced image comes whole: each pass of the library revisits every
// row.  Polls for a stop between the passes' bands of rows.
USHORT read_interlaced(PNGLOAD* pload, int cPasses) {
  pload->pbImage = static_cast<PBYTE>(malloc((size_t)pload->cbLibraryRow * pload->cy));
  if (!pload->pbImage) return PNG_ERR_ROW_MEMORY;
  const ULONG cBand = QueryBandRows(pload->cbLibraryRow, pload->cy);
  for (int iPass = 0; iPass < cPasses; ++iPass) {
    for (ULONG y = 0; y < pload->cy; ++y) {
      if (y % cBand == 0 && StopRequested(pload->hab, pload->hwndObject)) return PNG_STOP;
      png_read_row(pload->png, pload->pbImage + (size_t)y * pload->cbLibraryRow, nullptr);
    }
  }
  return PNG_OK;
}

// The one function that arms the jump target: every library call of the
// decode runs below it.  A fatal library error comes back here as the nonzero
// result of setjmp and ends the decode with PNG_ERR_DATA (or
// PNG_ERR_TOO_LARGE for a side beyond the limit); the caller releases what
// was acquired.  Holds nothing that needs destroying.
USHORT decode_with_library(PNGLOAD* pload) {
  if (setjmp(pload->jmpTarget)) return pload->fTooLarge ? PNG_ERR_TOO_LARGE : PNG_ERR_DATA;

  png_structp png = pload->png;
  png_set_user_limits(png, PNG_MAX_SIDE, PNG_MAX_SIDE);
  png_set_chunk_malloc_max(png, PNG_MAX_CHUNK_MEMORY);
  // Ancillary chunks other than the transparency are not used: they are
  // passed over unread, so that one claiming a huge length (a suggested
  // palette of 1.6 GB in a file of 150 bytes) costs nothing.
  static const png_byte abKeep[] = {'t', 'R', 'N', 'S', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, abKeep, 1);
  if (pload->pdsSource)
    png_set_read_fn(png, pload, read_from_stream);
  else
    png_init_io(png, pload->file.pf);
  png_set_sig_bytes(png, 8);
  png_read_info(png, pload->info);

  png_uint_32 cx = 0, cy = 0;
  int iDepth = 0, iColorType = 0, iInterlace = 0;
  png_get_IHDR(png, pload->info, &cx, &cy, &iDepth, &iColorType, &iInterlace, nullptr, nullptr);
  if ((unsigned long long)cx * cy > PNG_MAX_PELS) return PNG_ERR_TOO_LARGE;
  pload->cx = cx;
  pload->cy = cy;
  build_type_text(pload, iColorType, iDepth, iInterlace);
  // The image's own colours, as other decoders count them: its bits per pel
  // at 8 bits a sample at most, alpha not counted.
  int cSamples = iColorType == PNG_COLOR_TYPE_PALETTE ? 1 : (iColorType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
  pload->cBitCount = (USHORT)(cSamples * (iDepth > 8 ? 8 : iDepth));

  choose_transforms(pload);
  int cPasses = png_set_interlace_handling(png);
  png_read_update_info(png, pload->info);
  pload->fAlpha = !pload->fIndexed && png_get_channels(png, pload->info) == 4;
  pload->cbLibraryRow = (ULONG)png_get_rowbytes(png, pload->info);

  USHORT usStatus = create_image(pload);
  if (usStatus) return usStatus;
  static const BANDSTEPS steps = {PNG_STOP, PNG_ERR_SET_BITS, PNG_ERR_ROW_MEMORY, BANDS_TOP_FIRST, BANDS_POLL_EACH};
  pload->cbStride = ((ULONG)pload->cx * (pload->fIndexed ? 8 : 24) + 31) / 32 * 4;
  usStatus = OpenBands(&pload->bw, &steps, pload->hab, pload->hwndObject, pload->piis->hps, pload->pbmi,
                       pload->cbStride, pload->cy, 0, (LONG)pload->cy - 1);
  if (usStatus) return usStatus;
  if (cPasses > 1) {
    usStatus = read_interlaced(pload, cPasses);
    if (usStatus) return usStatus;
  } else {
    pload->pbRow = static_cast<PBYTE>(malloc(pload->cbLibraryRow));
    if (!pload->pbRow) return PNG_ERR_ROW_MEMORY;
  }
  usStatus = WriteBands(&pload->bw, fill_band, pload);
  if (usStatus) return usStatus;
  png_read_end(png, nullptr);
  return PNG_OK;
}

// Releases whatever the call still holds, on every path.
void release_load(PNGLOAD* pload) {
  free(pload->pbImage);
  pload->pbImage = nullptr;
  free(pload->pbRow);
  pload->pbRow = nullptr;
  CloseBands(&pload->bw);
  free(pload->pbmi);
  pload->pbmi = nullptr;
  if (pload->png) png_destroy_read_struct(&pload->png, pload->info ? &pload->info : nullptr, nullptr);
  pload->png = nullptr;
  pload->info = nullptr;
  CloseBufferedFile(&pload->file);
}

// The decode of either source: the file piis names, or pds at its position.
USHORT load_png(HWND hwndObject, PIMAGEINFO piis, PDECSTREAM pds, LONG lBackgroundRGB) {
  PNGLOAD* pload = static_cast<PNGLOAD*>(calloc(1, sizeof(PNGLOAD)));
  if (!pload) return PNG_ERR_INFO_MEMORY;
  pload->hab = WinQueryAnchorBlock(hwndObject);
  pload->hwndObject = hwndObject;
  pload->piis = piis;
  pload->pdsSource = pds;
  pload->abBackground[0] = (BYTE)((ULONG)lBackgroundRGB >> 16);
  pload->abBackground[1] = (BYTE)((ULONG)lBackgroundRGB >> 8);
  pload->abBackground[2] = (BYTE)lBackgroundRGB;

  USHORT usStatus = PNG_OK;
  BYTE abSignature[8];
  if (pds) {
    if (!ReadStream(pds, abSignature, sizeof abSignature) || png_sig_cmp(abSignature, 0, sizeof abSignature) != 0)
      usStatus = PNG_ERR_NOT_PNG;
  } else {
    switch (OpenBufferedFile(&pload->file, piis->szFileName)) {
      case DECFILE_NOT_OPENED:
        usStatus = PNG_ERR_OPEN;
        break;
      case DECFILE_NO_BUFFER:
        usStatus = PNG_ERR_INFO_MEMORY;
        break;
      default:
        if (fread(abSignature, 1, sizeof abSignature, pload->file.pf) != sizeof abSignature ||
            png_sig_cmp(abSignature, 0, sizeof abSignature) != 0)
          usStatus = PNG_ERR_NOT_PNG;
    }
  }
  if (!usStatus) {
    pload->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, pload, png_error_exit, png_warning_note);
    if (pload->png) pload->info = png_create_info_struct(pload->png);
    usStatus = pload->png && pload->info ? decode_with_library(pload) : PNG_ERR_INFO_MEMORY;
  }
  release_load(pload);
  if (!usStatus) {
    piis->cb = sizeof(IMAGEINFO);
    piis->cx = pload->cx;
    piis->cy = pload->cy;
    piis->cBitCount = pload->cBitCount;
    piis->cPlanes = 1;
    piis->ulColors = 1UL << pload->cBitCount;
    piis->usStatus = PNG_OK;
    memcpy(piis->szType, pload->szType, sizeof piis->szType);
  }
  free(pload);
  return usStatus;
}

}  // namespace

USHORT LoadPNGFile(HWND hwndObject, PIMAGEINFO piis) {
  return load_png(hwndObject, piis, nullptr, piis->lBackgroundRGB);
}

USHORT LoadPNGStream(HWND hwndObject, PIMAGEINFO piis, PDECSTREAM pds, LONG lBackgroundRGB) {
  return load_png(hwndObject, piis, pds, lBackgroundRGB);
}
