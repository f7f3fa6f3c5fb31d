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
    std::vector<BYTE> info(sizeof(BITMAPINFO2) + n * sizeof(RGB2));
    auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = cx;
    pbmi->cy = cy;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = out.bmih.cBitCount;
    std::vector<BYTE> row(((cx * out.bmih.cBitCount + 31) / 32) * 4 + 4);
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
  if (i + 2 >= rgb.size()) return "out of range";
  char sz[8];
  std::snprintf(sz, sizeof sz, "%02X%02X%02X", rgb[i], rgb[i + 1], rgb[i + 2]);
  return sz;
}

DecodedImage DecodeFile(PFNDECODER pfn, const std::string& path, const DecodeOptions& opt) {
  DecodedImage out;
  DECODEHOST dh;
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
    LONG n = GpiQueryPaletteInfo(iis.hpal, iis.hps, 0, 0, 0, nullptr);
    if (n > 0) {
      out.palette.resize(n);
      GpiQueryPaletteInfo(iis.hpal, iis.hps, 0, 0, n, out.palette.data());
    }
  }
  out.fHadBitmap = iis.hbm != NULLHANDLE;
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
  in.get();
  prgb->resize((size_t)*pcx * *pcy * 3);
  in.read(reinterpret_cast<char*>(prgb->data()), (std::streamsize)prgb->size());
  return static_cast<bool>(in);
}
