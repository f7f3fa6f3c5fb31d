// The JPEG decoder: LoadJPEGFile turns a JFIF (or other baseline, progressive
// or arithmetic-coded) JPEG file into a memory bitmap of the image's full size.
//
// All decoding is libjpeg's: entropy decoding, inverse DCT, upsampling,
// colour conversion and colour quantisation.  This file chooses the library's
// output settings from the display's colour depth and the slide image quality
// option, builds the bitmap and its colour table, hands the decoded rows to
// the band writer upright, one batch of rec_outbuf_height rows a band, and
// fills the result fields and the type text.
//
// CMYK and YCCK files (print and scanner workflows) come from the library
// as CMYK and are made 24-bit here (ConvertCMYKRow, jpeg_cmyk.h, which the
// TIFF decoder shares): each of red, green and blue is the
// complement of its ink times the complement of black, R = (255 - C) x
// (255 - K) / 255.  Files with an Adobe marker, which is what such files
// carry, hold the inks inverted (0 is full ink), so there R = C x K / 255.
// They give a 24-bit bitmap on every display; a palette display's view of
// it is made when it is drawn, as for any other true-colour slide.
//
// The library reports fatal errors through error_exit, which must not return;
// ours longjmps back into decode_with_library, the one function that arms the
// jump.  No frame between that function and the library holds a C++ object
// with a destructor, so the jump skips nothing that needs running: everything
// the call acquires lives in the plain JPEGLOAD record, which LoadJPEGFile
// releases on every path.
#include "decoders/common/image.h"
#include "decoders/jpeg/jpeg.h"
#include "decoders/jpeg/jpeg_cmyk.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "decoders/common/stream.h"

