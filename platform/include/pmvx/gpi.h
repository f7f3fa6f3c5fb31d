// Graphics services: device contexts, presentation spaces, bitmaps and their
// bits, palettes, bit-block transfer, drawing primitives, fonts and text.
// Everything here is our own implementation in platform/gpi; see that folder
// for the rules of colour conversion and the ceilings on bitmap sizes.
#pragma once

#include "pmvx/types.h"

// --- device contexts --------------------------------------------------------
#define OD_QUEUED 2
#define OD_DIRECT 5
#define OD_INFO 6
#define OD_METAFILE 7
#define OD_MEMORY 8

// The nine slots line up with the nine pointer members of DEVOPENSTRUC in spl.h, so a caller can
// fill that record and pass it cast to PDEVOPENDATA. Its member order must therefore never change.
// lCount of DevOpenDC says how many leading slots are to be looked at.
typedef PSZ DEVOPENDATA[9];
typedef PSZ* PDEVOPENDATA;

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HMF DevCloseDC(HDC hdc);
// lStart is the first index below and lCount the length of the run, so the indices double as
// positions: starting at CAPS_HEIGHT with a count of 2 puts the height in alArray[0] and the width
// in alArray[1]. alArray must have room for lCount values.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

// DevQueryCaps indices.
#define CAPS_FAMILY 0
#define CAPS_IO_CAPS 1
#define CAPS_TECHNOLOGY 2
#define CAPS_DRIVER_VERSION 3
#define CAPS_HEIGHT 4
#define CAPS_WIDTH 5
#define CAPS_HEIGHT_IN_CHARS 6
#define CAPS_WIDTH_IN_CHARS 7
#define CAPS_VERTICAL_RESOLUTION 8
#define CAPS_HORIZONTAL_RESOLUTION 9
#define CAPS_CHAR_HEIGHT 10
#define CAPS_CHAR_WIDTH 11
#define CAPS_SMALL_CHAR_HEIGHT 12
#define CAPS_SMALL_CHAR_WIDTH 13
#define CAPS_COLORS 14
#define CAPS_COLOR_PLANES 15
#define CAPS_COLOR_BITCOUNT 16
#define CAPS_COLOR_TABLE_SUPPORT 17
#define CAPS_MOUSE_BUTTONS 18
#define CAPS_FOREGROUND_MIX_SUPPORT 19
#define CAPS_BACKGROUND_MIX_SUPPORT 20
#define CAPS_VIO_LOADABLE_FONTS 21
#define CAPS_WINDOW_BYTE_ALIGNMENT 22
#define CAPS_BITMAP_FORMATS 23
#define CAPS_RASTER_CAPS 24
#define CAPS_MARKER_HEIGHT 25
#define CAPS_MARKER_WIDTH 26
#define CAPS_DEVICE_FONTS 27
#define CAPS_GRAPHICS_SUBSET 28
#define CAPS_GRAPHICS_VERSION 29
#define CAPS_GRAPHICS_VECTOR_SUBSET 30
#define CAPS_DEVICE_WINDOWING 31
#define CAPS_ADDITIONAL_GRAPHICS 32
#define CAPS_PHYS_COLORS 33
#define CAPS_COLOR_INDEX 34
#define CAPS_GRAPHICS_CHAR_WIDTH 35
#define CAPS_GRAPHICS_CHAR_HEIGHT 36
#define CAPS_HORIZONTAL_FONT_RES 37
#define CAPS_VERTICAL_FONT_RES 38
#define CAPS_DEVICE_FONT_SIM 39
#define CAPS_LINEWIDTH_THICK 40
#define CAPS_DEVICE_POLYSET_POINTS 41
// CAPS_ADDITIONAL_GRAPHICS bits
#define CAPS_PALETTE_MANAGER 0x00004000L

