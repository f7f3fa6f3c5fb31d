// The program state record DSPLOPTS: window and graphics handles, the slide
// group bitmap and its geometry, the main window's run-time flags and every
// user option.  One instance lives for the whole run, owned by the main
// window; a work thread reads it only while a request runs.
#pragma once

#include "decoders/decoder.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"

// The slide group header, kept here and stored in the slide group file.
typedef struct _GROUPHDR {
  ULONG cbHeader;  // 24
  ULONG cx;
  ULONG cy;
  ULONG cxSlide;
  ULONG cySlide;
  ULONG cSlides;
} GROUPHDR, *PGROUPHDR;

// One external program of the Tools menu.
#define CCHMAXTOOLTITLE 274
typedef struct _TOOLDEF {
  CHAR szTitle[CCHMAXTOOLTITLE];  // the menu text
  CHAR szProgram[CCHMAXPATHNAME];
  CHAR szParms[CCHMAXPATHNAME];
} TOOLDEF, *PTOOLDEF;
#define CTOOLS 4

typedef struct _DSPLOPTS {
  USHORT cb;
  GROUPHDR hdr;
  HWND hwndClient;
  HWND hwndFrame;  // owner of dialogs, receiver of the work thread's completions
  HWND hwndOwner;
  HWND hwndObject;  // the main work thread's object window
  HDC hdcWindow;
  HPS hpsWindow;
  HDC hdcSave;
  HPS hpsSave;
  HBITMAP hbmSave;  // the slide group bitmap
  HPAL hpal;
  ULONG cx;
  ULONG cy;
  USHORT cSlides;
  USHORT cSlidesDone;
  BOOL fWorkerStarted;
  BOOL fBusy;
  BOOL fClosing;
  BOOL fUnsaved;
  BOOL fCmdNew;
  BOOL fCmdOpen;
  BOOL fCreateIcons;
  BOOL fAllFiles;
  BOOL fBrowseFirst;
  BOOL fSlidesActive;
  USHORT usDisplayBitCount;
  BOOL fPaletteMgrAvail;
  CHAR szGroupFile[CCHMAXPATHNAME];
  CHAR szOptionsVersion[65];
  USHORT usImageDisplayWidth;
  USHORT usImageBoxWidth;
  USHORT usImageBoxHeight;
  USHORT cyLabel;
  LONG cyLabelLine;
  LONG lImageBoxWidthAdder;
  LONG lImageBoxHeightAdder;
  LONG lBackgroundColor;
  LONG lSlideLabelColor;
  LONG lSlideLightColor;
  LONG lSlideMiddleColor;
  LONG lSlideDarkColor;
  FATTRS fattrs;
  USHORT usWorkThreadPriority;
  USHORT usProgressDlgOption;
  USHORT usSortOption;
  BOOL fSortAscending;
  BOOL fSortCaseSensitive;
  BOOL fImageScaleKeepAspect;
  USHORT usThumbnailQuality;
  BOOL fMainWindowPaletteMgr;
  USHORT usImageLabelOption;
  SWP swp;
  USHORT usToolSelected;
  BOOL fInternalBrowserPaletteMgr;
  CHAR szAnnotationEAName[129];
  TOOLDEF tool[CTOOLS];
  USHORT usPrintDitherType;
  BOOL fParallelDecoding;  // decode the next files on every processor while a build runs
} DSPLOPTS, *PDSPLOPTS;