namespace {

// The error manager: the library's standard one, followed by our jump target.
typedef struct _JPEGERRMGR {
  struct jpeg_error_mgr pub;  // must come first: the library sees only this part
  jmp_buf jmpTarget;
  void (*pfnStdEmit)(j_common_ptr pcinfo, int msg_level);  // the standard emit_message
  BOOL fInputEnded;          // the file ended before the image data did
  JDIMENSION ulEndedMCURow;  // the iMCU row being read then
  int iEndedScan;            // and the scan, counted from 1
} JPEGERRMGR;

// The decoder's statuses for the band writer.
const BANDSTEPS kJpegBands = {JPEG_STOP, JPEG_ERR_SET_BITS, JPEG_ERR_ROW_MEMORY, BANDS_TOP_FIRST, BANDS_POLL_EACH};

// Everything one call acquires, so that every exit can release it.
typedef struct _JPEGLOAD {
  HAB hab;
  HWND hwndObject;
  PIMAGEINFO piis;
  DECFILE file;
  JPEGERRMGR jerr;
  struct jpeg_decompress_struct cinfo;
  struct jpeg_progress_mgr progress;
  BOOL fCreated;         // jpeg_create_decompress has been called
  PBITMAPINFO2 pbmi;     // bitmap description: header, then the colour table
  BANDWRITER bw;         // the bitmap's rows, one batch a band
  BANDWRITER bwRepeat;   // the rows repeated after a file that ended early
  JSAMPARRAY ppSamples;  // the library's row pointers for one batch
  JDIMENSION cLastRead;  // rows of the last batch read
  BOOL fRepeat;          // the rows left are the last one read, repeated
  PBYTE pbCmyk;          // CMYK files: one batch of the library's rows
  BOOL fCmyk;            // the library gives CMYK, made 24-bit here
  ULONG cbStride;        // bytes of one bitmap scan line
  CHAR szType[32];
  // Result fields, kept until the library's objects are gone.
  ULONG cx;
  ULONG cy;
  ULONG ulColors;
  USHORT cBitCount;
} JPEGLOAD;

// The fixed 16-colour map used on 4-bit displays, as red, green, blue.
const BYTE abFixedMap[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

// Library messages are formatted and dropped: neither warnings nor errors
// reach the user, and warnings (corrupt data the library can step over) do not
// stop decoding.
void jpeg_output_message(j_common_ptr pcinfo) {
  char szMessage[JMSG_LENGTH_MAX];
  (*pcinfo->err->format_message)(pcinfo, szMessage);
}

// Notes where the file ended early (the library then warns and goes on with
// no data) before the standard handling of the message.
void jpeg_emit_message(j_common_ptr pcinfo, int msg_level) {
  JPEGERRMGR* perr = reinterpret_cast<JPEGERRMGR*>(pcinfo->err);
  if (msg_level < 0 && pcinfo->err->msg_code == JWRN_JPEG_EOF && pcinfo->is_decompressor && !perr->fInputEnded) {
    perr->fInputEnded = TRUE;
    perr->ulEndedMCURow = reinterpret_cast<j_decompress_ptr>(pcinfo)->input_iMCU_row;
    perr->iEndedScan = reinterpret_cast<j_decompress_ptr>(pcinfo)->input_scan_number;
  }
  (*perr->pfnStdEmit)(pcinfo, msg_level);
}

void jpeg_error_exit(j_common_ptr pcinfo) {
  JPEGERRMGR* perr = reinterpret_cast<JPEGERRMGR*>(pcinfo->err);
  (*pcinfo->err->output_message)(pcinfo);
  longjmp(perr->jmpTarget, 1);
}

// Called by the library between its units of work; ends files with more scans
// than any real one has.
void jpeg_progress_monitor(j_common_ptr pcinfo) {
  if (!pcinfo->is_decompressor) return;
  auto pdinfo = reinterpret_cast<j_decompress_ptr>(pcinfo);
  if (pdinfo->input_scan_number > JPEG_MAX_SCANS) {
    pcinfo->err->msg_code = JERR_NOTIMPL;
    (*pcinfo->err->error_exit)(pcinfo);
  }
}

// "JFIF", " (Adobe)", the colour space and the entropy coding, as the label
// shows them.
void build_type_text(j_decompress_ptr pcinfo, CHAR szType[32]) {
  szType[0] = '\0';
  if (pcinfo->saw_JFIF_marker) strcat(szType, "JFIF");
  if (pcinfo->saw_Adobe_marker) strcat(szType, " (Adobe)");
  switch (pcinfo->jpeg_color_space) {
    case JCS_GRAYSCALE: strcat(szType, " Gray"); break;
    case JCS_RGB: strcat(szType, " RGB"); break;
    case JCS_YCbCr: strcat(szType, " YCbCr"); break;
    case JCS_CMYK: strcat(szType, " CMYK"); break;
    case JCS_YCCK: strcat(szType, " YCCK"); break;
    default: strcat(szType, " ?"); break;
  }
  strcat(szType, pcinfo->arith_code ? " Arith" : " Huff");
}

// The largest reduction on load (1/2, 1/4 or 1/8) that keeps each side at
// least its minimum, or the image's own side where that is smaller.
void choose_scale(j_decompress_ptr pcinfo, ULONG cxMinimum, ULONG cyMinimum) {
  pcinfo->scale_num = 1;
  pcinfo->scale_denom = 1;
  if (!cxMinimum || !cyMinimum) return;
  ULONG cxNeed = cxMinimum < pcinfo->image_width ? cxMinimum : pcinfo->image_width;
  ULONG cyNeed = cyMinimum < pcinfo->image_height ? cyMinimum : pcinfo->image_height;
  for (unsigned int uDenom = 8; uDenom > 1; uDenom /= 2) {
    ULONG cx = (pcinfo->image_width + uDenom - 1) / uDenom, cy = (pcinfo->image_height + uDenom - 1) / uDenom;
    if (cx >= cxNeed && cy >= cyNeed) {
      pcinfo->scale_denom = uDenom;
      return;
    }
  }
}

// Output colour space and quantisation by the file's colour space, the
// display's depth and the quality option.  The image is decoded at full size
// unless a minimum size asks for a reduction; slides are reduced further
// when they are drawn.
void choose_output_settings(JPEGLOAD* pload) {
  j_decompress_ptr pcinfo = &pload->cinfo;
  choose_scale(pcinfo, pload->piis->cxMinimum, pload->piis->cyMinimum);
  // A reduced decode is asked for speed: the fast transform, plain upsampling.
  if (pload->piis->cxMinimum && pload->piis->cyMinimum) {
    pcinfo->dct_method = JDCT_IFAST;
    pcinfo->do_fancy_upsampling = FALSE;
  }
  if (pcinfo->jpeg_color_space == JCS_GRAYSCALE) {
    pcinfo->out_color_space = JCS_GRAYSCALE;
    pcinfo->quantize_colors = FALSE;
    return;
  }
  if (pcinfo->jpeg_color_space == JCS_CMYK || pcinfo->jpeg_color_space == JCS_YCCK) {
    pcinfo->out_color_space = JCS_CMYK;
    pcinfo->quantize_colors = FALSE;
    pload->fCmyk = TRUE;
    return;
  }
  // 24-bit rows come out of the library as the bitmap stores them: blue,
  // green, red.  The quantizer takes only RGB.
  pcinfo->out_color_space = pload->piis->usDisplayBitCount == 4 || pload->piis->usDisplayBitCount == 8
                                ? JCS_RGB
                                : JCS_EXT_BGR;
  switch (pload->piis->usDisplayBitCount) {
    case 4: {
      pcinfo->quantize_colors = TRUE;
      pcinfo->desired_number_of_colors = 16;
      JSAMPARRAY ppMap = (*pcinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(pcinfo), JPOOL_IMAGE, 16, 3);
      for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) ppMap[c][i] = abFixedMap[i][c];
      pcinfo->colormap = ppMap;
      pcinfo->actual_number_of_colors = 16;
      break;
    }
    case 8:
      pcinfo->quantize_colors = TRUE;
      pcinfo->desired_number_of_colors = 256;
      break;
    default:
      pcinfo->quantize_colors = FALSE;
      return;
  }
  BOOL fHigh = pload->piis->fHighQuality;
  pcinfo->two_pass_quantize = fHigh ? TRUE : FALSE;
  pcinfo->dither_mode = fHigh ? JDITHER_FS : JDITHER_NONE;
  pcinfo->dct_method = fHigh ? JDCT_ISLOW : JDCT_IFAST;
  pcinfo->do_fancy_upsampling = fHigh ? TRUE : FALSE;
}

// The colour table: a grey ramp for grey images, the quantizer's colours for
// 8-bit colour output; none for 24 bits.
USHORT fill_colors(void* pv, PRGB2 argb, PULONG pcColors) {
  j_decompress_ptr pcinfo = &static_cast<JPEGLOAD*>(pv)->cinfo;
  *pcColors = 0;
  if (pcinfo->out_color_space == JCS_GRAYSCALE) {
    for (int i = 0; i < 256; ++i) argb[i].bRed = argb[i].bGreen = argb[i].bBlue = (BYTE)i;
    *pcColors = 256;
  } else if (pcinfo->quantize_colors) {
    int cColors = pcinfo->actual_number_of_colors;
    if (cColors > 256) cColors = 256;
    for (int i = 0; i < cColors; ++i) {
      argb[i].bRed = pcinfo->colormap[0][i];
      argb[i].bGreen = pcinfo->colormap[1][i];
      argb[i].bBlue = pcinfo->colormap[2][i];
    }
    *pcColors = (ULONG)cColors;
  }
  return JPEG_OK;
}

// The device context and presentation space of the output size, the bitmap
// description, the palette (the null one for two colours or fewer) and the
// bitmap; each handle goes to IMAGEINFO at once.
USHORT create_image(JPEGLOAD* pload) {
  static const IMAGESTEPS steps = {JPEG_ERR_DC,     JPEG_ERR_PS,         JPEG_ERR_INFO_MEMORY, JPEG_ERR_PALETTE,
                                   JPEG_ERR_BITMAP, JPEG_ERR_SET_BITMAP, TRUE,                 nullptr};
  j_decompress_ptr pcinfo = &pload->cinfo;
  IMAGESHAPE shape{};
  shape.cx = pcinfo->output_width;
  shape.cy = pcinfo->output_height;
  shape.cBitCount = pload->fCmyk ? 24 : (USHORT)(pcinfo->output_components * pcinfo->data_precision);
  shape.pfnFillColors = fill_colors;
  shape.pvFill = pload;
  return CreateImage(pload->hab, pload->hwndObject, pload->piis, &shape, &steps, &pload->pbmi);
}

// Steps from the started decompression to a bitmap ready for rows.
USHORT prepare_bitmap(JPEGLOAD* pload) {
  USHORT usStatus = create_image(pload);
  if (usStatus) return usStatus;
  j_decompress_ptr pcinfo = &pload->cinfo;
  ULONG cBitsPerPel = pload->fCmyk ? 24 : (ULONG)pcinfo->output_components * (ULONG)pcinfo->data_precision;
  ULONG cBits = (ULONG)pcinfo->output_width * cBitsPerPel;
  pload->cbStride = (cBits + 31) / 32 * 4;
  usStatus = OpenBands(&pload->bw, &kJpegBands, pload->hab, pload->hwndObject, pload->piis->hps, pload->pbmi,
                       pload->cbStride, pcinfo->output_height, (ULONG)pcinfo->rec_outbuf_height,
                       (LONG)pcinfo->output_height - 1);
  if (usStatus) return usStatus;
  if (pload->fCmyk) {
    pload->pbCmyk = static_cast<PBYTE>(malloc((size_t)pcinfo->output_width * 4 * (size_t)pcinfo->rec_outbuf_height));
    if (!pload->pbCmyk) return JPEG_ERR_ROW_MEMORY;
  }
  return JPEG_OK;
}

// A file that ends inside its image data leaves the library to make the
// remaining rows from no data: every block after the end has no
// coefficients, so the rows come out alike some way below the iMCU row being
// read when the end was met.  That way is: the blocks the entropy decoder
// still holds bits for (at most 64 bits ahead, one bit or more a block),
// then one iMCU row for the block rows that still held data, one for
// upsampling that blends with them and two for the block smoothing of
// progressive files.  Returns the first output row from which the rows are
// copied from the one above instead of being made by the library, or the
// image's height when every row is made.  A file of several scans
// (progressive) is read whole before the first row; the same holds for it
// when the file ended in its first scan, but after that the rows below the
// end still have what the earlier scans gave them.
JDIMENSION first_repeated_row(JPEGLOAD* pload) {
  j_decompress_ptr pcinfo = &pload->cinfo;
  if (!pload->jerr.fInputEnded || (pload->jerr.iEndedScan > 1 && jpeg_has_multiple_scans(pcinfo)))
    return pcinfo->output_height;
  unsigned long long ullBlocksPerRow = (unsigned long long)pcinfo->MCUs_per_row * (unsigned long long)pcinfo->blocks_in_MCU;
  if (ullBlocksPerRow == 0) ullBlocksPerRow = 1;
  unsigned long long ullMCURows = pload->jerr.ulEndedMCURow + 64 / ullBlocksPerRow + 1 + 4;
  unsigned long long ullRow = ullMCURows * (unsigned long long)(pcinfo->max_v_samp_factor * DCTSIZE);
  return ullRow < pcinfo->output_height ? (JDIMENSION)ullRow : pcinfo->output_height;
}

// Sets every bitmap row left to the last row read, a band at a time.
USHORT repeat_last_row(JPEGLOAD* pload) {
  const BANDWRITER* pbw = &pload->bw;
  const BYTE* pbLast = QueryBandRow(pbw, pload->cLastRead - 1);
  USHORT usStatus = OpenBands(&pload->bwRepeat, &kJpegBands, pload->hab, pload->hwndObject, pload->piis->hps,
                              pload->pbmi, pload->cbStride, pbw->cRowsLeft, 0, pbw->lNextScan);
  if (usStatus) return usStatus;
  for (ULONG i = 0; i < pload->bwRepeat.cBandRows; ++i)
    memcpy(QueryBandRow(&pload->bwRepeat, i), pbLast, pload->cbStride);
  return WriteBands(&pload->bwRepeat, nullptr, nullptr);
}

// One batch of rec_outbuf_height rows (fewer at the end), read by the
// library straight into the band, in the bitmap's byte order.  Where the
// rows from here on would be made from no data, none are read: the rows
// left are the last one repeated.
USHORT fill_batch(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  JPEGLOAD* pload = static_cast<JPEGLOAD*>(pv);
  j_decompress_ptr pcinfo = &pload->cinfo;
  if (pcinfo->output_scanline > 0 && pcinfo->output_scanline >= first_repeated_row(pload)) {
    pload->fRepeat = TRUE;
    *pcRows = 0;
    return JPEG_OK;
  }
  JDIMENSION cRead = jpeg_read_scanlines(pcinfo, pload->ppSamples, (JDIMENSION)pbw->cBandRows);
  // A stdio source never suspends; no progress would loop for ever.
  if (cRead == 0) return JPEG_ERR_DATA;
  if (pload->fCmyk)
    for (JDIMENSION j = 0; j < cRead; ++j)
      ConvertCMYKRow(pload->ppSamples[j], QueryBandRow(pbw, j), pcinfo->output_width, pcinfo->saw_Adobe_marker);
  pload->cLastRead = cRead;
  *pcRows = cRead;
  return JPEG_OK;
}

// Reads the image in batches of rec_outbuf_height rows, each set with one
// GpiSetBitmapBits call, upright.  *pfAllRead tells whether the library
// made every row.
USHORT copy_scanlines(JPEGLOAD* pload, JSAMPARRAY ppSamples, BOOL* pfAllRead) {
  j_decompress_ptr pcinfo = &pload->cinfo;
  const JDIMENSION cBatch = (JDIMENSION)pcinfo->rec_outbuf_height;
  const size_t cbCmykRow = (size_t)pcinfo->output_width * 4;
  for (JDIMENSION j = 0; j < cBatch; ++j)
    ppSamples[j] = pload->fCmyk ? pload->pbCmyk + j * cbCmykRow : QueryBandRow(&pload->bw, j);
  pload->ppSamples = ppSamples;
  USHORT usStatus = WriteBands(&pload->bw, fill_batch, pload);
  *pfAllRead = !pload->fRepeat;
  if (usStatus == JPEG_OK && pload->fRepeat) usStatus = repeat_last_row(pload);
  return usStatus;
}

// The rows' buffers and the bitmap description, freed as soon as the rows
// are set (and again, harmlessly, on every path).
void free_row_buffers(JPEGLOAD* pload) {
  CloseBands(&pload->bw);
  CloseBands(&pload->bwRepeat);
  free(pload->pbCmyk);
  pload->pbCmyk = nullptr;
  free(pload->pbmi);
  pload->pbmi = nullptr;
}

// The one function that arms the jump target: every library call of the
// decode runs below it.  A fatal library error comes back here as the nonzero
// result of setjmp and ends the decode with JPEG_ERR_DATA; the caller releases
// what was acquired.  Holds nothing that needs destroying.
USHORT decode_with_library(JPEGLOAD* pload) {
  j_decompress_ptr pcinfo = &pload->cinfo;
  if (setjmp(pload->jerr.jmpTarget)) return JPEG_ERR_DATA;

  pload->fCreated = TRUE;
  jpeg_create_decompress(pcinfo);
  pcinfo->mem->max_memory_to_use = JPEG_MAX_LIBRARY_MEMORY;
  pload->progress.progress_monitor = jpeg_progress_monitor;
  pcinfo->progress = &pload->progress;
  jpeg_stdio_src(pcinfo, pload->file.pf);
  jpeg_read_header(pcinfo, TRUE);
  build_type_text(pcinfo, pload->szType);
  choose_output_settings(pload);
  jpeg_start_decompress(pcinfo);

  USHORT usStatus = prepare_bitmap(pload);
  if (usStatus) return usStatus;
  JSAMPARRAY ppSamples = static_cast<JSAMPARRAY>((*pcinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(pcinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * (size_t)pcinfo->rec_outbuf_height));
  BOOL fAllRead;
  usStatus = copy_scanlines(pload, ppSamples, &fAllRead);
  if (usStatus) return usStatus;

  free_row_buffers(pload);
  pload->cx = pcinfo->image_width;
  pload->cy = pcinfo->image_height;
  int cBits = pload->fCmyk ? 24 : pcinfo->num_components * pcinfo->data_precision;
  pload->cBitCount = (USHORT)cBits;
  pload->ulColors = cBits < 32 ? 1UL << cBits : 0;
  // Rows the library did not make leave it short of its end; destroying the
  // object (in release_load) is all it needs then.
  if (fAllRead) jpeg_finish_decompress(pcinfo);
  return JPEG_OK;
}

// Releases whatever the call still holds, on every path.
void release_load(JPEGLOAD* pload) {
  free_row_buffers(pload);
  if (pload->fCreated) {
    jpeg_destroy_decompress(&pload->cinfo);
    pload->fCreated = FALSE;
  }
  CloseBufferedFile(&pload->file);
}

}  // namespace

USHORT LoadJPEGFile(HWND hwndObject, PIMAGEINFO piis) {
  JPEGLOAD load;
  memset(&load, 0, sizeof load);
  load.hab = WinQueryAnchorBlock(hwndObject);
  load.hwndObject = hwndObject;
  load.piis = piis;

  switch (OpenBufferedFile(&load.file, piis->szFileName)) {
    case DECFILE_NOT_OPENED:
      return JPEG_ERR_OPEN;
    case DECFILE_NO_BUFFER:
      return JPEG_ERR_INFO_MEMORY;
  }

  load.cinfo.err = jpeg_std_error(&load.jerr.pub);
  load.jerr.pub.error_exit = jpeg_error_exit;
  load.jerr.pub.output_message = jpeg_output_message;
  load.jerr.pfnStdEmit = load.jerr.pub.emit_message;
  load.jerr.pub.emit_message = jpeg_emit_message;

  USHORT usStatus = decode_with_library(&load);
  release_load(&load);
  if (usStatus) return usStatus;

  piis->cb = sizeof(IMAGEINFO);
  piis->cx = load.cx;
  piis->cy = load.cy;
  piis->cBitCount = load.cBitCount;
  piis->cPlanes = 1;
  piis->ulColors = load.ulColors;
  piis->usStatus = JPEG_OK;
  memcpy(piis->szType, load.szType, sizeof piis->szType);
  return JPEG_OK;
}
