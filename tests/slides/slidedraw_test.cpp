// One slide drawn into a memory bitmap, checked pel by pel: the bevel, the
// frame and face, the thumbnail's place and size in its well, the label
// lines of each bit, and the date and time text with national settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/annotation.h"
#include "pmvx/prf.h"
#include "slide_fixture.h"
#include "slides/slidedraw.h"

namespace {

#define WHITE "FFFFFF"
#define PALE "CCCCCC"
#define DARK "808080"
#define RED "FF0000"
#define BLACK "000000"

// The settings file of the user profile lives in a folder of the test's own.
struct PrivateConfig {
  PrivateConfig() {
    char tmpl[] = "/tmp/pmvx-cfg-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::filesystem::create_directories(dir + "/pmvx");
  }
  ~PrivateConfig() { std::filesystem::remove_all(dir); }
  std::string dir;
} g_config;

// Picture rows from the top; L light, D dark, M middle, . untouched.
std::vector<std::string> picture(SlideCanvas& c, LONG cx, LONG cy) {
  std::vector<std::string> rows;
  for (LONG y = cy - 1; y >= 0; --y) {
    std::string row;
    for (LONG x = 0; x < cx; ++x) {
      std::string p = c.Pel(x, y);
      row += p == PALE ? 'M' : p == DARK ? 'D' : p == WHITE ? '.' : p == RED ? 'L' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DrawBevelBox, PelsOfEachEdgeAndCorner) {
  SlideCanvas c;
  // Red stands for the light colour, so that it differs from the white ground.
  EXPECT_TRUE(DrawBevelBox(c.d.hpsSave, 0, 0, 7, 5, 2, CLR_RED, CLR_DARKGRAY, CLR_PALEGRAY));
  std::vector<std::string> want = {
      "MLLLLLLM.",  //
      "LLLLLLMD.",  //
      "LL....DD.",  //
      "LL....DD.",  //
      "LMDDDDDD.",  //
      "MDDDDDDM.",  //
  };
  EXPECT_EQ(picture(c, 9, 6), want);

  c.Clear();
  EXPECT_TRUE(DrawBevelBox(c.d.hpsSave, 0, 0, 3, 2, 0, CLR_RED, CLR_DARKGRAY, CLR_PALEGRAY));
  EXPECT_EQ(picture(c, 4, 3), (std::vector<std::string>{"M...", "....", "...M"}));
}

TEST(ScaleToBox, Table) {
  struct Case {
    BOOL fKeep;
    ULONG cxBox, cyBox, cxImage, cyImage, cx, cy;
  } cases[] = {
      {TRUE, 145, 145, 640, 480, 145, 108},
      {TRUE, 145, 145, 480, 640, 108, 145},
      {TRUE, 145, 145, 10, 10, 145, 145},
      {FALSE, 145, 145, 640, 480, 145, 145},
      {FALSE, 100, 50, 3, 7, 100, 50},
      {TRUE, 100, 200, 50, 400, 25, 200},   // narrow box, narrow image: height-bound
      {TRUE, 100, 200, 90, 200, 90, 200},   // fits by height
      {TRUE, 100, 200, 199, 200, 100, 100}, // too wide by height: width-bound
      {TRUE, 100, 200, 400, 100, 100, 25},
      {TRUE, 200, 100, 400, 100, 200, 50},
      {TRUE, 200, 100, 300, 200, 150, 100}, // too tall by width: height-bound
      {TRUE, 145, 145, 100000, 1, 145, 0},
      {TRUE, 145, 145, 0, 10, 145, 145},    // no proportions: the whole box
      {TRUE, 60000, 60000, 4000000000u, 3000000000u, 60000, 45000},
  };
  for (const Case& t : cases) {
    ULONG cx = 1, cy = 1;
    EXPECT_TRUE(ScaleToBox(&cx, &cy, t.fKeep, t.cxBox, t.cyBox, t.cxImage, t.cyImage));
    EXPECT_EQ(cx, t.cx) << t.cxImage << "x" << t.cyImage << " in " << t.cxBox << "x" << t.cyBox;
    EXPECT_EQ(cy, t.cy) << t.cxImage << "x" << t.cyImage << " in " << t.cxBox << "x" << t.cyBox;
  }
}

TEST(DrawImageBox1, FrameFaceAndFirstLines) {
  SlideCanvas c(LABEL_FILE_NUMBER | LABEL_FILE_PATH | LABEL_FILE_NAME | LABEL_DIMENSIONS);
  LONG x = 0, y = 0;
  EXPECT_TRUE(DrawImageBox1(x, y, &c.d, 7, "/pics/A.BMP"));
  LONG xr = 160, yt = 145 + c.d.cyLabel + 16;
  EXPECT_EQ(c.Pel(0, 0), PALE);        // corners in the middle colour
  EXPECT_EQ(c.Pel(xr, yt), PALE);
  EXPECT_EQ(c.Pel(xr, 0), PALE);
  EXPECT_EQ(c.Pel(0, yt), PALE);
  EXPECT_EQ(c.Pel(0, 40), WHITE);      // raised: light left and top
  EXPECT_EQ(c.Pel(1, 40), WHITE);
  EXPECT_EQ(c.Pel(60, yt - 1), WHITE);
  EXPECT_EQ(c.Pel(60, 0), DARK);       // dark bottom and right
  EXPECT_EQ(c.Pel(60, 1), DARK);
  EXPECT_EQ(c.Pel(xr - 1, 40), DARK);
  EXPECT_EQ(c.Pel(2, 2), PALE);        // the face, the thumbnail box included
  EXPECT_EQ(c.Pel(80, 80), PALE);
  EXPECT_EQ(c.Pel(xr - 2, yt - 2), PALE);
  EXPECT_EQ(c.Pel(xr + 1, 40), WHITE); // nothing beyond the cell
  EXPECT_EQ(c.Pel(40, yt + 1), WHITE);

  std::string why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(x, y, 0), "7", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(x, y, 1), "/pics", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(x, y, 2), "A.BMP", &why)) << why;
  EXPECT_EQ(c.CountOther(c.LineRect(x, y, 3), PALE), 0);  // the dimensions come later
}

TEST(DrawImageBox1, PathLineForms) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"/A.BMP", "/", "A.BMP"},
      {"/pics/sub/b.gif", "/pics/sub", "b.gif"},
      {"plain.gif", "", "plain.gif"},
  };
  SlideCanvas c(LABEL_FILE_PATH | LABEL_FILE_NAME);
  for (const Case& t : cases) {
    c.Clear();
    DrawImageBox1(0, 0, &c.d, 1, t.path);
    std::string why;
    EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 0), t.dir, &why)) << t.path << ": " << why;
    EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 1), t.name, &why)) << t.path << ": " << why;
  }
}

