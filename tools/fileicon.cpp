// File icons.  The icon data is an OS/2 bitmap array with one colour icon:
// the array header, the mask's file and info headers with its two colours,
// the colour image's headers and colour table, the mask bits (exclusive-or
// mask all 0, then the and mask: 1 around the thumbnail) and the colour
// image's bits, every number little-endian and every row bottom first.
#include "tools/fileicon.h"

#include <cstring>
#include <new>

#include "core/debuglog.h"
#include "core/bitmaps.h"
#include "output/bmpwrite.h"
#include "pmvx/wp.h"
#include "slides/slidedraw.h"

namespace {

#define ARRAY_ENTRY_BYTES 92  // the array header's cbSize: its entry with the mask's headers
#define FILE_HEADER_BYTES 14
// The offsets follow from the header sizes: 14 bytes of array header, then 14 + 64 for the mask's
// headers end at 92, two colours of 4 bytes at 100, and the colour image's headers at 178.
#define OFF_MASK_HEADER 14
#define OFF_MASK_COLORS 92
#define OFF_COLOR_HEADER 100
#define OFF_COLOR_TABLE 178
// 80 pels at 1 bit are 10 bytes, padded to a multiple of 4.
#define MASK_ROW_BYTES 12
// Twice the icon's height, as the two masks are stacked: 12 * 80 * 2 = 1920 bytes.
#define MASK_BYTES (MASK_ROW_BYTES * FILEICON_PELS * 2)

struct IconBitmap {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  // Frees whatever was created on every early return of MakeFileIconData.
  ~IconBitmap() {
    if (hdc || hps || hbm) DestroyBitmap(&hdc, &hps, &hbm);
  }
  void release() { DestroyBitmap(&hdc, &hps, &hbm); }
};

// A 1-bit source is drawn with its lighter entry white and its darker black.
BOOL draw_thumbnail(HPS hpsIcon, HPS hpsSource, HBITMAP hbmSource, const BITMAPINFOHEADER2& bmpSource,
                    const RECTL& rcl) {
  SetBilevelImageColours(hpsIcon, hpsSource, hbmSource);
  // Target corners first, then the source's; the differing sizes make GpiBitBlt stretch the whole
  // source onto rcl.
  POINTL aptl[4] = {{rcl.xLeft, rcl.yBottom}, {rcl.xRight, rcl.yTop}, {0, 0},
                    {(LONG)bmpSource.cx, (LONG)bmpSource.cy}};
  return GpiBitBlt(hpsIcon, hpsSource, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) != GPI_ERROR;
}

// Writes everything before the bits except the colour image's table, which is known only once its
// bits have been queried.
void put_headers(PBYTE pb, ULONG cbTable, const BITMAPINFOHEADER2& bmpColor,
                 const BITMAPINFOHEADER2& bmpMask) {
  pb[0] = 'B', pb[1] = 'A';
  PutU32LE(pb + 2, ARRAY_ENTRY_BYTES);
  // No further array entry follows.
  PutU32LE(pb + 6, 0);
  PutU16LE(pb + 10, 0);
  PutU16LE(pb + 12, 0);
  // Both offsets count from the start of the data. At 8 bits the table is 1024 bytes, so the masks
  // start at 1202 and the colour bits at 3122; at 4 bits they start at 242 and 2162.
  const ULONG offMaskBits = OFF_COLOR_TABLE + cbTable, offColorBits = offMaskBits + MASK_BYTES;
  PutFileHeader(pb + OFF_MASK_HEADER, 0x4943, FILE_HEADER_BYTES + BITMAPINFOHEADER2_SIZE, 0, 0, offMaskBits);
  PutInfoHeader2(pb + OFF_MASK_HEADER + FILE_HEADER_BYTES, &bmpMask);
  static const RGB2 aMaskColors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  PutColorTable(pb + OFF_MASK_COLORS, aMaskColors, 2, FALSE);
  PutFileHeader(pb + OFF_COLOR_HEADER, 0x4943, FILE_HEADER_BYTES + BITMAPINFOHEADER2_SIZE, 0, 0, offColorBits);
  PutInfoHeader2(pb + OFF_COLOR_HEADER + FILE_HEADER_BYTES, &bmpColor);
}

}  // namespace

