// The program's pictures: its icon (resource 1, an OS/2 colour icon file of
// 32 x 32 pels: a small slide group of four thumbnails), the pointers of the
// tools (resources 10 to 13, OS/2 colour pointers: the Browser's magnifying
// glass, the Annotator's pencil, the Deleter's cross and the pointer of an
// external tool without an icon of its own), the browser window's icon
// (resource 2000, the Browser's magnifying glass) and the raised button of the
// About item of the Help menu (bitmap 20, reading "Program Information...").
// All are drawn here from small pattern tables and handed to the platform at
// start-up, with the sample image of the slide options dialog
// (sample_image.cpp).
#include <cmath>
#include <cstring>
#include <vector>

#include "core/menu_ids.h"
#include "resources/browser_ids.h"
#include "pmvx/gpi.h"
#include "resources/resources.h"

namespace {

// The platform's standard colours by index (0 white ... 15 pale grey).
const RGB2 aStdColors[16] = {
    {255, 255, 255, 0}, {255, 0, 0, 0},   {0, 0, 255, 0},   {255, 0, 255, 0},   {0, 255, 0, 0}, {255, 255, 0, 0},
    {0, 255, 255, 0},   {0, 0, 0, 0},     {128, 128, 128, 0}, {128, 0, 0, 0},   {0, 0, 128, 0}, {128, 0, 128, 0},
    {0, 128, 0, 0},     {128, 128, 0, 0}, {0, 128, 128, 0}, {204, 204, 204, 0},
};
// Indices into aStdColors (RGB2 is blue, green, red).
#define C_WHITE 0
#define C_BLUE 1
#define C_RED 2
#define C_GREEN 4
#define C_YELLOW 6
#define C_BLACK 7
#define C_DARKGRAY 8
#define C_BROWN 14
#define C_PALEGRAY 15

// --- the icon ----------------------------------------------------------------------------

#define ICON_SIZE 32
#define TRANSPARENT 0xFF

// The icon's picture, row 0 at the top: a grey slide with a raised edge
// holding four coloured thumbnails in sunken wells.
BYTE icon_pel(int x, int y) {
  if (x < 1 || x > 30 || y < 3 || y > 28) return TRANSPARENT;
  if (x == 1 || y == 3) return C_WHITE;
  if (x == 30 || y == 28) return C_DARKGRAY;
  static const BYTE aThumb[4] = {C_BLUE, C_RED, C_GREEN, C_YELLOW};
  for (int i = 0; i < 4; i++) {
    int x0 = 4 + (i % 2) * 13, y0 = 6 + (i / 2) * 11;
    if (x < x0 || x > x0 + 10 || y < y0 || y > y0 + 8) continue;
    if (x == x0 || y == y0) return C_DARKGRAY;
    if (x == x0 + 10 || y == y0 + 8) return C_WHITE;
    return aThumb[i];
  }
  return C_PALEGRAY;
}

void put16(std::vector<BYTE>& v, size_t at, USHORT us) {
  v[at] = (BYTE)us;
  v[at + 1] = (BYTE)(us >> 8);
}
void put32(std::vector<BYTE>& v, size_t at, ULONG ul) {
  put16(v, at, (USHORT)ul);
  put16(v, at + 2, (USHORT)(ul >> 16));
}

// One part of an OS/2 1.x icon or pointer file ("CI" or "CP"): file header
// with the hot spot (from the bottom left), 12-byte core header and a colour
// table of three-byte entries.
struct PartKind {
  char chType;  // 'I' icon, 'P' pointer
  USHORT xHot, yHot;
};
size_t put_part(std::vector<BYTE>& v, size_t at, const PartKind& k, ULONG cbFile, ULONG offBits, USHORT cy,
                USHORT cBitCount, const RGB2* pColors, int cColors) {
  v[at] = 'C', v[at + 1] = k.chType;
  put32(v, at + 2, cbFile);
  put16(v, at + 6, k.xHot);
  put16(v, at + 8, k.yHot);
  put32(v, at + 10, offBits);
  put32(v, at + 14, 12);
  put16(v, at + 18, ICON_SIZE);
  put16(v, at + 20, cy);
  put16(v, at + 22, 1);
  put16(v, at + 24, cBitCount);
  size_t p = at + 26;
  for (int i = 0; i < cColors; i++, p += 3) {
    v[p] = pColors[i].bBlue;
    v[p + 1] = pColors[i].bGreen;
    v[p + 2] = pColors[i].bRed;
  }
  return p;
}

typedef BYTE (*PFNPEL)(int x, int y);

// A colour icon or pointer of 32 x 32 pels drawn by pel(x, y), y from the top.
std::vector<BYTE> make_picture_file(PFNPEL pel, const PartKind& k) {
  const ULONG cbMaskRow = 4, cbColorRow = 16;
  const size_t cbHeaders = (26 + 2 * 3) + (26 + 16 * 3);
  const size_t offMask = cbHeaders, offColor = offMask + cbMaskRow * ICON_SIZE * 2;
  std::vector<BYTE> v(offColor + cbColorRow * ICON_SIZE, 0);
  static const RGB2 aMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  size_t p = put_part(v, 0, k, (ULONG)v.size(), (ULONG)offMask, ICON_SIZE * 2, 1, aMono, 2);
  put_part(v, p, k, (ULONG)v.size(), (ULONG)offColor, ICON_SIZE, 4, aStdColors, 16);
  // Rows bottom first.  The lower half of the mask is the exclusive-or
  // mask (all 0 here), the upper half the and mask (1 where transparent).
  for (int row = 0; row < ICON_SIZE; row++) {
    int y = ICON_SIZE - 1 - row;
    for (int x = 0; x < ICON_SIZE; x++) {
      BYTE c = pel(x, y);
      if (c == TRANSPARENT) {
        v[offMask + (ICON_SIZE + row) * cbMaskRow + x / 8] |= (BYTE)(0x80 >> (x % 8));
        c = 0;
      }
      v[offColor + row * cbColorRow + x / 2] |= (BYTE)(x % 2 ? c : c << 4);
    }
  }
  return v;
}

// --- the tools' pointers ------------------------------------------------------------------

// The Browser: a magnifying glass, its lens at the top left (the hot spot
// in the lens's middle), the handle towards the bottom right.
BYTE browser_pel(int x, int y) {
  double d = std::hypot(x - 12.0, y - 12.0);
  if (d <= 7.0) return d <= 5.5 ? (x + y < 20 ? C_WHITE : C_PALEGRAY) : C_BLACK;
  if (d <= 8.2) return C_DARKGRAY;
  int along = x + y, across = x - y;
  if (along >= 37 && along <= 56 && across >= -3 && across <= 3)
    return (across == -3 || across == 3 || along == 56) ? C_BLACK : C_DARKGRAY;
  return TRANSPARENT;
}

// The Annotator: a pencil from the top right down to its point at the
// bottom left (the hot spot).
BYTE annotator_pel(int x, int y) {
  int along = x + (31 - y), across = x - (31 - y);  // along the pencil from its point, across it
  if (along < 0 || along > 52 || across < -5 || across > 5) return TRANSPARENT;
  if (along <= 2) return C_BLACK;                          // the lead
  if (along <= 10) return (across * across * 4 <= along * along) ? (along <= 4 ? C_BLACK : C_PALEGRAY) : TRANSPARENT;
  if (across == -5 || across == 5) return C_BLACK;
  if (along >= 46) return along >= 50 ? C_BLACK : C_RED;   // the eraser
  if (along >= 43) return C_PALEGRAY;                      // its band
  return across < 0 ? C_YELLOW : C_BROWN;  // the painted wood, lit and shaded
}

// The Deleter: a red cross with a black rim, the hot spot in its middle.
BYTE deleter_pel(int x, int y) {
  if (x < 3 || x > 28 || y < 3 || y > 28) return TRANSPARENT;
  int a = std::abs(x - y), b = std::abs(x + y - 31);
  if (a <= 2 || b <= 2) return C_RED;
  if (a <= 4 || b <= 4) return C_BLACK;
  return TRANSPARENT;
}

// An external program without an icon of its own: a small program window
// with a title bar, the hot spot at its top left corner.
BYTE program_pel(int x, int y) {
  if (x < 1 || x > 27 || y < 1 || y > 23) return TRANSPARENT;
  if (x == 1 || y == 1 || x == 27 || y == 23) return C_BLACK;
  if (y <= 6) return (x >= 23 && x <= 25 && y >= 3 && y <= 4) ? C_WHITE : C_BLUE;
  if (y == 7) return C_BLACK;
  if (x >= 4 && x <= 24 && y >= 10 && y <= 20 && (y % 3 == 1) && x <= 24 - (y % 7)) return C_DARKGRAY;
  return C_WHITE;
}

// --- the About item's button ---------------------------------------------------------------

// A 5 x 9 pel face for the letters of "Program Information...", one string
// of nine rows per glyph, "#" for a set pel: seven rows down to the line the
// letters stand on and two below it for the tail of the "g" (a tail that
// ended on that line would read as an underlined mnemonic).
#define GLYPH_ROWS 9
struct Glyph {
  char ch;
  const char* rows[GLYPH_ROWS];
};
#define NO_TAIL ".....", "....."
const Glyph aGlyphs[] = {
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#....", NO_TAIL}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", NO_TAIL}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", NO_TAIL}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", NO_TAIL}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", NO_TAIL}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", NO_TAIL}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", NO_TAIL}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#...", NO_TAIL}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##.", NO_TAIL}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", NO_TAIL}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", NO_TAIL}},
};
#undef NO_TAIL

const Glyph* find_glyph(char ch) {
  for (const Glyph& g : aGlyphs)
    if (g.ch == ch) return &g;
  return nullptr;  // a blank
}

#define BUTTON_TEXT "Program Information..."
#define BUTTON_CY 21
#define GLYPH_ADVANCE 6
#define BUTTON_MARGIN 8

ULONG button_cx(void) { return (ULONG)(strlen(BUTTON_TEXT) * GLYPH_ADVANCE + 2 * BUTTON_MARGIN); }

// 8 bits a pel, rows bottom first, each padded to 4 bytes.
std::vector<BYTE> make_button_bits(void) {
  const ULONG cx = button_cx(), cbRow = (cx + 3) / 4 * 4;
  std::vector<BYTE> v(cbRow * BUTTON_CY, C_PALEGRAY);
  auto set = [&](ULONG x, ULONG yTop, BYTE c) { v[(BUTTON_CY - 1 - yTop) * cbRow + x] = c; };
  for (ULONG x = 0; x < cx; x++)
    for (ULONG y = 0; y < BUTTON_CY; y++) {
      if (x == cx - 1 || y == BUTTON_CY - 1) set(x, y, C_BLACK);
      else if (x == cx - 2 || y == BUTTON_CY - 2) set(x, y, C_DARKGRAY);
      else if (x <= 1 || y <= 1) set(x, y, C_WHITE);
    }
  const ULONG yText = (BUTTON_CY - GLYPH_ROWS) / 2;
  ULONG x0 = BUTTON_MARGIN;
  for (const char* p = BUTTON_TEXT; *p; p++, x0 += GLYPH_ADVANCE) {
    const Glyph* g = find_glyph(*p);
    if (!g) continue;
    for (ULONG r = 0; r < GLYPH_ROWS; r++)
      for (ULONG c = 0; c < 5; c++)
        if (g->rows[r][c] == '#') set(x0 + c, yText + r, C_BLACK);
  }
  return v;
}

}  // namespace

