// One slide, drawn in two steps into the slide group bitmap.  Geometry, in
// pels with y upward, for the cell at (x, y), box W x H, label area L and
// line height h:
//   slide    (x, y) .. (x + W + width adder - 1, y + H + L + height adder - 1)
//   face     the slide less 2 pels on every side, in the middle colour
//   box      W x H at (x + 8, y + 8), the thumbnail centred in it
//   line k   left x + 3, right x + W + 8, top y + H + L + 14 - k * h
// The caller holds the mutex of hpsSave and invalidates the window after.
#include "slides/slidedraw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/annotation.h"
#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "pmvx/prf.h"

namespace {

struct NationalSettings {
  bool fRead = false;
  LONG iDate = 0;
  LONG iTime = 0;
  CHAR sDate[9] = "-";
  CHAR sTime[9] = ":";
  CHAR s1159[9] = "a";
  CHAR s2359[9] = "p";
};

NationalSettings g_national;

#define NATIONAL_APP "PM_National"

void read_national_settings(NationalSettings& ns) {
  ns.iDate = PrfQueryProfileInt(HINI_PROFILE, NATIONAL_APP, "iDate", 0);
  ns.iTime = PrfQueryProfileInt(HINI_PROFILE, NATIONAL_APP, "iTime", 0);
  PrfQueryProfileString(HINI_PROFILE, NATIONAL_APP, "sDate", "-", ns.sDate, sizeof ns.sDate);
  PrfQueryProfileString(HINI_PROFILE, NATIONAL_APP, "sTime", ":", ns.sTime, sizeof ns.sTime);
  PrfQueryProfileString(HINI_PROFILE, NATIONAL_APP, "s1159", "a", ns.s1159, sizeof ns.s1159);
  PrfQueryProfileString(HINI_PROFILE, NATIONAL_APP, "s2359", "p", ns.s2359, sizeof ns.s2359);
  ns.fRead = true;
}

// The text rectangle of label line position k.
RECTL label_line_rect(const DSPLOPTS* p, LONG x, LONG y, LONG k) {
  RECTL rcl;
  rcl.xLeft = x + 3;
  rcl.xRight = x + p->usImageBoxWidth + 8;
  rcl.yTop = y + p->usImageBoxHeight + p->cyLabel + 14 - k * p->cyLabelLine;
  rcl.yBottom = rcl.yTop - p->cyLabelLine;
  return rcl;
}

// Left-aligned at the top of the line, as many whole words as fit.
void draw_label_line(const DSPLOPTS* p, LONG x, LONG y, LONG k, PCSZ pszText) {
  if (!*pszText) return;
  RECTL rcl = label_line_rect(p, x, y, k);
  WinDrawText(p->hpsSave, -1, pszText, &rcl, 0, 0, DT_TEXTATTRS | DT_WORDBREAK);
}

std::string load_string(HAB hab, ULONG id) {
  CHAR sz[128] = "";
  WinLoadString(hab, NULLHANDLE, id, sizeof sz, sz);
  return sz;
}

// The directory part of a path: "/" for a file in the root, empty for a
// name without a directory.
std::string path_line(PCSZ pszPath) {
  const char* pszSlash = strrchr(pszPath, '/');
  if (!pszSlash) return std::string();
  if (pszSlash == pszPath) return "/";
  return std::string(pszPath, pszSlash - pszPath);
}

PCSZ name_line(PCSZ pszPath) {
  const char* pszSlash = strrchr(pszPath, '/');
  return pszSlash ? pszSlash + 1 : pszPath;
}

std::string dimensions_line(HAB hab, const IMAGEINFO* piis) {
  char sz[64];
  if (piis->ulColors <= 256) {
    snprintf(sz, sizeof sz, "%lux%lu-%lu", (unsigned long)piis->cx, (unsigned long)piis->cy,
             (unsigned long)piis->ulColors);
    return sz + load_string(hab, IDS_LABEL_COLORS);
  }
  snprintf(sz, sizeof sz, "%lux%lu-%lu", (unsigned long)piis->cx, (unsigned long)piis->cy,
           (unsigned long)piis->cBitCount * piis->cPlanes);
  return sz + load_string(hab, IDS_LABEL_BITS_PER_PIXEL);
}

// The annotation of the file: its texts, each followed by a blank, in at
// most 1,023 bytes (a character that does not fit whole is left out).
std::string annotation_line(const IMAGEINFO* piis, const DSPLOPTS* p) {
  if (!piis->szFileName[0]) return SAMPLE_SLIDE_ANNOTATION;
  std::string s;
  PSZ apsz[ANNOTATION_SLOTS];
  if (!ReadAnnotation(piis->szFileName, p->szAnnotationEAName, apsz, ANNOTATION_SLOTS)) return s;
  const size_t cbMax = CB_LABEL_ANNOTATION - 1;
  for (ULONG i = 0; apsz[i]; ++i) {
    std::string t = std::string(apsz[i]) + " ";
    free(apsz[i]);
    if (s.size() >= cbMax) continue;
    size_t n = std::min(t.size(), cbMax - s.size());
    while (n < t.size() && n > 0 && ((unsigned char)t[n] & 0xC0) == 0x80) --n;
    s.append(t, 0, n);
  }
  return s;
}

// The lines of bits 0x08 to 0x80 from position k on.
void draw_image_label_lines(HAB hab, const IMAGEINFO* piis, LONG x, LONG y, const DSPLOPTS* p, LONG k) {
  USHORT fs = p->usImageLabelOption;
  bool fSample = !piis->szFileName[0];
  FILESTATUS3 fst{};
  bool fHaveInfo = fSample;
  if (fSample) {
    fst.cbFile = SAMPLE_SLIDE_FILE_SIZE;
  } else if (fs & (LABEL_FILE_SIZE | LABEL_FILE_DATETIME)) {
    fHaveInfo = DosQueryPathInfo(piis->szFileName, FIL_STANDARD, &fst, sizeof fst) == NO_ERROR;
  }
  if (fs & LABEL_DIMENSIONS) draw_label_line(p, x, y, k++, dimensions_line(hab, piis).c_str());
  if (fs & LABEL_FILE_TYPE) {
    CHAR szType[sizeof piis->szType + 1];
    snprintf(szType, sizeof szType, "%.*s", (int)sizeof piis->szType, piis->szType);
    draw_label_line(p, x, y, k++, szType);
  }
  // A file whose information cannot be read shows empty size and date lines.
  if (fs & LABEL_FILE_SIZE) {
    std::string s;
    if (fHaveInfo) s = std::to_string(fst.cbFile) + load_string(hab, IDS_LABEL_BYTES);
    draw_label_line(p, x, y, k++, s.c_str());
  }
  if (fs & LABEL_FILE_DATETIME) {
    CHAR sz[CB_FILE_DATETIME] = "";
    if (fHaveInfo) FormatFileDateTime(sz, &fst.fdateLastWrite, &fst.ftimeLastWrite);
    draw_label_line(p, x, y, k++, sz);
  }
  if (fs & LABEL_ANNOTATION) draw_label_line(p, x, y, k++, annotation_line(piis, p).c_str());
}

bool draw_line_to(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) {
  POINTL ptl = {x1, y1};
  if (!GpiMove(hps, &ptl)) return false;
  ptl = {x2, y2};
  return GpiLine(hps, &ptl) != GPI_ERROR;
}

bool set_pel(HPS hps, LONG x, LONG y) {
  POINTL ptl = {x, y};
  return GpiSetPel(hps, &ptl) != GPI_ERROR;
}

}  // namespace