// --- presentation spaces -----------------------------------------------------
#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
// The unit is a small field, not a set of flags: 0x000C holds the bits of both PU_ARBITRARY and
// PU_PELS, so compare the whole field instead of testing one bit. Unit, type and association use
// separate bits of flOptions and are ORed together: PU_PELS | GPIT_MICRO | GPIA_ASSOC is 0x5008.
#define PU_LOENGLISH 0x000CL  // 0.01 inch
#define GPIF_DEFAULT 0L
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L

// To draw into a bitmap, open an OD_MEMORY context, create the space with GPIA_ASSOC on it, then
// select the bitmap with GpiSetBitmap. Undo it in reverse: deselect the bitmap, destroy the space,
// then close the context.
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiAssociate(HPS hps, HDC hdc);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiErase(HPS hps);
HDC GpiQueryDevice(HPS hps);

// --- bitmaps -------------------------------------------------------------------
// In-memory forms of the bitmap records.  File formats are never read by
// casting these over bytes; readers fill them field by field.
typedef struct _RGB {
  // Blue comes first, the byte order of a 24-bit pixel in the bitmap rows, so the members must not
  // be reordered.
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
} RGB, *PRGB;

// Four bytes, one colour table entry. Blue 0x10, green 0x20 and red 0x30 with fcOptions 0 read as
// the number 0x00302010 on a little-endian machine, the same 0x00RRGGBB form that colours have as
// a ULONG.
typedef struct _RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
} RGB2, *PRGB2;

// The short header takes 12 bytes and has 16-bit sizes, so neither side can exceed 65535. cbFix is
// the first member here and in the longer header, which lets a reader tell the two apart before
// touching anything else.
typedef struct _BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

// The members add up to exactly 64 bytes with no padding, which is what BITMAPINFOHEADER2_SIZE
// counts. A new or wider member would break that equality.
typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

// A BITMAPINFO2 is its header followed by the colour table; callers allocate
// sizeof(BITMAPINFO2) + (n - 1) * sizeof(RGB2) bytes for n entries.
typedef struct _BITMAPINFO2 {
  // From here to ulIdentifier the members repeat BITMAPINFOHEADER2 in the same order and types, so
  // the two records share their first 64 bytes. Change both together or neither.
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  // The table starts at offset 64 and is declared with one entry only to give it a place. For 256
  // colours the caller allocates 68 + 255 * 4 = 1088 bytes.
  RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

// The 64 bytes of a BITMAPINFOHEADER2 as stored in files and as cbFix counts them.
#define BITMAPINFOHEADER2_SIZE 64

// The in-memory form of a bitmap file's header: the 14-byte file header
// (type, size, hotspot, offset of the bits) followed by the 64-byte info header.
typedef struct _BITMAPFILEHEADER2 {
  // With the usual alignment two padding bytes follow usType, so this record takes 80 bytes in
  // memory against 78 in a file. Use the _SIZE constants, not sizeof, for file offsets.
  USHORT usType;
  ULONG cbSize;
  SHORT xHotspot;
  SHORT yHotspot;
  ULONG offBits;
  BITMAPINFOHEADER2 bmp2;
} BITMAPFILEHEADER2, *PBITMAPFILEHEADER2;

// The 14 bytes of a bitmap file header and the 78 of a whole BITMAPFILEHEADER2 in a file.
#define BITMAPFILEHEADER_SIZE 14
#define BITMAPFILEHEADER2_SIZE 78

// ulCompression
#define BCA_UNCOMP 0L
#define BCA_RLE8 1L
#define BCA_RLE4 2L
#define BCA_HUFFMAN1D 3L
#define BCA_RLE24 4L
#define BRU_METRIC 0L
#define BRA_BOTTOMUP 0L
#define BRH_NOTHALFTONED 0L
#define BCE_RGB 0L
#define BCE_PALETTE (-1L)

// GpiCreateBitmap options
#define CBM_INIT 0x0004L

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
// The error value is all ones because 0 is an ordinary result of GpiSetBitmap: it means that no
// bitmap was selected before.
#define HBM_ERROR ((HBITMAP)-1)
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
// Here and in GpiQueryBitmapBits the result is the number of rows moved, so failure is
// GPI_ALTERROR (-1), which cannot be mistaken for a count of 0. The buffer must hold lScans whole
// padded rows.
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable);
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable);
// Bitmap resources: the program hands its bitmaps to the platform once at
// start-up (like its string table); GpiLoadBitmap makes a bitmap from one.
// Rows bottom first, padded to 4 bytes; 2^cBitCount colours for 1 to 8 bits.
typedef struct _BITMAPRESOURCE {
  ULONG id;
  ULONG cx;
  ULONG cy;
  USHORT cBitCount;
  // No count is stored: it follows from cBitCount, so a 4-bit bitmap must supply 16 entries.
  const RGB2* pColors;
  // A row takes ((cx * cBitCount + 31) / 32) * 4 bytes: 10 pels at 4 bits are 40 bits, stored in 8
  // bytes. The array must hold cy such rows, as no length is kept to check it against.
  const BYTE* pbBits;
} BITMAPRESOURCE, *PBITMAPRESOURCE;
void GpiSetBitmapResources(const BITMAPRESOURCE* pres, ULONG cres);
// cx and cy 0 keep the resource's size; otherwise it is stretched to them.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
#define GPI_ALTERROR (-1L)
#define GPI_ERROR 0L
#define GPI_OK 1L

