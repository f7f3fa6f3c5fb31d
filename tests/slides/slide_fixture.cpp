/*
 * Sets up a headless window and an off-screen 24-bit bitmap for slide drawing, and reads the pels
 * back so that tests can check what was drawn. Drawing goes through the handles in d; the checks
 * first copy the bitmap into rgb_ and then look up single pels in that copy. Text is checked by
 * drawing it again on a second bitmap and comparing the two. A separate type builds filled images
 * to serve as drawing input.
 */
#include "slide_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/options.h"
#include "core/bitmaps.h"
#include "support/decode_host.h"
#include "support/slide_options.h"
#include "pmvx/automation.h"
#include "resources/resources.h"

namespace {

MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

SlideCanvas::SlideCanvas(USHORT usLabel, ULONG cx, ULONG cy) {
  PmvxHeadlessInstall();
  RegisterProgramResources();
  hab = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PMVXSlideTest", plain_proc, 0, 0);
  hwnd = WinCreateWindow(HWND_DESKTOP, "PMVXSlideTest", "", 0, 0, 0, 300, 300, NULLHANDLE, HWND_TOP, 1, nullptr,
                         nullptr);
  SetDefaultSlideOptions(&d, hwnd, 800, usLabel);
  d.cyLabelLine = 18;
  // A provisional height from the assumed line height of 18. It is computed again once
  // CreateLabelFont has been given cyLabelLine to fill in.
  ComputeLabelHeight(&d.cyLabel, d.cyLabelLine, usLabel);
  d.cx = cx ? cx : 200;
  // The default height is 145 + 17 + 144 = 306 pels, which leaves room for eight label lines of
  // 18.
  d.cy = cy ? cy : 145 + 17 + 8 * 18;
  USHORT cBits = 24;
  CreateBitmap(hab, &d.hdcSave, &d.hpsSave, &d.hbmSave, d.cx, d.cy, &cBits, hwnd);
  CreateLabelFont(d.hpsSave, 1, &d.cyLabelLine, &d.fattrs);
  ComputeLabelHeight(&d.cyLabel, d.cyLabelLine, usLabel);
  Clear();
}

SlideCanvas::~SlideCanvas() {
  // Teardown runs in reverse order of creation: bitmap, window, message queue, then the anchor
  // block.
  DestroyBitmap(&d.hdcSave, &d.hpsSave, &d.hbmSave);
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab);
}

void SlideCanvas::SetLabelOption(USHORT usLabel) {
  d.usImageLabelOption = usLabel;
  ComputeLabelHeight(&d.cyLabel, d.cyLabelLine, usLabel);
}

void SlideCanvas::Clear() {
  RECTL rcl = {0, 0, (LONG)d.cx, (LONG)d.cy};
  WinFillRect(d.hpsSave, &rcl, CLR_WHITE);
}

// Takes a fresh copy of the whole bitmap, three bytes per pel. The buffer returned belongs to this
// method, which frees it after copying.
void SlideCanvas::read_pels() {
  PBYTE pb = QueryBitmapRGB(d.hpsSave, d.hbmSave, &cxPels_, &cyPels_);
  rgb_.assign(pb, pb + (size_t)cxPels_ * cyPels_ * 3);
  free(pb);
}

std::string SlideCanvas::Pel(LONG x, LONG y) {
  read_pels();
  return cached_pel(x, y);
}

// Reads the last copy, so read_pels must run after any drawing. Rows are stored top first while y
// counts from the bottom: on a 200 x 306 bitmap, (2, 0) is in row 305, at byte (305 * 200 + 2) * 3
// = 183006.
std::string SlideCanvas::cached_pel(LONG x, LONG y) {
  if (x < 0 || y < 0 || (ULONG)x >= cxPels_ || (ULONG)y >= cyPels_) return "outside";
  size_t i = ((size_t)(cyPels_ - 1 - y) * cxPels_ + x) * 3;
  char sz[8];
  snprintf(sz, sizeof sz, "%02X%02X%02X", rgb_[i], rgb_[i + 1], rgb_[i + 2]);
  return sz;
}

