/*
 * Runs a decoder on one file and copies what a test may ask about into a DecodedImage before the
 * handles go. DecodeFile opens the host, fills the image record from the options and runs the
 * decoder, then reads palette and bitmap while their handles are still live; only after that does
 * it release the image and close the host. The comparison functions work on the copied header and
 * bytes alone, so they need no host.
 */
#include "support/decode_harness.h"

#include "support/decode_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gpi/diagnostics.h"

namespace {

void read_out_bitmap(DecodedImage& out) {
  IMAGEINFO& iis = out.iis;
  out.bmih.cbFix = sizeof(BITMAPINFOHEADER2);
  if (!GpiQueryBitmapInfoHeader(iis.hbm, &out.bmih)) return;
  ULONG cx = out.bmih.cx, cy = out.bmih.cy;
  if (out.bmih.cBitCount <= 8) {
    ULONG n = 1u << out.bmih.cBitCount;
    // argbColor runs on past the end of the structure, so the buffer is longer by n entries for
    // the table that the query fills in.
    std::vector<BYTE> info(sizeof(BITMAPINFO2) + n * sizeof(RGB2));
    auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = cx;
    pbmi->cy = cy;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = out.bmih.cBitCount;
    // One row padded to four bytes, plus four spare: 10 pels at 4 bits give (40 + 31) / 32 = 2
    // words, so 8 + 4 = 12 bytes.
    std::vector<BYTE> row(((cx * out.bmih.cBitCount + 31) / 32) * 4 + 4);
    // One row is enough, since the call fills in the colour table along with the pels.
    if (GpiQueryBitmapBits(iis.hps, 0, 1, row.data(), pbmi) == 1)
      out.colors.assign(pbmi->argbColor, pbmi->argbColor + n);
  }
  ULONG cxRGB = 0, cyRGB = 0;
  PBYTE pbRGB = QueryBitmapRGB(iis.hps, iis.hbm, &cxRGB, &cyRGB);
  if (!pbRGB) return;
  out.rgb.assign(pbRGB, pbRGB + (size_t)cxRGB * cyRGB * 3);
  free(pbRGB);
}

}  // namespace

std::string DecodedImage::Pel(ULONG x, ULONG y) const {
  ULONG cx = bmih.cx;
  size_t i = ((size_t)y * cx + x) * 3;
  // The test is on the byte index, so an rgb left empty ends here too.
  if (i + 2 >= rgb.size()) return "out of range";
  char sz[8];
  std::snprintf(sz, sizeof sz, "%02X%02X%02X", rgb[i], rgb[i + 1], rgb[i + 2]);
  return sz;
}

DecodedImage DecodeFile(PFNDECODER pfn, const std::string& path, const DecodeOptions& opt) {
  DecodedImage out;
  DECODEHOST dh;
  // Without a host the decoder never runs: the status is 0xFFFF, the record stays empty and there
  // is nothing to close.
  if (!OpenDecodeHost(&dh)) {
    out.usStatus = 0xFFFF;
    return out;
  }
  if (opt.fStopWaiting) WinPostMsg(dh.hwndObject, WM_USER + 12, 0, 0);

  IMAGEINFO& iis = out.iis;
  iis.cb = sizeof(IMAGEINFO);
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", path.c_str());
  iis.fPaletteMgr = opt.fPaletteMgr;
  iis.fHighQuality = opt.fHighQuality;
  iis.usDisplayBitCount = opt.usDisplayBitCount;
  iis.lBackgroundRGB = opt.lBackgroundRGB;
  iis.cxMinimum = opt.cxMinimum;
  iis.cyMinimum = opt.cyMinimum;
  out.usStatus = RunDecoder(&dh, pfn, &iis);

  out.fHadPalette = iis.hpal != NULLHANDLE;
  if (iis.hpal) {
    out.flPaletteOptions = gpi_palette_options(iis.hpal);
    // The first call offers room for 0 entries to learn the count, the second fetches them.
    LONG n = GpiQueryPaletteInfo(iis.hpal, iis.hps, 0, 0, 0, nullptr);
    if (n > 0) {
      out.palette.resize(n);
      GpiQueryPaletteInfo(iis.hpal, iis.hps, 0, 0, n, out.palette.data());
    }
  }
  out.fHadBitmap = iis.hbm != NULLHANDLE;
  // After a failed decode the pels are not read, so fHadBitmap can be true while rgb is empty.
  if (out.usStatus == 0 && iis.hbm) read_out_bitmap(out);

  ReleaseImage(&iis);
  // Closing the host drains what the decoder left queued (a stop request stays there).
  CloseDecodeHost(&dh);
  return out;
}

bool ReadPPM(const std::string& path, ULONG* pcx, ULONG* pcy, std::vector<BYTE>* prgb) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string magic;
  in >> magic;
  if (magic != "P6") return false;
  // Skips blanks and # comments before a number; peek leaves the first digit in the stream for the
  // extraction.
  auto next_number = [&in](ULONG* pul) {
    int c;
    while ((c = in.peek()) != EOF) {
      if (c == '#') {
        std::string line;
        std::getline(in, line);
      } else if (std::isspace(c)) {
        in.get();
      } else {
        break;
      }
    }
    return static_cast<bool>(in >> *pul);
  };
  ULONG maxval;
  if (!next_number(pcx) || !next_number(pcy) || !next_number(&maxval) || maxval != 255) return false;
  // Just one byte separates maxval from the pixels; skipping all white space would swallow leading
  // pixel bytes such as 0x20 or 0x0A.
  in.get();
  prgb->resize((size_t)*pcx * *pcy * 3);
  in.read(reinterpret_cast<char*>(prgb->data()), (std::streamsize)prgb->size());
  return static_cast<bool>(in);
}

std::string ComparePixels(const DecodedImage& img, ULONG cx, ULONG cy, const std::vector<BYTE>& want,
                          ULONG cyCheck) {
  if (img.bmih.cx != cx || img.bmih.cy != cy)
    return "size " + std::to_string(img.bmih.cx) + "x" + std::to_string(img.bmih.cy) + ", want " +
           std::to_string(cx) + "x" + std::to_string(cy);
  // The lengths have to match first, because the loop uses the same index in both arrays.
  if (img.rgb.size() != want.size()) return "no pixels read out";
  size_t cDiff = 0;
  std::string first;
  for (ULONG y = 0; y < cy && y < cyCheck; ++y)
    for (ULONG x = 0; x < cx; ++x) {
      size_t i = ((size_t)y * cx + x) * 3;
      if (img.rgb[i] == want[i] && img.rgb[i + 1] == want[i + 1] && img.rgb[i + 2] == want[i + 2]) continue;
      // The count is tested before it goes up, so only the first difference is put into words.
      if (!cDiff++) {
        char sz[96];
        std::snprintf(sz, sizeof sz, "first at %lu,%lu: have %s, want %02X%02X%02X", (unsigned long)x,
                      (unsigned long)y, img.Pel(x, y).c_str(), want[i], want[i + 1], want[i + 2]);
        first = sz;
      }
    }
  return cDiff ? std::to_string(cDiff) + " pels differ, " + first : "";
}

std::string CompareWithPPM(const DecodedImage& img, const std::string& ppm, ULONG cyCheck) {
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> want;
  if (!ReadPPM(ppm, &cx, &cy, &want)) return "cannot read " + ppm;
  return ComparePixels(img, cx, cy, want, cyCheck);
}