BOOL DrawBevelBox(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2, LONG lWidth, LONG colorTopLeft,
                  LONG colorBottomRight, LONG colorCorner) {
  GpiSetColor(hps, colorTopLeft);
  for (LONG i = 0; i < lWidth; ++i)
    if (!draw_line_to(hps, x1 + i, y1 + i + 1, x1 + i, y2)) return FALSE;
  for (LONG i = 0; i < lWidth; ++i)
    if (!draw_line_to(hps, x1 + lWidth, y2 - i, x2 - i - 1, y2 - i)) return FALSE;
  GpiSetColor(hps, colorBottomRight);
  for (LONG i = 0; i < lWidth; ++i)
    if (!draw_line_to(hps, x1 + i + 1, y1 + i, x2, y1 + i)) return FALSE;
  for (LONG i = 0; i < lWidth; ++i)
    if (!draw_line_to(hps, x2 - i, y1 + lWidth, x2 - i, y2 - i - 1)) return FALSE;
  GpiSetColor(hps, colorCorner);
  for (LONG i = 0; i < lWidth; ++i)
    if (!set_pel(hps, x1 + i, y1 + i) || !set_pel(hps, x2 - i, y2 - i)) return FALSE;
  if (!set_pel(hps, x2, y1) || !set_pel(hps, x1, y2)) return FALSE;
  return TRUE;
}

BOOL ScaleToBox(PULONG pcx, PULONG pcy, BOOL fKeepAspect, ULONG cxBox, ULONG cyBox, ULONG cxImage,
                ULONG cyImage) {
  // An image without pels has no proportions: it fills the box.
  if (!fKeepAspect || cxImage == 0 || cyImage == 0) {
    *pcx = cxBox;
    *pcy = cyBox;
    return TRUE;
  }
  // 64-bit products: boxes and images of up to 32-bit sides do not overflow.
  auto scaled = [](ULONG a, ULONG b, ULONG c) { return (ULONG)((unsigned long long)a * b / c); };
  ULONG w, h;
  if (cxBox < cyBox) {
    if (cxImage < cyImage) {
      w = scaled(cyBox, cxImage, cyImage);
      if (w <= cxBox) {
        h = cyBox;
      } else {
        w = cxBox;
        h = scaled(cxBox, cyImage, cxImage);
      }
    } else {
      w = cxBox;
      h = scaled(cxBox, cyImage, cxImage);
    }
  } else if (cxImage < cyImage) {
    w = scaled(cyBox, cxImage, cyImage);
    h = cyBox;
  } else {
    h = scaled(cxBox, cyImage, cxImage);
    if (h <= cyBox) {
      w = cxBox;
    } else {
      h = cyBox;
      w = scaled(cyBox, cxImage, cyImage);
    }
  }
  *pcx = w;
  *pcy = h;
  return TRUE;
}

