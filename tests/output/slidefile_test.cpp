// The slide group file: its bytes as stored for each bit count, reading it
// back, the files it refuses, and saves that fail or are stopped.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/bitmaps.h"
#include "core/file_list.h"
#include "output/bmpexport.h"
#include "output/slidefile.h"
#include "output_fixture.h"

namespace {

// Blocks 7 pels wide and 3 rows high share a value, broken up where x * y is a multiple of 11, so
// run-length coding meets both runs and loose pels. At 4 bits, x = 22, y = 3 gives 3 + 1 = 4, then
// 4 ^ 22 = 18, and 18 & 15 = 2.
ULONG mixed_pel(ULONG x, ULONG y, USHORT cBitCount) {
  ULONG v = (x / 7 + y / 3) ^ ((x * y) % 11 == 0 ? x : 0);
  if (cBitCount == 24) return (v * 0x3F1D5) & 0xFFFFFF;
  return v & ((1u << cBitCount) - 1);
}

// The loaded group's pels against the original's (empty means unreadable).
void expect_same_pels(const DSPLOPTS& ld, const TestBitmap& bm) {
  std::vector<BYTE> want = BitmapRGB(bm.hps, bm.hbm);
  // Without this check two unreadable bitmaps would give two empty vectors and pass as equal.
  ASSERT_EQ(want.size(), size_t(bm.cx) * bm.cy * 3);
  EXPECT_EQ(BitmapRGB(ld.hpsSave, ld.hbmSave), want);
}

// Store and Load call the writer and the reader directly on the test's thread, so the status is
// their return value. The file's path travels in szGroupFile, the slide names in the separate
// list.
class SlideFileTest : public OutputTest {
 protected:
  std::unique_ptr<TestBitmap> Mixed(ULONG cx, ULONG cy, USHORT cBitCount) {
    return MakeBitmap(dh.hab, cx, cy, cBitCount, [=](ULONG x, ULONG y) { return mixed_pel(x, y, cBitCount); });
  }
  USHORT Store(DSPLOPTS* p, char** ppsz) { return StoreCustomBMPFile(dh.hwndObject, NULLHANDLE, p, ppsz); }
  USHORT Load(DSPLOPTS* p, char** ppsz) { return LoadCustomBMPFile(dh.hwndObject, NULLHANDLE, p, ppsz); }
};

// offBits is 78 bytes of headers plus 4 bytes per colour table entry: 78 + 256 * 4 = 1102 at 8
// bits, 78 + 16 * 4 = 142 at 4 bits, 78 + 2 * 4 = 86 at 1 bit, and plain 78 at 24 bits, which has
// no table.
struct LayoutCase {
  USHORT cBitCount;
  ULONG cx, cy;
  ULONG offBits;
  ULONG ulCompression;
};

// Each case spans several chunks of rows, so that the joins show.
const LayoutCase kLayouts[] = {
    {8, 300, 400, 1102, BCA_RLE8},
    {4, 300, 700, 142, BCA_RLE4},
    {24, 150, 250, 78, BCA_UNCOMP},
    {1, 333, 1300, 86, BCA_UNCOMP},
};

// Checks the stored bytes at their offsets before loading the file, so that a mistake shared by
// writer and reader, which a round trip alone would hide, still shows.
TEST_F(SlideFileTest, StoresEachBitCountAsLaidOutAndReadsItBack) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(testing::Message() << c.cBitCount << " bits");
    auto bm = Mixed(c.cx, c.cy, c.cBitCount);
    ASSERT_NE(bm->hbm, NULLHANDLE);
    std::string file = Path("group.vx1");
    auto st = GroupState(*bm, file, 5);
    char** ppsz = lists.back();
    ASSERT_EQ(Store(st.get(), ppsz), 0);