// --- palettes and colours ------------------------------------------------------
#define LCOL_RESET 0x0001L
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
#define LCOL_OVERRIDE_DEFAULT_COLORS 0x0008L
#define LCOL_REALIZED 0x0010L
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L
#define LCOLF_PALETTE 4L

// The special colours are negative so that they stay apart from the indices 0 to 15, and CLR_ERROR
// lies clear of both. One LONG can thus carry an index, a special colour or a failure.
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_ERROR (-255L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

HPAL GpiCreatePalette(HAB hab, ULONG flOptions, ULONG ulFormat, ULONG ulCount, PULONG aulTable);
HPAL GpiSelectPalette(HPS hps, HPAL hpal);
// As with HBM_ERROR, 0 is left free to mean the default palette.
#define PAL_ERROR ((HPAL)-1)
BOOL GpiDeletePalette(HPAL hpal);
LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG flOptions, ULONG ulStart, ULONG ulCount, PULONG aulArray);
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr);
#define LCOLOPT_REALIZED 0x0001L
#define LCOLOPT_INDEX 0x0002L

// --- bit-block transfer ----------------------------------------------------------
#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCINVERT 0x0066L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL
// These matter only when a stretch shrinks the image: dropped rows and columns are ORed or ANDed
// into their neighbours, or ignored. Merging suits one-bit images; on colour ones it mixes index
// or colour bits.
#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L
// Drawing calls can succeed with GPI_OK or GPI_HITS, so test a result against GPI_ERROR rather
// than for equality with GPI_OK.
#define GPI_HITS 2L

// The points are the target's bottom left and top right, then the source's bottom left and, with
// lCount 4, its top right. Three points copy at the same size: (0,0), (10,10), (5,5) takes 10 by
// 10 pels from (5,5). Four points stretch when the sizes differ.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

// --- attributes ------------------------------------------------------------------
#define PRIM_LINE 1L
#define PRIM_CHAR 2L
#define PRIM_MARKER 3L
#define PRIM_AREA 4L
#define PRIM_IMAGE 5L
#define IBB_COLOR 0x0001L
#define IBB_BACK_COLOR 0x0002L
#define IBB_MIX_MODE 0x0004L
#define IBB_BACK_MIX_MODE 0x0008L
#define CBB_COLOR 0x0001L
#define CBB_BACK_COLOR 0x0002L

typedef struct _IMAGEBUNDLE {
  LONG lColor;
  LONG lBackColor;
  USHORT usMixMode;
  USHORT usBackMixMode;
} IMAGEBUNDLE, *PIMAGEBUNDLE;

