// Thumbnail blits: a 145 x 145 thumbnail from 4000 x 3000 bitmaps of 24 and
// 8 bits into 24- and 8-bit targets (the display formats), as slide drawing
// does.  The cost must follow the thumbnail, not the source: the table also
// varies the source size at a fixed thumbnail and the thumbnail at a fixed
// source.  Where ImageMagick is installed, `convert -sample` of the same
// reduction is timed for a ratio (its time includes reading the image file,
// so the ratio only bounds ours from below).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pmvx/gpi.h"

namespace {

struct Mem {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  Mem(ULONG cx, ULONG cy, USHORT bits) {
    hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL sizel = {LONG(cx), LONG(cy)};
    hps = GpiCreatePS(0, hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 h{};
    h.cbFix = 64;
    h.cx = cx;
    h.cy = cy;
    h.cPlanes = 1;
    h.cBitCount = bits;
    hbm = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~Mem() {
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    GpiAssociate(hps, NULLHANDLE);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
};

// Fills a bitmap with a colourful gradient through 24-bit rows.
void fill(Mem& m, ULONG cx, ULONG cy) {
  ULONG cbRow = (cx * 24 + 31) / 32 * 4;
  std::vector<BYTE> row(cbRow);
  BITMAPINFO2 bmi{};
  bmi.cbFix = 64;
  bmi.cx = cx;
  bmi.cy = 1;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  for (ULONG y = 0; y < cy; ++y) {
    for (ULONG x = 0; x < cx; ++x) {
      row[3 * x] = BYTE(x * 255 / cx);
      row[3 * x + 1] = BYTE(y * 255 / cy);
      row[3 * x + 2] = BYTE((x + y) * 7);
    }
    GpiSetBitmapBits(m.hps, LONG(y), 1, row.data(), &bmi);
  }
}

double ms_per_blit(Mem& src, ULONG cxSrc, ULONG cySrc, Mem& dst, ULONG cxThumb, ULONG cyThumb) {
  POINTL aptl[4] = {{0, 0}, {LONG(cxThumb), LONG(cyThumb)}, {0, 0}, {LONG(cxSrc), LONG(cySrc)}};
  GpiBitBlt(dst.hps, src.hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);  // warm caches
  int n = 0;
  auto t0 = std::chrono::steady_clock::now();
  std::chrono::duration<double, std::milli> el{};
  do {
    GpiBitBlt(dst.hps, src.hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);
    ++n;
    el = std::chrono::steady_clock::now() - t0;
  } while (el.count() < 200 && n < 100000);
  return el.count() / n;
}

void row(const char* what, ULONG cxSrc, ULONG cySrc, USHORT srcBits, ULONG cxThumb, USHORT dstBits) {
  Mem src(cxSrc, cySrc, srcBits), dst(cxThumb, cxThumb, dstBits);
  fill(src, cxSrc, cySrc);
  ULONG cyThumb = cxThumb * cySrc / cxSrc;
  double ms = ms_per_blit(src, cxSrc, cySrc, dst, cxThumb, cyThumb);
  std::printf("%-22s %5lux%-5lu %2u bit -> %3lux%-3lu %2u bit  %9.4f ms  %7.1f ns/target pel\n", what,
              (unsigned long)cxSrc, (unsigned long)cySrc, srcBits, (unsigned long)cxThumb, (unsigned long)cyThumb,
              dstBits, ms, ms * 1e6 / (double(cxThumb) * cyThumb));
}

void imagemagick_ratio(double msOurs) {
  if (std::system("command -v convert > /dev/null 2>&1") != 0) {
    std::printf("ImageMagick not found: no ratio\n");
    return;
  }
  const char* path = "/tmp/pmvx_blit_bench.ppm";
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fprintf(f, "P6\n4000 3000\n255\n");
  std::vector<BYTE> line(4000 * 3);
  for (int y = 0; y < 3000; ++y) {
    for (int x = 0; x < 4000; ++x) {
      line[3 * x] = BYTE((x + y) * 7);
      line[3 * x + 1] = BYTE(y * 255 / 3000);
      line[3 * x + 2] = BYTE(x * 255 / 4000);
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
  auto t0 = std::chrono::steady_clock::now();
  int rc = std::system("convert /tmp/pmvx_blit_bench.ppm -sample 145x108! /tmp/pmvx_blit_bench_out.ppm");
  std::chrono::duration<double, std::milli> el = std::chrono::steady_clock::now() - t0;
  std::remove(path);
  std::remove("/tmp/pmvx_blit_bench_out.ppm");
  if (rc != 0) return;
  std::printf("ImageMagick convert -sample (with file read): %.1f ms; ratio to our blit: %.0fx\n", el.count(),
              el.count() / msOurs);
}

}  // namespace

int main() {
  std::printf("Thumbnail blits (GpiBitBlt, ROP_SRCCOPY, BBO_IGNORE)\n");
  for (USHORT srcBits : {USHORT(24), USHORT(8)})
    for (USHORT dstBits : {USHORT(24), USHORT(8)}) row("thumbnail", 4000, 3000, srcBits, 145, dstBits);
  std::printf("\nFixed thumbnail, growing source (cost should stay flat):\n");
  for (ULONG cx : {1000u, 2000u, 4000u, 8000u}) row("source size", cx, cx * 3 / 4, 24, 145, 24);
  std::printf("\nFixed source, growing thumbnail (cost should follow the thumbnail):\n");
  for (ULONG cx : {72u, 145u, 290u, 580u}) row("thumbnail size", 4000, 3000, 24, cx, 24);

  Mem src(4000, 3000, 24), dst(145, 145, 24);
  fill(src, 4000, 3000);
  double ms = ms_per_blit(src, 4000, 3000, dst, 145, 108);
  imagemagick_ratio(ms);
  return 0;
}
