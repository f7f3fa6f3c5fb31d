// The sample image of the slide options dialog (bitmap 6): a tall landscape
// of 170 x 242 pels at 8 bits a pel -- a graded sky with the sun, snowy
// mountains, a lake that mirrors the sky, green hills and a brown shore.
// It is drawn here once from a few shape rules and colour ramps; its
// palette holds the standard colours first, then one ramp per part.
#include <cmath>
#include <cstring>
#include <vector>

#include "resources/options_ids.h"
#include "resources/resources.h"

namespace {

#define CX SAMPLE_IMAGE_CX
#define CY SAMPLE_IMAGE_CY

struct Ramp {
  BYTE first;   // palette index of the ramp's first entry
  BYTE count;
  BYTE from[3];  // red, green, blue at the start ...
  BYTE to[3];    // ... and at the end
};

// The parts of the picture and their colours.
enum Part { SKY, WATER, MOUNTAIN, SNOW, SUN, HILL, SHORE };
const Ramp aRamps[] = {
    {16, 64, {40, 70, 160}, {205, 225, 245}},     // sky, zenith to horizon
    {80, 32, {120, 160, 205}, {25, 55, 110}},     // water, near the horizon to the shore
    {112, 32, {95, 85, 120}, {165, 150, 170}},    // mountain rock, foot to ridge
    {144, 16, {215, 220, 235}, {255, 255, 255}},  // snow
    {160, 32, {255, 250, 200}, {250, 170, 40}},   // sun, centre to rim
    {192, 32, {30, 90, 30}, {140, 200, 80}},      // hills, shade to light
    {224, 32, {95, 65, 35}, {175, 140, 90}},      // shore
};

// The platform's standard colours by index, as red, green, blue.
const BYTE aStd[16][3] = {
    {255, 255, 255}, {0, 0, 255},   {255, 0, 0},     {255, 0, 255}, {0, 255, 0},   {0, 255, 255},
    {255, 255, 0},   {0, 0, 0},     {128, 128, 128}, {0, 0, 128},   {128, 0, 0},   {128, 0, 128},
    {0, 128, 0},     {0, 128, 128}, {128, 128, 0},   {204, 204, 204},
};

// Palette index of a part at t (0 to 1 along its ramp).
BYTE shade(Part part, double t) {
  const Ramp& r = aRamps[part];
  int i = (int)std::lround(std::fmin(std::fmax(t, 0.0), 1.0) * (r.count - 1));
  return (BYTE)(r.first + i);
}

const int yHorizon = 132;

// The mountains' ridge line: the row (from the top) where rock begins.
double ridge(int x) { return 92 + 22 * std::sin(x / 19.0 + 0.6) + 9 * std::sin(x / 6.5 + 1.3); }
// Where the hills begin, and the shore below them.
double hill_line(int x) { return 172 + 10 * std::sin(x / 27.0 + 2.1) + 4 * std::sin(x / 9.0); }
double shore_line(int x) { return 214 + 6 * std::sin(x / 13.0 + 0.4); }

BYTE sky_pel(int x, int y) {
  const double xSun = 118, ySun = 46, rSun = 17;
  double d = std::hypot(x - xSun, y - ySun);
  if (d <= rSun) return shade(SUN, d / rSun);
  return shade(SKY, (double)y / yHorizon);
}

// Row 0 is the top of the picture.
BYTE pel(int x, int y) {
  if (y >= shore_line(x)) return shade(SHORE, 1.0 - (y - shore_line(x)) / (CY - shore_line(x)));
  if (y >= hill_line(x)) return shade(HILL, 1.0 - (y - hill_line(x)) / 30.0 + 0.15 * std::sin(x / 5.0));
  if (y >= yHorizon) {
    // The lake mirrors the sky and the mountains, broken by ripples.
    int yMirror = 2 * yHorizon - y;
    bool fRipple = (y / 3 + x / 11) % 5 == 0;
    if (!fRipple && yMirror >= ridge(x)) return shade(MOUNTAIN, 0.2);
    return shade(WATER, (double)(y - yHorizon) / (hill_line(x) - yHorizon) + (fRipple ? 0.15 : 0.0));
  }
  double r = ridge(x);
  if (y >= r) {
    if (y < r + 6 && r < 96) return shade(SNOW, (y - r) / 6.0);
    return shade(MOUNTAIN, 1.0 - (y - r) / (yHorizon - r));
  }
  return sky_pel(x, y);
}

struct SampleImage {
  RGB2 aColors[256];
  std::vector<BYTE> bits;
};

SampleImage make_sample_image(void) {
  SampleImage s;
  memset(s.aColors, 0, sizeof s.aColors);
  for (int i = 0; i < 16; i++) s.aColors[i] = {aStd[i][2], aStd[i][1], aStd[i][0], 0};
  for (const Ramp& r : aRamps)
    for (int i = 0; i < r.count; i++) {
      BYTE c[3];
      for (int k = 0; k < 3; k++) c[k] = (BYTE)(r.from[k] + (r.to[k] - r.from[k]) * i / (r.count - 1));
      s.aColors[r.first + i] = {c[2], c[1], c[0], 0};
    }
  const int cbRow = (CX + 3) / 4 * 4;
  s.bits.assign((size_t)cbRow * CY, 0);
  for (int y = 0; y < CY; y++)  // rows bottom first
    for (int x = 0; x < CX; x++) s.bits[(size_t)(CY - 1 - y) * cbRow + x] = pel(x, y);
  return s;
}

}  // namespace

BITMAPRESOURCE SampleImageResource(void) {
  static const SampleImage s = make_sample_image();
  return {IDB_SAMPLE_IMAGE, CX, CY, 8, s.aColors, s.bits.data()};
}