RECTL SlideCanvas::LineRect(LONG x, LONG y, LONG k) const {
  RECTL rcl;
  rcl.xLeft = x + 3;
  rcl.xRight = x + d.usImageBoxWidth + 8;
  rcl.yTop = y + d.usImageBoxHeight + d.cyLabel + 14 - k * d.cyLabelLine;
  rcl.yBottom = rcl.yTop - d.cyLabelLine;
  return rcl;
}

// Copies the bitmap once, not once per pel. The top and right edges are excluded, and pels outside
// the bitmap count as different.
int SlideCanvas::CountOther(const RECTL& rcl, const std::string& rgb) {
  read_pels();
  int c = 0;
  for (LONG y = rcl.yBottom; y < rcl.yTop; ++y)
    for (LONG x = rcl.xLeft; x < rcl.xRight; ++x)
      if (cached_pel(x, y) != rgb) ++c;
  return c;
}

bool SlideCanvas::HoldsText(const RECTL& rcl, const std::string& text, std::string* pwhy) {
  // The same text drawn alone on a canvas of the face colour.
  HDC hdc = 0;
  HPS hps = 0;
  HBITMAP hbm = 0;
  USHORT cBits = 24;
  CreateBitmap(hab, &hdc, &hps, &hbm, d.cx, d.cy, &cBits, hwnd);
  LONG lHeight = 0;
  // A copy, so that making the reference font leaves the canvas's own font attributes alone.
  FATTRS fat = d.fattrs;
  CreateLabelFont(hps, 1, &lHeight, &fat);
  RECTL all = {0, 0, (LONG)d.cx, (LONG)d.cy};
  WinFillRect(hps, &all, d.lSlideMiddleColor);
  GpiSetColor(hps, d.lSlideLabelColor);
  RECTL r = rcl;
  WinDrawText(hps, -1, text.c_str(), &r, 0, 0, DT_TEXTATTRS | DT_WORDBREAK);
  ULONG cx = 0, cy = 0;
  PBYTE pb = QueryBitmapRGB(hps, hbm, &cx, &cy);
  bool fSame = true;
  int cInk = 0;
  read_pels();
  for (LONG y = rcl.yBottom; fSame && y < rcl.yTop; ++y)
    for (LONG x = rcl.xLeft; fSame && x < rcl.xRight; ++x) {
      size_t i = ((size_t)(cy - 1 - y) * cx + x) * 3;
      char sz[8];
      snprintf(sz, sizeof sz, "%02X%02X%02X", pb[i], pb[i + 1], pb[i + 2]);
      if (std::string(sz) != "CCCCCC") ++cInk;
      if (cached_pel(x, y) != sz) {
        fSame = false;
        if (pwhy)
          *pwhy = "at " + std::to_string(x) + "," + std::to_string(y) + " have " + cached_pel(x, y) + ", want " + sz;
      }
    }
  free(pb);
  DestroyBitmap(&hdc, &hps, &hbm);
  // If the reference itself stayed blank, a blank canvas would match it; this turns that case into
  // a failure unless the text is empty.
  if (fSame && !text.empty() && cInk == 0) {
    if (pwhy) *pwhy = "the reference drew nothing";
    return false;
  }
  return fSame;
}

TestImage::TestImage(HAB hab, ULONG cx, ULONG cy, USHORT cBitCount, LONG lColor) {
  iis.cb = sizeof iis;
  USHORT cBits = cBitCount;
  CreateBitmap(hab, &iis.hdc, &iis.hps, &iis.hbm, cx, cy, &cBits, NULLHANDLE);
  RECTL rcl = {0, 0, (LONG)cx, (LONG)cy};
  WinFillRect(iis.hps, &rcl, lColor);
  iis.cx = cx;
  iis.cy = cy;
  // One colour per bit pattern, so 8 bits give 256; the shift is capped at 24, so 32 bits give
  // 16777216.
  iis.ulColors = 1u << (cBitCount > 24 ? 24 : cBitCount);
  iis.cBitCount = cBitCount;
  iis.cPlanes = 1;
  strcpy(iis.szType, "Test image");
}

TestImage::~TestImage() { ReleaseImage(&iis); }