    std::vector<BYTE> b = ReadFileBytes(file);
    ASSERT_GT(b.size(), 78u);
    EXPECT_EQ(U16At(b, 0), 0x4D42u);
    // This field holds the size of the headers, 14 + 64 = 78, not the length of the file.
    EXPECT_EQ(U32At(b, 2), 78u);
    EXPECT_EQ(U32At(b, 6), 0u);
    EXPECT_EQ(U32At(b, 10), c.offBits);
    EXPECT_EQ(U32At(b, 14), 64u);
    EXPECT_EQ(U32At(b, 18), c.cx);
    EXPECT_EQ(U32At(b, 22), c.cy);
    EXPECT_EQ(U16At(b, 26), 1u);
    EXPECT_EQ(U16At(b, 28), c.cBitCount);
    EXPECT_EQ(U32At(b, 30), c.ulCompression);
    EXPECT_EQ(U32At(b, 46), 0u);  // cclrUsed
    EXPECT_EQ(U32At(b, 50), 0u);  // cclrImportant
    // The last four bytes of the headers: 0xBD on top, and the file offset of the trailer in the
    // low 24 bits.
    ULONG ulId = U32At(b, 74);
    EXPECT_EQ(ulId >> 24, 0xBDu);
    ULONG offTrailer = ulId & 0xFFFFFF;
    // Rows are padded to 4 bytes: 150 pels at 24 bits are 450 bytes, stored as 452, which puts
    // that trailer at 78 + 452 * 250 = 113,078.
    ULONG cbRow = (c.cx * c.cBitCount + 31) / 32 * 4;
    if (c.ulCompression == BCA_UNCOMP) {
      // Uncompressed pels are stored with an image size of 0, so the end of the pels has to be
      // worked out from row length and height.
      EXPECT_EQ(U32At(b, 34), 0u);
      EXPECT_EQ(offTrailer, c.offBits + cbRow * c.cy);
    } else {
      ULONG cbImage = U32At(b, 34);
      EXPECT_EQ(offTrailer, c.offBits + cbImage);
      RleWalk w;
      ASSERT_TRUE(WalkRle(&b[c.offBits], cbImage, c.cBitCount == 4, &w));
      EXPECT_EQ(w.cEndOfRow, c.cy);
      EXPECT_EQ(w.cEndOfBitmap, 1u);
      EXPECT_EQ(w.cbUsed, cbImage);  // the end-of-bitmap is the last code of the data
    }
    ASSERT_GE(b.size(), offTrailer + 32u);
    // The trailer takes 32 bytes: its own size (4), a mark (2), the value 1 (2) and six header
    // fields of 4 bytes each.
    EXPECT_EQ(U32At(b, offTrailer), 32u);
    EXPECT_EQ(U16At(b, offTrailer + 4), 0xBDBDu);
    EXPECT_EQ(U16At(b, offTrailer + 6), 1u);
    const ULONG aHdr[6] = {24, c.cx, c.cy, 161, 201, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(U32At(b, offTrailer + 8 + 4 * i), aHdr[i]) << "header field " << i;
    // The names run from the trailer to the end of the file, each closed by a newline and with no
    // zero byte after them.
    std::string names(b.begin() + offTrailer + 32, b.end());
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += std::string(ppsz[i]) + "\n";
    EXPECT_EQ(names, expected);

    auto ld = LoadState(file, c.cBitCount);
    char** ppszLoaded = nullptr;
    AllocFileList(&ppszLoaded);
    ASSERT_EQ(Load(ld.get(), ppszLoaded), 0);
    expect_same_pels(*ld, *bm);
    // LoadState set 100 x 100, so these sizes show that the load replaced them.
    EXPECT_EQ(ld->cx, c.cx);
    EXPECT_EQ(ld->cy, c.cy);
    EXPECT_EQ(memcmp(&ld->hdr, &st->hdr, sizeof(GROUPHDR)), 0);
    EXPECT_EQ(ld->cSlides, 5);
    EXPECT_EQ(ld->cSlidesDone, 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(ppszLoaded[i], ppsz[i]);
    EXPECT_EQ(ppszLoaded[5], nullptr);
    FreeFileList(&ppszLoaded);
    ReleaseState(ld.get());
  }
}

// 8-pel rows of one colour encode as (8, v) (0, 0); 30,588 of them and the
// end-of-bitmap end at 1,102 + 122,354 = 123,456.
TEST_F(SlideFileTest, IdentifierCarriesTheTrailerOffset) {
  auto bm = MakeBitmap(dh.hab, 8, 30588, 8, [](ULONG, ULONG) { return 5u; });
  auto st = GroupState(*bm, Path("tall.vx1"), 1);
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  std::vector<BYTE> b = ReadFileBytes(Path("tall.vx1"));
  // 123,456 is 0x1E240, which sits in the low 24 bits under the 0xBD.
  EXPECT_EQ(U32At(b, 74), 0xBD01E240u);
  EXPECT_EQ(U32At(b, 123456 + 4) & 0xFFFF, 0xBDBDu);
}

// A trailer at 16 MB or beyond: the offset is written as all ones and the
// reader finds the trailer after the pixel data, uncompressed (offBits plus
// the rows) and compressed (offBits plus cbImage).
TEST_F(SlideFileTest, TrailersPast24BitsAreFoundAfterThePixels) {
  // Both sizes hold 17,203,200 bytes of pels before compression (2048 * 3 * 2800 and 4096 * 4200),
  // more than the 16,777,216 offsets that 24 bits can express.
  struct Case {
    ULONG cx, cy;
    USHORT cBitCount;
  } const aCases[] = {{2048, 2800, 24}, {4096, 4200, 8}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.cBitCount << " bits");
    // The value steps by 7 + y from pel to pel, so neighbours in a row differ unless 7 + y is a
    // multiple of 256. That keeps run-length coding from shrinking the 8-bit file below 16 MB.
    auto bm = MakeBitmap(dh.hab, c.cx, c.cy, c.cBitCount,
                         [](ULONG x, ULONG y) { return ULONG((x * 7 + y * 13 + x * y) & 255); });
    std::string file = Path("big.vx1");
    auto st = GroupState(*bm, file, 3);
    ASSERT_EQ(Store(st.get(), lists.back()), 0);
    std::vector<BYTE> b = ReadFileBytes(file);
    ASSERT_GT(b.size(), 16u << 20);
    EXPECT_EQ(U32At(b, 74), 0xBDFFFFFFu);
    auto ld = LoadState(file, c.cBitCount);
    char** ppszLoaded = nullptr;
    AllocFileList(&ppszLoaded);
    ASSERT_EQ(Load(ld.get(), ppszLoaded), 0);
    EXPECT_EQ(ld->cx, c.cx);
    EXPECT_EQ(ld->cy, c.cy);
    EXPECT_EQ(ld->cSlides, 3);
    EXPECT_STREQ(ppszLoaded[2], lists.back()[2]);
    FreeFileList(&ppszLoaded);
    ReleaseState(ld.get());
  }
}

