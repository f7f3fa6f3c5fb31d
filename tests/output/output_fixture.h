// What the writer tests share: a work-thread stand-in (anchor block, queue,
// object window) on the test's thread, a private folder for the files, and
// bitmaps made from a pel function.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmaps.h"
#include "core/state.h"
#include "support/decode_host.h"

// A memory bitmap with its device context and presentation space.
struct TestBitmap {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  ULONG cx = 0;
  ULONG cy = 0;
  USHORT cBitCount = 0;
  ~TestBitmap() { DestroyBitmap(&hdc, &hps, &hbm); }
};

// pel(x, y) gives the colour index (1 to 8 bits) or 0xRRGGBB (24 bits) of the
// pel x of row y, rows counted from the bottom.  The bitmap takes the table
// given, or the table a new bitmap of its bit count reports.
using PelFunction = std::function<ULONG(ULONG x, ULONG y)>;
std::unique_ptr<TestBitmap> MakeBitmap(HAB hab, ULONG cx, ULONG cy, USHORT cBitCount, const PelFunction& pel,
                                       const std::vector<RGB2>* pTable = nullptr);
// The bitmap's pels as red, green, blue bytes, top row first.
std::vector<BYTE> BitmapRGB(HPS hps, HBITMAP hbm);

std::vector<BYTE> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);
inline ULONG U16At(const std::vector<BYTE>& b, size_t i) { return b[i] | (b[i + 1] << 8); }
inline ULONG U32At(const std::vector<BYTE>& b, size_t i) {
  return ULONG(b[i]) | (ULONG(b[i + 1]) << 8) | (ULONG(b[i + 2]) << 16) | (ULONG(b[i + 3]) << 24);
}

// Walks a run-length stream of cy rows; the counts of the end-of-row and
// end-of-bitmap codes it holds, and the bytes it took.  FALSE when the
// stream breaks off or holds a code the writers never write.
struct RleWalk {
  ULONG cEndOfRow = 0;
  ULONG cEndOfBitmap = 0;
  size_t cbUsed = 0;
};
bool WalkRle(const BYTE* pb, size_t cb, bool f4, RleWalk* pw);

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return sDir + "/" + name; }
  // The names in the folder, sorted, but the debug log (a stray temporary
  // file shows here).
  std::vector<std::string> FolderNames() const;
  // A state record whose slide group is the bitmap given, with nFiles names.
  std::unique_ptr<DSPLOPTS> GroupState(const TestBitmap& bm, const std::string& file, ULONG nFiles);
  // An empty state record to load into: a 100 x 100 bitmap at cBitCount.
  std::unique_ptr<DSPLOPTS> LoadState(const std::string& file, USHORT cBitCount);
  void ReleaseState(DSPLOPTS* p);
  // Decodes a file with the program's BMP decoder on this thread's host; its
  // status, and its pels as BitmapRGB gives them.
  USHORT DecodeBMP(const std::string& path, std::vector<BYTE>* prgb);
  void PostStop() { WinPostMsg(dh.hwndObject, WM_USER + 12, MPVOID, MPVOID); }

  DECODEHOST dh{};
  std::string sDir;
  std::string sOldDir;
  std::vector<char**> lists;  // file lists made by GroupState, freed at the end
};