BOOL FormatFileDateTime(PSZ pszOut, PFDATE pfdate, PFTIME pftime) {
  if (!g_national.fRead) read_national_settings(g_national);
  const NationalSettings& ns = g_national;
  int day = pfdate->day, month = pfdate->month, year = (pfdate->year + 80) % 100;
  int a, b, c;
  switch (ns.iDate) {
    case 0: a = month; b = day; c = year; break;
    case 1: a = day; b = month; c = year; break;
    case 2: a = year; b = month; c = day; break;
    default: return FALSE;
  }
  int hours = pftime->hours;
  PCSZ pszSuffix = " ";
  if (ns.iTime == 0) {
    pszSuffix = hours > 11 ? ns.s2359 : ns.s1159;
    if (hours > 12) hours -= 12;
    if (hours == 0) hours = 12;
  }
  snprintf(pszOut, CB_FILE_DATETIME, "%2d%s%02d%s%02d  %2d%s%02d%3s", a, ns.sDate, b, ns.sDate, c, hours, ns.sTime,
           (int)pftime->minutes, pszSuffix);
  return TRUE;
}

void ForgetNationalSettings(void) { g_national = NationalSettings(); }

BOOL DrawImageBox1(LONG x, LONG y, PDSPLOPTS pdsplopts, USHORT usFileNumber, PCSZ pszPath) {
  PDSPLOPTS p = pdsplopts;
  if (!pszPath) pszPath = "";
  HPS hps = p->hpsSave;
  LONG xRight = x + p->usImageBoxWidth + p->lImageBoxWidthAdder - 1;
  LONG yTop = y + p->usImageBoxHeight + p->cyLabel + p->lImageBoxHeightAdder - 1;
  GpiSetColor(hps, p->lSlideMiddleColor);
  POINTL ptl = {x + 2, y + 2};
  GpiMove(hps, &ptl);
  ptl = {xRight - 2, yTop - 2};
  if (GpiBox(hps, DRO_OUTLINEFILL, &ptl, 0, 0) == GPI_ERROR) LogPMError(p->hwndFrame, "DrawImageBox1: GpiBox 2", TRUE);
  DrawBevelBox(hps, x, y, xRight, yTop, 2, p->lSlideLightColor, p->lSlideDarkColor, p->lSlideMiddleColor);

  GpiSetColor(hps, p->lSlideLabelColor);
  LONG k = 0;
  if (p->usImageLabelOption & LABEL_FILE_NUMBER)
    draw_label_line(p, x, y, k++, std::to_string(usFileNumber).c_str());
  if (p->usImageLabelOption & LABEL_FILE_PATH) draw_label_line(p, x, y, k++, path_line(pszPath).c_str());
  if (p->usImageLabelOption & LABEL_FILE_NAME) draw_label_line(p, x, y, k++, name_line(pszPath));
  return TRUE;
}

BOOL DrawImageBox2(HAB hab, PIMAGEINFO piis, LONG x, LONG y, PDSPLOPTS pdsplopts) {
  PDSPLOPTS p = pdsplopts;
  HPS hps = p->hpsSave;
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  if (GpiQueryBitmapInfoHeader(piis->hbm, &bmih)) {
    ULONG w = 0, h = 0;
    ScaleToBox(&w, &h, p->fImageScaleKeepAspect, p->usImageBoxWidth, p->usImageBoxHeight, bmih.cx, bmih.cy);
    LONG x0 = x + 8 + ((LONG)p->usImageBoxWidth - (LONG)w) / 2;
    LONG y0 = y + 8 + ((LONG)p->usImageBoxHeight - (LONG)h) / 2;
    SetBilevelImageColours(hps, piis->hps, piis->hbm);
    POINTL aptl[4] = {{x0, y0}, {x0 + (LONG)w, y0 + (LONG)h}, {0, 0}, {(LONG)bmih.cx, (LONG)bmih.cy}};
    if (GpiBitBlt(hps, piis->hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
      LogPMError(p->hwndFrame, "DrawImageBox2: GpiBitBlt hpsImage - pdsplopts->hpsSave", TRUE);
    DrawBevelBox(hps, x0 - 2, y0 - 2, x0 + (LONG)w, y0 + (LONG)h, 2, p->lSlideDarkColor, p->lSlideLightColor,
                 p->lSlideMiddleColor);
  } else {
    LogPMError(p->hwndFrame, "DrawImageBox2: GpiQueryBitmapInfoHeader", TRUE);
  }

  GpiSetColor(hps, p->lSlideLabelColor);
  LONG k = 0;
  for (USHORT bit : {LABEL_FILE_NUMBER, LABEL_FILE_PATH, LABEL_FILE_NAME})
    if (p->usImageLabelOption & bit) ++k;
  draw_image_label_lines(hab, piis, x, y, p, k);
  return TRUE;
}