TEST(DrawImageBox2, ThumbnailPlacesAndWell) {
  struct Case {
    BOOL fKeep;
    ULONG cx, cy;
    LONG x0, y0, w, h;
  } cases[] = {
      {TRUE, 640, 480, 8, 26, 145, 108},  // 18 pels above the box's bottom
      {TRUE, 480, 640, 26, 8, 108, 145},
      {TRUE, 10, 10, 8, 8, 145, 145},
      {FALSE, 640, 480, 8, 8, 145, 145},
  };
  SlideCanvas c(LABEL_FILE_NUMBER);
  for (const Case& t : cases) {
    c.Clear();
    c.d.fImageScaleKeepAspect = t.fKeep;
    DrawImageBox1(0, 0, &c.d, 1, "/x/a.bmp");
    TestImage img(c.hab, t.cx, t.cy, 24, CLR_RED);
    strcpy(img.iis.szFileName, "/x/a.bmp");
    EXPECT_TRUE(DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d));
    std::string what = std::to_string(t.cx) + "x" + std::to_string(t.cy);
    LONG x1 = t.x0 + t.w - 1, y1 = t.y0 + t.h - 1;
    EXPECT_EQ(c.Pel(t.x0, t.y0), RED) << what;
    EXPECT_EQ(c.Pel(x1 - 1, y1 - 1), RED) << what;
    // The well's inner edge on the right and at the top lies on the
    // thumbnail's last column and row.
    EXPECT_EQ(c.Pel(x1, y1 - 2), WHITE) << what;
    EXPECT_EQ(c.Pel(x1 - 2, y1), DARK) << what;
    EXPECT_EQ(c.Pel(x1, y1), PALE) << what;
    EXPECT_EQ(c.Pel(t.x0 - 1, t.y0 + 1), DARK) << what;   // sunken: dark left and top
    EXPECT_EQ(c.Pel(t.x0 - 2, t.y0 + 1), DARK) << what;
    EXPECT_EQ(c.Pel(t.x0 + 2, y1 + 1), DARK) << what;
    EXPECT_EQ(c.Pel(t.x0 + 2, t.y0 - 1), WHITE) << what;  // light bottom and right
    EXPECT_EQ(c.Pel(t.x0 + 2, t.y0 - 2), WHITE) << what;
    EXPECT_EQ(c.Pel(x1 + 1, t.y0 + 2), WHITE) << what;
    EXPECT_EQ(c.Pel(t.x0 - 2, t.y0 - 2), PALE) << what;   // corners
    EXPECT_EQ(c.Pel(x1 + 1, y1 + 1), PALE) << what;
    if (t.x0 > 10) {
      EXPECT_EQ(c.Pel(t.x0 - 3, t.y0 + 5), PALE) << what;
    }
    if (t.y0 > 10) {
      EXPECT_EQ(c.Pel(t.x0 + 5, t.y0 - 3), PALE) << what;
    }
  }
}