void RegisterProgramPictures(void) {
  static const std::vector<BYTE> icon = make_picture_file(icon_pel, {'I', ICON_SIZE / 2, ICON_SIZE / 2});
  static const std::vector<BYTE> browser = make_picture_file(browser_pel, {'P', 12, ICON_SIZE - 1 - 12});
  static const std::vector<BYTE> annotator = make_picture_file(annotator_pel, {'P', 0, 0});
  static const std::vector<BYTE> deleter = make_picture_file(deleter_pel, {'P', 15, 16});
  static const std::vector<BYTE> program = make_picture_file(program_pel, {'P', 1, ICON_SIZE - 1 - 1});
  static const std::vector<BYTE> browserIcon = make_picture_file(browser_pel, {'I', ICON_SIZE / 2, ICON_SIZE / 2});
  static const POINTERRESOURCE aPointers[] = {
      {ID_MAIN_RESOURCES, icon.data(), (ULONG)icon.size()},
      {IDP_BROWSER_TOOL, browser.data(), (ULONG)browser.size()},
      {IDP_ANNOTATOR_TOOL, annotator.data(), (ULONG)annotator.size()},
      {IDP_DELETER_TOOL, deleter.data(), (ULONG)deleter.size()},
      {IDP_EXTERNAL_TOOL, program.data(), (ULONG)program.size()},
      {ID_BROWSER_RESOURCES, browserIcon.data(), (ULONG)browserIcon.size()},
  };
  WinSetPointerResources(aPointers, sizeof aPointers / sizeof aPointers[0]);

  static RGB2 aColors[256];
  memcpy(aColors, aStdColors, sizeof aStdColors);
  static const std::vector<BYTE> button = make_button_bits();
  static const BITMAPRESOURCE aBitmaps[] = {
      {IDB_PROGRAM_INFO, button_cx(), BUTTON_CY, 8, aColors, button.data()},
      SampleImageResource(),
  };
  GpiSetBitmapResources(aBitmaps, sizeof aBitmaps / sizeof aBitmaps[0]);
}
