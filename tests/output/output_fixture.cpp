/*
 * Builds bitmaps with known pels for the output tests, reads bitmaps back as plain colour bytes,
 * and gives each test a temporary folder to write in. GroupState wraps such a bitmap in a state
 * record ready to be saved, and LoadState makes a record for a load to fill, which the test later
 * hands to ReleaseState. SetUp must have run first, since dh supplies the anchor block and sDir
 * the folder. TearDown frees the name lists that GroupState made, so they stay valid for the whole
 * test.
 */
#include "output_fixture.h"
#include "core/bitmaps.h"
#include "core/file_list.h"
#include "support/packed_pels.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads one row of a throwaway 1 x 1 bitmap, because the query also fills in the colour table
// behind the header. The bit count must be 8 or less: the buffer has room for 256 entries.
std::vector<RGB2> fresh_table(HAB hab, USHORT cBitCount) {
  TestBitmap bm;
  USHORT c = cBitCount;
  CreateBitmap(hab, &bm.hdc, &bm.hps, &bm.hbm, 1, 1, &c, NULLHANDLE);
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 256 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = 1;
  pbmi->cy = 1;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = cBitCount;
  BYTE row[8] = {};
  GpiQueryBitmapBits(bm.hps, 0, 1, row, pbmi);
  return std::vector<RGB2>(pbmi->argbColor, pbmi->argbColor + (1u << cBitCount));
}

}  // namespace

std::unique_ptr<TestBitmap> MakeBitmap(HAB hab, ULONG cx, ULONG cy, USHORT cBitCount, const PelFunction& pel,
                                       const std::vector<RGB2>* pTable) {
  auto bm = std::make_unique<TestBitmap>();
  bm->cx = cx;
  bm->cy = cy;
  bm->cBitCount = cBitCount;
  USHORT c = cBitCount;
  CreateBitmap(hab, &bm->hdc, &bm->hps, &bm->hbm, cx, cy, &c, NULLHANDLE);
  // A failed create comes back as a record with a null hbm, which the test has to check.
  if (!bm->hbm) return bm;
  std::vector<RGB2> table = cBitCount <= 8 ? (pTable ? *pTable : fresh_table(hab, cBitCount)) : std::vector<RGB2>{};
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 256 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = cx;
  pbmi->cy = cy;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = cBitCount;
  std::copy(table.begin(), table.end(), pbmi->argbColor);
  size_t cbRow = row_len(cx, cBitCount);
  std::vector<BYTE> bits(cbRow * cy, 0);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x) set_pel_of(&bits[y * cbRow], x, cBitCount, pel(x, y));
  EXPECT_EQ(GpiSetBitmapBits(bm->hps, 0, LONG(cy), bits.data(), pbmi), LONG(cy));
  return bm;
}

std::vector<BYTE> BitmapRGB(HPS hps, HBITMAP hbm) {
  ULONG cx = 0, cy = 0;
  PBYTE pb = QueryBitmapRGB(hps, hbm, &cx, &cy);
  if (!pb) return {};
  std::vector<BYTE> v(pb, pb + size_t(cx) * cy * 3);
  free(pb);
  return v;
}

std::vector<BYTE> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Steps through the stream code by code and adds to the counts in pw, so the caller passes a fresh
// RleWalk. TRUE means an end-of-bitmap was met; cbUsed then tells whether bytes follow it.
bool WalkRle(const BYTE* pb, size_t cb, bool f4, RleWalk* pw) {
  size_t i = 0;
  while (i + 1 < cb) {
    BYTE n = pb[i], v = pb[i + 1];
    i += 2;
    if (n > 0) continue;
    if (v == 0) {
      ++pw->cEndOfRow;
    } else if (v == 1) {
      ++pw->cEndOfBitmap;
      pw->cbUsed = i;
      return true;
    } else if (v == 2) {
      return false;  // no writer moves
    } else {
      // An absolute run of v pels, padded to an even byte count. Five pels take 5 + 1 = 6 bytes at
      // 8 bits, and 3 + 1 = 4 bytes at 4 bits.
      size_t cbRun = f4 ? (v + 1u) / 2 : v;
      i += cbRun + (cbRun & 1);
    }
  }
  pw->cbUsed = i;
  return false;
}