// A 1-bit image shows its lighter colour white and its darker black,
// whichever order its colour table holds them in.
TEST(DrawImageBox2, OneBitImageShowsItsLighterColourWhite) {
  struct Case {
    const char* what;
    RGB2 zero, one;  // blue, green, red
    const char* ones;  // how its 1 bits show
    const char* zeros;
  } cases[] = {
      {"red and green", {0, 0, 255, 0}, {0, 255, 0, 0}, WHITE, BLACK},
      {"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}, WHITE, BLACK},
      {"white and black", {255, 255, 255, 0}, {0, 0, 0, 0}, BLACK, WHITE},
      {"yellow and blue", {16, 224, 240, 0}, {192, 64, 32, 0}, BLACK, WHITE},
  };
  for (const Case& t : cases) {
    SlideCanvas c(LABEL_FILE_NUMBER);
    TestImage img(c.hab, 2, 2, 1, CLR_BACKGROUND);
    // Bottom row 0 1, top row 1 0.
    std::vector<BYTE> info(sizeof(BITMAPINFO2) + sizeof(RGB2));
    auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = 2;
    pbmi->cy = 2;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = 1;
    pbmi->argbColor[0] = t.zero;
    pbmi->argbColor[1] = t.one;
    BYTE bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    ASSERT_EQ(GpiSetBitmapBits(img.iis.hps, 0, 2, bits, pbmi), 2);
    strcpy(img.iis.szFileName, "/x/a.bmp");
    DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
    EXPECT_EQ(c.Pel(8 + 20, 8 + 120), t.ones) << t.what;  // top left: 1
    EXPECT_EQ(c.Pel(8 + 120, 8 + 120), t.zeros) << t.what;
    EXPECT_EQ(c.Pel(8 + 20, 8 + 20), t.zeros) << t.what;
    EXPECT_EQ(c.Pel(8 + 120, 8 + 20), t.ones) << t.what;
  }
}

// Which line position each line of DrawImageBox2 takes, and its text.
TEST(DrawImageBox2, LabelLinesOfEachBit) {
  struct Case {
    USHORT usLabel;
    ULONG ulColors;
    LONG k;  // the dimensions line's position
    const char* text;
  } cases[] = {
      {LABEL_DIMENSIONS, 256, 0, "640x480-256 Colors"},
      {LABEL_FILE_NUMBER | LABEL_DIMENSIONS, 256, 1, "640x480-256 Colors"},
      {LABEL_FILE_NUMBER | LABEL_FILE_PATH | LABEL_FILE_NAME | LABEL_DIMENSIONS, 257, 3, "640x480-24 Bits/Pixel"},
  };
  for (const Case& t : cases) {
    SlideCanvas c(t.usLabel);
    TestImage img(c.hab, 64, 48, 8, CLR_RED);
    img.iis.cx = 640;
    img.iis.cy = 480;
    img.iis.ulColors = t.ulColors;
    img.iis.cBitCount = 8;
    img.iis.cPlanes = 3;
    strcpy(img.iis.szFileName, "/nonexistent/a.bmp");
    RECTL all = {0, 0, (LONG)c.d.cx, (LONG)c.d.cy};
    WinFillRect(c.d.hpsSave, &all, CLR_PALEGRAY);
    DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
    std::string why;
    EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, t.k), t.text, &why)) << t.usLabel << ": " << why;
    for (LONG k = 0; k < t.k; ++k) EXPECT_EQ(c.CountOther(c.LineRect(0, 0, k), PALE), 0) << t.usLabel << " line " << k;
  }
}