BOOL MakeFileIconData(HAB hab, HWND hwndError, HPS hpsSource, HBITMAP hbmSource, USHORT usDisplayBitCount,
                      PBYTE* ppbData, PULONG pcbData) {
  *ppbData = nullptr;
  *pcbData = 0;
  // A 24-bit display also gets 8 bits: the icon always carries a colour table, of 16 or 256
  // entries.
  USHORT cBitCount = usDisplayBitCount >= 8 ? 8 : 4;
  USHORT cMaskBits = 1;
  IconBitmap color, mask;
  CreateBitmap(hab, &color.hdc, &color.hps, &color.hbm, FILEICON_PELS, FILEICON_PELS, &cBitCount, hwndError);
  CreateBitmap(hab, &mask.hdc, &mask.hps, &mask.hbm, FILEICON_PELS, FILEICON_PELS, &cMaskBits, hwndError);
  if (!color.hbm || !mask.hbm) return FALSE;

  BITMAPINFOHEADER2 bmpColor{};
  // Gpi fills only as much of the structure as cbFix announces, so it must be set before the
  // query.
  bmpColor.cbFix = BITMAPINFOHEADER2_SIZE;
  GpiQueryBitmapInfoHeader(color.hbm, &bmpColor);
  BITMAPINFOHEADER2 bmpMask = bmpColor;
  // The header describes both stacked masks, 160 rows, though the mask bitmap itself has only 80.
  bmpMask.cy = FILEICON_PELS * 2;
  bmpMask.cPlanes = 1;
  bmpMask.cBitCount = 1;

  BITMAPINFOHEADER2 bmpSource{};
  bmpSource.cbFix = BITMAPINFOHEADER2_SIZE;
  GpiQueryBitmapInfoHeader(hbmSource, &bmpSource);
  ULONG w = 0, h = 0;
  ScaleToBox(&w, &h, TRUE, FILEICON_PELS, FILEICON_PELS, bmpSource.cx, bmpSource.cy);
  RECTL rcl;
  // An odd pel left over goes to the left and the bottom: with h = 53, yBottom is (80 - 53 + 1) /
  // 2 = 14 and yTop 67, leaving 13 rows above. w and h must not exceed 80, as the subtraction is
  // unsigned.
  rcl.xLeft = (LONG)(FILEICON_PELS - w + 1) / 2;
  rcl.yBottom = (LONG)(FILEICON_PELS - h + 1) / 2;
  rcl.xRight = rcl.xLeft + (LONG)w;
  rcl.yTop = rcl.yBottom + (LONG)h;
  if (!draw_thumbnail(color.hps, hpsSource, hbmSource, bmpSource, rcl)) {
    LogPMError(hwndError, "CreateFileIcon: GpiBitBlt", TRUE);
    return FALSE;
  }
  RECTL rclAll = {0, 0, FILEICON_PELS, FILEICON_PELS};
  // Order matters: the whole mask is set to 1, transparent, and then the thumbnail's rectangle is
  // cleared to 0, opaque.
  WinFillRect(mask.hps, &rclAll, CLR_TRUE);
  WinFillRect(mask.hps, &rcl, CLR_FALSE);

  const ULONG cColors = 1u << cBitCount, cbTable = cColors * 4;
  // Rows are padded to 32 bits, so the division must come before the multiplication: 80 bytes at 8
  // bits, 40 at 4 bits.
  const ULONG cbColorRow = (FILEICON_PELS * cBitCount + 31) / 32 * 4;
  const ULONG cbData = OFF_COLOR_TABLE + cbTable + MASK_BYTES + cbColorRow * FILEICON_PELS;
  // The trailing () zeroes the buffer, and the exclusive-or mask depends on it: its 960 bytes are
  // never written afterwards.
  PBYTE pb = new (std::nothrow) BYTE[cbData]();
  if (!pb) return FALSE;
  put_headers(pb, cbTable, bmpColor, bmpMask);

  // The and mask: the mask bitmap's 80 rows as the second half of the mask bits.
  struct {
    BITMAPINFO2 bmi;
    // BITMAPINFO2 ends in one colour entry; these make it 256, since GpiQueryBitmapBits also
    // returns the colour table.
    RGB2 aMore[255];
  } info;
  memset(&info, 0, sizeof info);
  memcpy(&info.bmi, &bmpMask, sizeof bmpMask);
  // Back from 160 to the real height of the mask bitmap.
  info.bmi.cy = FILEICON_PELS;
  const ULONG offMaskBits = OFF_COLOR_TABLE + cbTable;
  if (GpiQueryBitmapBits(mask.hps, 0, FILEICON_PELS, pb + offMaskBits + MASK_BYTES / 2, &info.bmi) !=
      FILEICON_PELS) {
    LogPMError(hwndError, "CreateFileIcon: GpiQueryBitmapBits AND Mask", TRUE);
    delete[] pb;
    return FALSE;
  }
  mask.release();

  // Clears the mask's header and its two colours before the structure is used again.
  memset(&info, 0, sizeof info);
  memcpy(&info.bmi, &bmpColor, sizeof bmpColor);
  if (GpiQueryBitmapBits(color.hps, 0, FILEICON_PELS, pb + offMaskBits + MASK_BYTES, &info.bmi) != FILEICON_PELS) {
    LogPMError(hwndError, "CreateFileIcon: GpiQueryBitmapBits Color Image", TRUE);
    delete[] pb;
    return FALSE;
  }
  // Has to follow the query above, which fills in argbColor.
  PutColorTable(pb + OFF_COLOR_TABLE, info.bmi.argbColor, cColors, FALSE);
  color.release();
  *ppbData = pb;
  *pcbData = cbData;
  return TRUE;
}

BOOL CreateFileIcon(HAB hab, HWND hwndError, HPS hpsSource, HBITMAP hbmSource, USHORT usDisplayBitCount,
                    PCSZ pszFile) {
  PBYTE pb = nullptr;
  ULONG cb = 0;
  if (!MakeFileIconData(hab, hwndError, hpsSource, hbmSource, usDisplayBitCount, &pb, &cb)) return FALSE;
  ICONINFO ii{};
  ii.cb = sizeof ii;
  // Says that the icon comes as bytes in memory, not as a file or resource.
  ii.fFormat = ICON_DATA;
  ii.cbIconData = cb;
  ii.pIconData = pb;
  // The result is kept so that the buffer is freed whether or not the shell took the icon.
  BOOL fOk = WinSetFileIcon(pszFile, &ii);
  delete[] pb;
  if (!fOk) LogPMError(hwndError, "CreateFileIcon: WinSetFileIcon", TRUE);
  return fOk;
}