// lPrimType decides which bundle ppbunAttrs points to and how the masks are read, since IBB_COLOR
// and CBB_COLOR share one value. Only members named in flAttrMask are taken; those also in
// flDefMask go to their defaults, whatever the bundle holds.
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG flDefMask, PVOID ppbunAttrs);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
#define FM_DEFAULT 0L
#define FM_OVERPAINT 2L
#define BM_DEFAULT 0L
#define BM_LEAVEALONE 5L
#define BM_OVERPAINT 2L
BOOL GpiSetMix(HPS hps, LONG lMixMode);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);

// --- drawing -----------------------------------------------------------------------
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
// The two bits together, 1 | 2, so either part can be tested with a mask.
#define DRO_OUTLINEFILL 3L

BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
// The box runs from the current position to pptlPoint, so call GpiMove to one corner first.
// lHRound and lVRound are the full axes of the corner ellipse; 0 gives square corners.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);

// Regions and clipping
#define RGN_ERROR 0L
// An empty region is a valid result and differs from RGN_ERROR, so do not treat RGN_NULL as a
// failure.
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L
#define HRGN_ERROR ((HRGN)-1)
HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
// A region must not be destroyed while it is the clip region. Set another one or NULLHANDLE first,
// then destroy the handle given back in phrgnOld.
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld);

// --- fonts and text ------------------------------------------------------------------
#define FACESIZE 32

typedef struct _FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  // Copying lMatch from a FONTMETRICS returned by GpiQueryFonts asks for exactly that font; 0
  // leaves the choice to matching by name and size.
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
} FATTRS, *PFATTRS;

typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE;

typedef struct _FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

// FONTMETRICS.fsDefn
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x8000
// FATTRS.fsFontUse
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008
// FATTRS.fsSelection
#define FATTR_SEL_ITALIC 0x0001
// These are bits and combine: bold italic is 0x0020 | 0x0001 = 0x0021.
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
// GpiQueryFonts options
#define QF_PUBLIC 0x0001L
#define QF_PRIVATE 0x0002L
#define LCID_DEFAULT 0L
#define FONT_DEFAULT 1L
#define FONT_MATCH 2L
#define GPI_ERROR_FONT 0L

// *plReqFonts goes in as the room in afmMetrics and comes back as the number stored; the result is
// how many more matched. Calling with 0 first therefore gives the count to allocate for.
// lMetricsLength is the size of one record, not of the array.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics);
// The caller picks lLcid and uses it in GpiSetCharSet. Go back to LCID_DEFAULT before
// GpiDeleteSetId, since an id in use cannot be deleted. The result is FONT_MATCH, FONT_DEFAULT
// when a default font stands in, or GPI_ERROR_FONT.
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
LONG GpiQueryCharSet(HPS hps);
// The sizes are FIXED, so a box 12 units high has cy MAKEFIXED(12, 0), or 0x000C0000; a plain 12
// would be nearly nothing.
BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
BOOL GpiQueryLogicalFont(HPS hps, LONG lcid, PSTR8 name, PFATTRS attrs, LONG length);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCSZ pchString);
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);
// GpiQueryTextBox points, relative to the start of the text on its baseline.
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
// Where a following string would start, which lets a caller lay out text piece by piece.
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5

// WinDrawText flags
#define DT_LEFT 0x0000
// Measures instead of drawing: the rectangle passed to WinDrawText is changed to the one the text
// would fill. DT_LEFT and DT_TOP are 0 and cannot be tested with a mask; they hold when the other
// alignment bits are absent.
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

// --- window device contexts and painting ---------------------------------------------
// A client window paints into a 24-bit backing store kept by the platform; the
// view shows it.
HDC WinOpenWindowDC(HWND hwnd);
// Pair this with WinReleasePS, and WinBeginPaint with WinEndPaint; the two pairs are not
// interchangeable.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