void set_national(const char* iDate, const char* iTime, const char* sDate, const char* sTime, const char* s1159,
                  const char* s2359) {
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDate", iDate);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", iTime);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDate", sDate);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sTime", sTime);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "s1159", s1159);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "s2359", s2359);
  ForgetNationalSettings();
}

TEST(FormatFileDateTime, NationalSettings) {
  struct Case {
    const char *iDate, *iTime, *sDate, *sTime;
    int year, month, day, hours, minutes;
    const char* want;  // NULL: refused
  } cases[] = {
      {"0", "0", "-", ":", 14, 12, 31, 23, 5, "12-31-94  11:05  p"},
      {"0", "0", "-", ":", 0, 0, 0, 0, 0, " 0-00-80  12:00  a"},
      {"0", "0", "-", ":", 20, 1, 2, 12, 30, " 1-02-00  12:30  p"},
      {"0", "0", "-", ":", 127, 1, 2, 11, 59, " 1-02-07  11:59  a"},
      {"1", "0", ".", ".", 14, 12, 31, 9, 7, "31.12.94   9.07  a"},
      {"2", "1", "/", ":", 14, 12, 31, 23, 5, "94/12/31  23:05   "},
      {"2", "1", "/", ":", 14, 12, 31, 0, 5, "94/12/31   0:05   "},
      {"3", "0", "-", ":", 14, 12, 31, 23, 5, nullptr},
  };
  for (const Case& t : cases) {
    set_national(t.iDate, t.iTime, t.sDate, t.sTime, "a", "p");
    FDATE fd{};
    fd.year = t.year;
    fd.month = t.month;
    fd.day = t.day;
    FTIME ft{};
    ft.hours = t.hours;
    ft.minutes = t.minutes;
    char sz[CB_FILE_DATETIME] = "untouched";
    BOOL f = FormatFileDateTime(sz, &fd, &ft);
    if (t.want) {
      EXPECT_TRUE(f);
      EXPECT_STREQ(sz, t.want) << "iDate " << t.iDate << " iTime " << t.iTime;
    } else {
      EXPECT_FALSE(f);
      EXPECT_STREQ(sz, "untouched");
    }
  }
  // Read once: a change of the settings waits for the next run.
  set_national("0", "0", "-", ":", "am", "pm");
  FDATE fd{};
  FTIME ft{};
  char sz[CB_FILE_DATETIME];
  FormatFileDateTime(sz, &fd, &ft);
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", "1");
  FormatFileDateTime(sz, &fd, &ft);
  EXPECT_STREQ(sz, " 0-00-80  12:00 am");
  set_national("0", "0", "-", ":", "a", "p");
}

