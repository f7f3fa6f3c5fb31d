#include "support/decode_harness.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gpi/diagnostics.h"

namespace {

MRESULT EXPENTRY harness_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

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
  ULONG cbRow = ((cx * 24 + 31) / 32) * 4;
  std::vector<BYTE> bits((size_t)cbRow * cy);
  BITMAPINFO2 bmi{};
  bmi.cbFix = BITMAPINFOHEADER2_SIZE;
  bmi.cx = cx;
  bmi.cy = cy;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  if (GpiQueryBitmapBits(iis.hps, 0, (LONG)cy, bits.data(), &bmi) != (LONG)cy) return;
  out.rgb.resize((size_t)cx * cy * 3);
  for (ULONG y = 0; y < cy; ++y) {
    const BYTE* src = bits.data() + (size_t)(cy - 1 - y) * cbRow;
    BYTE* dst = out.rgb.data() + (size_t)y * cx * 3;
    for (ULONG x = 0; x < cx; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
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
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PMVXTestObject", harness_object_proc, 0, 0);
  HWND hwndObject = WinCreateWindow(HWND_OBJECT, "PMVXTestObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP,
                                    0, nullptr, nullptr);
  if (opt.fStopWaiting) WinPostMsg(hwndObject, WM_USER + 12, 0, 0);

  IMAGEINFO& iis = out.iis;
  iis.cb = sizeof(IMAGEINFO);
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", path.c_str());
  iis.fPaletteMgr = opt.fPaletteMgr;
  iis.fHighQuality = opt.fHighQuality;
  iis.usDisplayBitCount = opt.usDisplayBitCount;
  iis.lBackgroundRGB = opt.lBackgroundRGB;
  out.usStatus = pfn(hwndObject, &iis);
  iis.usStatus = out.usStatus;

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

  if (iis.hpal) {
    if (iis.hps) GpiSelectPalette(iis.hps, NULLHANDLE);
    GpiDeletePalette(iis.hpal);
    iis.hpal = NULLHANDLE;
  }
  DestroyBitmap(&iis.hdc, &iis.hps, &iis.hbm);

  // Drain what the decoder left queued (a stop request stays there).
  QMSG qmsg;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
  }
  WinDestroyWindow(hwndObject);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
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