TEST_F(SlideFileTest, TwoColourGroupKeepsItsColours) {
  std::vector<RGB2> bw = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  auto bm = MakeBitmap(dh.hab, 37, 21, 1, [](ULONG x, ULONG y) { return ULONG((x + 2 * y) % 5 == 0); }, &bw);
  auto st = GroupState(*bm, Path("mono.vx1"), 2);
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  std::vector<BYTE> b = ReadFileBytes(Path("mono.vx1"));
  // Entries 0 and 1 are stored exchanged: white first.
  EXPECT_EQ(U32At(b, 78), 0x00FFFFFFu);
  EXPECT_EQ(U32At(b, 82), 0x00000000u);
  // The exchanged entries must not show after loading: the colours have to match the original in a
  // 1-bit and in a 24-bit record.
  for (USHORT cDisplay : {USHORT(1), USHORT(24)}) {
    SCOPED_TRACE(testing::Message() << "display of " << cDisplay << " bits");
    auto ld = LoadState(Path("mono.vx1"), cDisplay);
    ASSERT_EQ(Load(ld.get(), nullptr), 0);
    expect_same_pels(*ld, *bm);
    ReleaseState(ld.get());
  }
}

TEST_F(SlideFileTest, EmptyListWritesTrailerWithoutNames) {
  auto bm = Mixed(20, 10, 24);
  auto st = GroupState(*bm, Path("empty.vx1"), 0);
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  std::vector<BYTE> b = ReadFileBytes(Path("empty.vx1"));
  ULONG offTrailer = U32At(b, 74) & 0xFFFFFF;
  EXPECT_EQ(b.size(), offTrailer + 32u);
  // Offset 28 is the last of the six header fields, 8 + 4 * 5, and holds the slide count.
  EXPECT_EQ(U32At(b, offTrailer + 28), 0u);
  auto ld = LoadState(Path("empty.vx1"), 24);
  // A stale count, so that the 0 expected below proves the load resets it.
  ld->cSlides = 7;
  char** ppsz = nullptr;
  AllocFileList(&ppsz);
  ASSERT_EQ(Load(ld.get(), ppsz), 0);
  EXPECT_EQ(ld->cSlides, 0);
  EXPECT_EQ(ld->hdr.cSlides, 0u);
  EXPECT_EQ(ppsz[0], nullptr);
  FreeFileList(&ppsz);
  ReleaseState(ld.get());
}