TEST(DrawImageBox2, SampleSlideAndFileLines) {
  set_national("0", "0", "-", ":", "a", "p");
  SlideCanvas c(0xFF);
  TestImage img(c.hab, 30, 20, 24, CLR_RED);
  img.iis.szFileName[0] = '\0';
  RECTL all = {0, 0, (LONG)c.d.cx, (LONG)c.d.cy};
  WinFillRect(c.d.hpsSave, &all, CLR_PALEGRAY);
  DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
  std::string why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 3), "30x20-24 Bits/Pixel", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 4), "Test image", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 5), "1234567 Bytes", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 6), " 0-00-80  12:00  a", &why)) << why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 7), "Sample image annotation", &why)) << why;

  // A real file: its size and date; no annotation attribute, an empty line.
  std::string path = g_config.dir + "/size.bmp";
  std::ofstream(path, std::ios::binary) << std::string(4321, 'x');
  strcpy(img.iis.szFileName, path.c_str());
  WinFillRect(c.d.hpsSave, &all, CLR_PALEGRAY);
  DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 5), "4321 Bytes", &why)) << why;
  FILESTATUS3 fs{};
  ASSERT_EQ(DosQueryPathInfo(path.c_str(), FIL_STANDARD, &fs, sizeof fs), NO_ERROR);
  char sz[CB_FILE_DATETIME];
  FormatFileDateTime(sz, &fs.fdateLastWrite, &fs.ftimeLastWrite);
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 6), sz, &why)) << why;
  EXPECT_EQ(c.CountOther(c.LineRect(0, 0, 7), PALE), 0);

  // A file that cannot be queried shows empty size and date lines.
  strcpy(img.iis.szFileName, "/nonexistent/gone.bmp");
  WinFillRect(c.d.hpsSave, &all, CLR_PALEGRAY);
  DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
  EXPECT_EQ(c.CountOther(c.LineRect(0, 0, 5), PALE), 0);
  EXPECT_EQ(c.CountOther(c.LineRect(0, 0, 6), PALE), 0);
}

// The annotation line: the attribute's texts, each followed by a blank.
TEST(DrawImageBox2, AnnotationLineShowsTheFilesAnnotation) {
  SlideCanvas c(LABEL_FILE_NAME | LABEL_ANNOTATION);
  strcpy(c.d.szAnnotationEAName, ".COMMENTS");
  TestImage img(c.hab, 30, 20, 24, CLR_RED);
  std::string path = g_config.dir + "/annotated.bmp";
  std::ofstream(path) << "BM";
  PSZ apsz[] = {const_cast<PSZ>("Harbour"), const_cast<PSZ>("at dawn"), nullptr};
  if (!WriteAnnotation(path.c_str(), ".COMMENTS", apsz)) GTEST_SKIP() << "no user attributes here";
  strcpy(img.iis.szFileName, path.c_str());
  RECTL all = {0, 0, (LONG)c.d.cx, (LONG)c.d.cy};
  WinFillRect(c.d.hpsSave, &all, CLR_PALEGRAY);
  DrawImageBox2(c.hab, &img.iis, 0, 0, &c.d);
  std::string why;
  EXPECT_TRUE(c.HoldsText(c.LineRect(0, 0, 1), "Harbour at dawn ", &why)) << why;
}

// Nothing of the label reaches below the label area into the thumbnail's.
TEST(DrawImageBox1, LongTextStaysInItsLine) {
  SlideCanvas c(LABEL_FILE_NAME);
  DrawImageBox1(0, 0, &c.d, 1, "/p/a very long file name with many words that cannot fit on one line.gif");
  RECTL below = {3, 8, 153, 8 + 145 + 6};
  EXPECT_EQ(c.CountOther(below, PALE), 0);
  EXPECT_GT(c.CountOther(c.LineRect(0, 0, 0), PALE), 0);
}

}  // namespace