void OutputTest::SetUp() {
  ASSERT_TRUE(OpenDecodeHost(&dh));
  char sz[] = "/tmp/pmvx-output-XXXXXX";
  ASSERT_NE(mkdtemp(sz), nullptr);
  sDir = sz;
  // The debug logs that failed calls write go to the current folder.
  sOldDir = std::filesystem::current_path().string();
  std::filesystem::current_path(sDir);
}

// gtest runs this even when SetUp stopped at an ASSERT, so sOldDir may be empty. The old folder is
// made current again before the temporary one is deleted.
void OutputTest::TearDown() {
  for (char** ppsz : lists) FreeFileList(&ppsz);
  lists.clear();
  CloseDecodeHost(&dh);
  std::error_code ec;
  if (!sOldDir.empty()) std::filesystem::current_path(sOldDir, ec);
  std::filesystem::remove_all(sDir, ec);
}

std::vector<std::string> OutputTest::FolderNames() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sDir))
    if (e.path().filename() != "PMVX.DBG") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The record borrows bm's handles, so bm must outlive it and the record must not go to
// ReleaseState. The first header field is 24 whatever the bitmap's bit count.
std::unique_ptr<DSPLOPTS> OutputTest::GroupState(const TestBitmap& bm, const std::string& file, ULONG nFiles) {
  auto p = std::make_unique<DSPLOPTS>();
  p->cb = sizeof(DSPLOPTS);
  p->hdcSave = bm.hdc;
  p->hpsSave = bm.hps;
  p->hbmSave = bm.hbm;
  p->cx = bm.cx;
  p->cy = bm.cy;
  p->usDisplayBitCount = bm.cBitCount;
  p->hdr = {24, bm.cx, bm.cy, 161, 201, nFiles};
  p->cSlides = USHORT(nFiles);
  p->cSlidesDone = USHORT(nFiles);
  snprintf(p->szGroupFile, sizeof p->szGroupFile, "%s", file.c_str());
  char** ppsz = nullptr;
  AllocFileList(&ppsz);
  for (ULONG i = 0; i < nFiles; ++i) {
    char sz[64];
    snprintf(sz, sizeof sz, "/images/holiday %lu/photo%03lu.jpg", (unsigned long)(i % 3), (unsigned long)i);
    ppsz[i] = strdup(sz);
  }
  lists.push_back(ppsz);
  return p;
}

std::unique_ptr<DSPLOPTS> OutputTest::LoadState(const std::string& file, USHORT cBitCount) {
  auto p = std::make_unique<DSPLOPTS>();
  p->cb = sizeof(DSPLOPTS);
  p->usDisplayBitCount = cBitCount;
  USHORT c = cBitCount;
  CreateBitmap(dh.hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, 100, 100, &c, NULLHANDLE);
  p->cx = p->cy = 100;
  snprintf(p->szGroupFile, sizeof p->szGroupFile, "%s", file.c_str());
  return p;
}

void OutputTest::ReleaseState(DSPLOPTS* p) { DestroyBitmap(&p->hdcSave, &p->hpsSave, &p->hbmSave); }

// Returns 0xFFFF, with prgb untouched, when the request cannot be set up. After a decoder error
// prgb is empty.
USHORT OutputTest::DecodeBMP(const std::string& path, std::vector<BYTE>* prgb) {
  auto piis = std::make_unique<IMAGEINFO>();
  if (!InitImageRequest(piis.get(), path.c_str(), FALSE, 24)) return 0xFFFF;
  USHORT us = RunDecoder(&dh, LoadBMPFile, piis.get());
  prgb->clear();
  if (us == 0) *prgb = BitmapRGB(piis->hps, piis->hbm);
  ReleaseImage(piis.get());
  return us;
}