// Files that are not the program's own, or damaged ones.
TEST_F(SlideFileTest, RefusesFilesThatAreNotSlideGroups) {
  auto bm = Mixed(16, 8, 8);
  IMAGEINFO iis{};
  iis.cb = sizeof iis;
  iis.hps = bm->hps;
  iis.hbm = bm->hbm;
  iis.ulExportFormat = EXPORT_OS2_20;
  snprintf(iis.szFileName, sizeof iis.szFileName, "%s", Path("os2.bmp").c_str());
  ASSERT_EQ(StoreBMPFile(dh.hwndObject, NULLHANDLE, &iis), 0);
  iis.ulExportFormat = EXPORT_WIN_30;
  snprintf(iis.szFileName, sizeof iis.szFileName, "%s", Path("win.bmp").c_str());
  ASSERT_EQ(StoreBMPFile(dh.hwndObject, NULLHANDLE, &iis), 0);
  // Ten bytes end just before the field at offset 10, well short of the 78 bytes of headers.
  WriteFileBytes(Path("short.vx1"), {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0});

  struct Case {
    const char* pszName;
    USHORT usStatus;
  } const aCases[] = {
      {"os2.bmp", 13},  {"win.bmp", 2}, {"short.vx1", 2}, {"missing.vx1", 1}, {"", 1},
  };
  for (const Case& c : aCases) {
    // The empty name is passed as it is, since Path("") would name the test folder instead.
    auto ld = LoadState(c.pszName[0] ? Path(c.pszName) : std::string(), 24);
    EXPECT_EQ(Load(ld.get(), nullptr), c.usStatus) << c.pszName;
    ReleaseState(ld.get());
  }
}

// A file cut after its pixel data: the picture loads, the trailer is missing,
// and no slide is left that would name a list entry that was never read.
TEST_F(SlideFileTest, FileCutBeforeTrailerLeavesNoSlides) {
  auto bm = Mixed(40, 30, 8);
  auto st = GroupState(*bm, Path("cut.vx1"), 3);
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  std::vector<BYTE> b = ReadFileBytes(Path("cut.vx1"));
  ULONG offTrailer = U32At(b, 74) & 0xFFFFFF;
  // The first cut drops the whole trailer. The second keeps its 32 bytes and the first 10
  // characters of the first name, "/images/ho".
  for (size_t cut : {size_t(offTrailer), size_t(offTrailer) + 32 + 10}) {
    std::vector<BYTE> part(b.begin(), b.begin() + long(cut));
    WriteFileBytes(Path("cut.vx1"), part);
    auto ld = LoadState(Path("cut.vx1"), 8);
    char** ppsz = nullptr;
    AllocFileList(&ppsz);
    USHORT us = Load(ld.get(), ppsz);
    ULONG cNames = 0;
    while (cNames < FILELIST_SLOTS && ppsz[cNames]) ++cNames;
    EXPECT_EQ(ld->cSlidesDone, cNames) << "cut at " << cut;
    // The stored header says 3 slides, so the loaded count has to come down to the names actually
    // read.
    EXPECT_EQ(ld->hdr.cSlides, cNames) << "cut at " << cut;
    if (cut == offTrailer) {
      EXPECT_EQ(us, 2) << "no trailer";
    } else {
      EXPECT_EQ(cNames, 1u) << "a name cut short still counts";
    }
    expect_same_pels(*ld, *bm);
    FreeFileList(&ppsz);
    ReleaseState(ld.get());
  }
}

TEST_F(SlideFileTest, StopRequestsEndSaveAndOpen) {
  auto bm = Mixed(64, 64, 8);
  std::string file = Path("old.vx1");
  WriteFileBytes(file, {1, 2, 3, 4, 5});
  auto st = GroupState(*bm, file, 2);
  // The stop is queued before the call, so it is already waiting when the save starts.
  PostStop();
  EXPECT_EQ(Store(st.get(), lists.back()), GROUP_STORE_STOP_STATUS);
  EXPECT_EQ(ReadFileBytes(file), (std::vector<BYTE>{1, 2, 3, 4, 5}));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"old.vx1"});

  QMSG qmsg;
  // Empties the window's queue, as a stop message still in it could end the next save too.
  while (WinPeekMsg(dh.hab, &qmsg, dh.hwndObject, 0, 0, PM_REMOVE)) {
  }
  st->szGroupFile[0] = '\0';
  snprintf(st->szGroupFile, sizeof st->szGroupFile, "%s", Path("new.vx1").c_str());
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  auto ld = LoadState(Path("new.vx1"), 8);
  // Posted after the save has succeeded, so that the stop meets the load alone.
  PostStop();
  EXPECT_EQ(Load(ld.get(), nullptr), GROUP_LOAD_STOP_STATUS);
  ReleaseState(ld.get());
}

