// A slide group bitmap with the default slide options and the label font,
// on a window of the headless view, for the drawing and layout tests; and
// images to draw into it.
#pragma once

#include <string>
#include <vector>

#include "core/state.h"

class SlideCanvas {
 public:
  // A bitmap of cx x cy pels (0: one default cell) with label bits usLabel.
  explicit SlideCanvas(USHORT usLabel = 13, ULONG cx = 0, ULONG cy = 0);
  ~SlideCanvas();
  SlideCanvas(const SlideCanvas&) = delete;
  SlideCanvas& operator=(const SlideCanvas&) = delete;

  // Label options change the label height.
  void SetLabelOption(USHORT usLabel);
  void Clear();
  // "RRGGBB" of the pel at (x, y), y counted from the bottom.
  std::string Pel(LONG x, LONG y);
  // The rectangle of label line k of the cell at (x, y).
  RECTL LineRect(LONG x, LONG y, LONG k) const;
  // Pels of the rectangle that differ from rgb ("RRGGBB").
  int CountOther(const RECTL& rcl, const std::string& rgb);
  // TRUE when the rectangle holds exactly what the text drawn there in the
  // label font and colour on the face colour looks like.
  bool HoldsText(const RECTL& rcl, const std::string& text, std::string* pwhy);

  HAB hab = 0;
  HWND hwnd = 0;
  DSPLOPTS d{};

 private:
  void read_pels();
  std::string cached_pel(LONG x, LONG y);
  HMQ hmq_ = 0;
  std::vector<BYTE> rgb_;  // top row first
  ULONG cxPels_ = 0, cyPels_ = 0;
};

// An image of the given size and bit count filled with one colour index,
// as a decoder leaves it in an IMAGEINFO.
struct TestImage {
  TestImage(HAB hab, ULONG cx, ULONG cy, USHORT cBitCount, LONG lColor);
  ~TestImage();
  IMAGEINFO iis{};
};
