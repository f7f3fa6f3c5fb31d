// JPEG strips and tiles (Compression 7, the TIFF Technical Note 2 form):
// each strip or tile is a JPEG datastream of its own, usually without the
// quantisation and Huffman tables, which the JPEGTables tag then holds as a
// datastream of tables only.  libjpeg reads the tables once a strip and the
// strip's data from the file as far as it goes; it gives RGB from YCbCr
// (Photometric 6) and RGB (2) data, and grey.  Data that libjpeg refuses,
// or that ends before the strip's rows do, is bad data.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "decoders/tiff/tiff.h"

namespace {

struct JPEGROWS {
  struct jpeg_decompress_struct cinfo;
  struct jpeg_error_mgr jerr;
  struct jpeg_source_mgr src;
  jmp_buf jmpTarget;
  PDECSTREAM pds;
  BOOL fEnded;  // the file ended inside the data
  BYTE abIn[4096];
};

void error_exit(j_common_ptr pcinfo) {
  JPEGROWS* pj = reinterpret_cast<JPEGROWS*>(pcinfo->client_data);
  longjmp(pj->jmpTarget, 1);
}

void output_message(j_common_ptr) {}  // the library's messages reach no one

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr pcinfo) {
  JPEGROWS* pj = reinterpret_cast<JPEGROWS*>(pcinfo->client_data);
  ULONG cb = ReadStreamAvail(pj->pds, pj->abIn, sizeof pj->abIn);
  if (cb == 0) {
    // The end of the file: an EOI marker ends the data, as libjpeg expects.
    pj->fEnded = TRUE;
    pj->abIn[0] = 0xFF;
    pj->abIn[1] = JPEG_EOI;
    cb = 2;
  }
  pj->src.next_input_byte = pj->abIn;
  pj->src.bytes_in_buffer = cb;
  return TRUE;
}

void skip_input_data(j_decompress_ptr pcinfo, long cb) {
  JPEGROWS* pj = reinterpret_cast<JPEGROWS*>(pcinfo->client_data);
  while (cb > 0) {
    if (pj->src.bytes_in_buffer == 0) fill_input_buffer(pcinfo);
    size_t cbStep = (size_t)cb < pj->src.bytes_in_buffer ? (size_t)cb : pj->src.bytes_in_buffer;
    pj->src.next_input_byte += cbStep;
    pj->src.bytes_in_buffer -= cbStep;
    cb -= (long)cbStep;
    if (pj->fEnded) break;
  }
}

USHORT read_jpeg_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pv) {
  JPEGROWS* pj = static_cast<JPEGROWS*>(pv);
  if (setjmp(pj->jmpTarget)) return TIFF_BAD_DATA;
  if (pj->cinfo.output_scanline >= pj->cinfo.output_height) return TIFF_BAD_DATA;
  JSAMPROW row = pbRow;
  if (jpeg_read_scanlines(&pj->cinfo, &row, 1) != 1 || pj->fEnded) return TIFF_BAD_DATA;
  FINISH_STRIP_ROW(pts, pbRow);
  return TIFF_OK;
}

// Reads the header of the strip's datastream, after the tables; FALSE when
// it is no image of the strip's width and samples.
BOOL start_strip(JPEGROWS* pj, PTIFFSTRIP pts) {
  j_decompress_ptr pcinfo = &pj->cinfo;
  if (pts->pbJPEGTables) {
    jpeg_mem_src(pcinfo, pts->pbJPEGTables, pts->cbJPEGTables);
    if (jpeg_read_header(pcinfo, FALSE) != JPEG_HEADER_TABLES_ONLY) return FALSE;
  }
  pj->src.init_source = init_source;
  pj->src.fill_input_buffer = fill_input_buffer;
  pj->src.skip_input_data = skip_input_data;
  pj->src.resync_to_restart = jpeg_resync_to_restart;
  pj->src.term_source = term_source;
  pj->src.bytes_in_buffer = 0;
  pj->src.next_input_byte = nullptr;
  pcinfo->src = &pj->src;
  if (jpeg_read_header(pcinfo, TRUE) != JPEG_HEADER_OK) return FALSE;
  int cComponents = pts->cBitsPerPel == 24 ? 3 : 1;
  if (pcinfo->num_components != cComponents || pcinfo->image_width != pts->cx || pcinfo->data_precision != 8)
    return FALSE;
  if (cComponents == 3) {
    pcinfo->jpeg_color_space = pts->fJPEGYCbCr ? JCS_YCbCr : JCS_RGB;
    pcinfo->out_color_space = JCS_RGB;
  } else {
    pcinfo->jpeg_color_space = JCS_GRAYSCALE;
    pcinfo->out_color_space = JCS_GRAYSCALE;
  }
  return jpeg_start_decompress(pcinfo);
}

}  // namespace

USHORT JPEGRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  JPEGROWS* pj = (JPEGROWS*)calloc(1, sizeof(JPEGROWS));
  if (!pj) return TIFF_NOMEM_STRIP;
  pj->pds = pts->pds;
  pj->cinfo.err = jpeg_std_error(&pj->jerr);
  pj->jerr.error_exit = error_exit;
  pj->jerr.output_message = output_message;
  USHORT usStatus = TIFF_BAD_DATA;
  if (!setjmp(pj->jmpTarget)) {
    jpeg_create_decompress(&pj->cinfo);
    pj->cinfo.client_data = pj;
    if (start_strip(pj, pts)) usStatus = pfnRows(pts, read_jpeg_row, pj, pv);
  }
  jpeg_destroy_decompress(&pj->cinfo);
  free(pj);
  return usStatus;
}

USHORT DecodeJPEGStrip(PTIFFSTRIP pts, PLONG plRowPos) { return JPEGRows(pts, BandedRows, plRowPos); }