// A disk that fills up: the reservation fails at once, the old file stays
// byte for byte and no temporary file is left.
TEST_F(SlideFileTest, FullDiskLeavesTheOldFile) {
  auto bm = Mixed(200, 100, 24);
  std::string file = Path("keep.vx1");
  std::vector<BYTE> old(3000, 0x5A);
  WriteFileBytes(file, old);
  auto st = GroupState(*bm, file, 4);
  struct rlimit rlOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &rlOld), 0);
  struct rlimit rl = rlOld;
  // The pels alone need 200 * 3 * 100 = 60,000 bytes, so the file cannot fit in 16,384. Lowering
  // just the soft limit lets the test raise it again without privileges.
  rl.rlim_cur = 16384;
  // By default SIGXFSZ would end the test process; ignored, the call that passes the limit fails
  // with an error instead.
  sighandler_t pfnOld = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rl), 0);
  USHORT us = Store(st.get(), lists.back());
  // The limit covers the whole process, so it is lifted before the checks and whatever later tests
  // write.
  setrlimit(RLIMIT_FSIZE, &rlOld);
  signal(SIGXFSZ, pfnOld);
  EXPECT_EQ(us, 1);
  EXPECT_EQ(ReadFileBytes(file), old);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.vx1"});
}

TEST_F(SlideFileTest, ReplacesAnExistingFileKeepingItsPermissions) {
  auto bm = Mixed(30, 20, 4);
  std::string file = Path("perm.vx1");
  WriteFileBytes(file, {9, 9, 9});
  // Set with chmod because the mode of a newly created file depends on the umask.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  auto st = GroupState(*bm, file, 1);
  ASSERT_EQ(Store(st.get(), lists.back()), 0);
  struct stat s;
  ASSERT_EQ(stat(file.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0640u);
  // The old file had 3 bytes, so a size above 100 shows that the content was replaced while the
  // mode stayed.
  EXPECT_GT(s.st_size, 100);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"perm.vx1"});
}

// Saves refused before anything is written.
TEST_F(SlideFileTest, RefusedSavesWriteNothing) {
  auto bm = Mixed(10, 10, 8);
  auto stName = GroupState(*bm, Path("names.vx1"), 3);
  // Names are stored one per line, so a newline inside one would read back as two names. The new
  // string comes from strdup because the list frees its entries in TearDown.
  free(lists.back()[1]);
  lists.back()[1] = strdup("/images/two\nlines.gif");
  EXPECT_EQ(Store(stName.get(), lists.back()), 12);

  auto stDir = GroupState(*bm, Path("no/such/folder.vx1"), 1);
  EXPECT_EQ(Store(stDir.get(), lists.back()), 3);
  ASSERT_EQ(mkdir(Path("adir").c_str(), 0755), 0);
  auto stIsDir = GroupState(*bm, Path("adir"), 1);
  EXPECT_EQ(Store(stIsDir.get(), lists.back()), 3);
  auto stNoHeader = GroupState(*bm, Path("x.vx1"), 1);
  // Clears just the record's copy of the handle; bm still owns the bitmap and destroys it.
  stNoHeader->hbmSave = NULLHANDLE;
  EXPECT_EQ(Store(stNoHeader.get(), lists.back()), 9);
  // Root may write to a file whatever its mode bits say, so the read-only case would not be
  // refused there.
  if (geteuid() != 0) {
    WriteFileBytes(Path("ro.vx1"), {1});
    chmod(Path("ro.vx1").c_str(), 0444);
    auto stRo = GroupState(*bm, Path("ro.vx1"), 1);
    EXPECT_EQ(Store(stRo.get(), lists.back()), 2);
    EXPECT_EQ(ReadFileBytes(Path("ro.vx1")), std::vector<BYTE>{1});
  }
  // Any other name here would be a target that was created after all, or a temporary file left
  // behind.
  std::vector<std::string> names = FolderNames();
  for (const std::string& n : names) EXPECT_TRUE(n == "adir" || n == "ro.vx1") << n;
}

}  // namespace
