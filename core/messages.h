// The messages between the program's windows and their work threads, and the
// request records that travel with them.  A requester fills a record in
// static storage, posts the request and leaves the record alone until the
// matching completion message arrives.
#pragma once

#include "decoders/decoder.h"
#include "pmvx/dos.h"
#include "pmvx/win.h"

// mp1 and mp2 of each message are given beside it; "notify" is the window
// named in the request.
#define UM_START (WM_USER + 0)             // entry -> frame, post: help instance or 0, CMDLINEOPTS
#define UM_WORKER_READY (WM_USER + 1)      // work thread -> starter, post: 0, object window
#define UM_LOAD_IMAGES (WM_USER + 2)       // -> object window, post: 0, IMAGEREQ
#define UM_FILE_BEGIN (WM_USER + 3)        // -> notify, send: file number from 1, file name
#define UM_FILE_END (WM_USER + 4)          // -> notify, send: IMAGEINFO, 0 or the name when no decoder
#define UM_LOAD_IMAGES_DONE (WM_USER + 5)  // -> notify, post: 1 done / 0 stopped, files begun
#define UM_LOAD_GROUP (WM_USER + 6)        // -> object window, post: 0, GROUPREQ
#define UM_LOAD_GROUP_DONE (WM_USER + 7)   // -> frame, post: 1 success / 0 failure, 0
#define UM_SAVE_GROUP (WM_USER + 8)        // -> object window, post: 0, GROUPREQ
#define UM_SAVE_GROUP_DONE (WM_USER + 9)   // -> frame, post: 1 success / 0 failure, 0
#define UM_EXPORT_BMP (WM_USER + 10)       // -> object window, post: notify, export IMAGEINFO
#define UM_EXPORT_BMP_DONE (WM_USER + 11)  // -> notify, post: 1 success / 0 failure, 0
#define UM_STOP (WM_USER + 12)             // -> object window, post: 0, 0
#define UM_PROGRESS (WM_USER + 14)         // main window -> progress dialog, send: 0, PROGRESSINFO
#define UM_STOP_REQUEST (WM_USER + 15)     // progress dialog -> main window, post: 0, 0
#define UM_BROWSE_FILE (WM_USER + 16)      // main window -> browser, post: 0, BROWSEREQ
#define UM_PRINT (WM_USER + 18)            // -> object window, post: notify, PRINTREQ
#define UM_PRINT_DONE (WM_USER + 19)       // -> notify, post: result of PrintBitmap, 0

// The start-up record: the command line as the program entry read it.
typedef struct _CMDLINEOPTS {
  USHORT cb;
  char* pszArg;  // the argument (a path), or "" when there is none
  BOOL fAllFiles;     // switch A
  BOOL fBrowseFirst;  // switch B
  BOOL fFullScreen;   // switch F
  BOOL fIcons;        // switch I
} CMDLINEOPTS, *PCMDLINEOPTS;

// Decode every file of a list, one UM_FILE_BEGIN / UM_FILE_END pair each.
typedef struct _IMAGEREQ {
  USHORT cb;
  char** ppszFiles;  // FILELIST_SLOTS slots, ending at the first empty one
  HWND hwndNotify;
  BOOL fPaletteMgr;
  BOOL fHighQuality;
  USHORT usDisplayBitCount;
  LONG lBackgroundRGB;
  USHORT cDecoders;  // threads that decode ahead of the list; 0 or 1: the work thread alone
  ULONG cxMinimum;   // the least bitmap size a decoder may decode reduced to; 0: full size
  ULONG cyMinimum;
} IMAGEREQ, *PIMAGEREQ;

// Load or store a slide group file; the completion goes to the state
// record's frame window.
typedef struct _DSPLOPTS DSPLOPTS, *PDSPLOPTS;
typedef struct _GROUPREQ {
  USHORT cb;
  char** ppszFiles;  // filled by a load, written out by a store
  PDSPLOPTS pdsplopts;
} GROUPREQ, *PGROUPREQ;

// Print a bitmap on the default printer.
typedef struct _DEVOPENSTRUC DEVOPENSTRUC, *PDEVOPENSTRUC;
typedef struct _PRINTREQ {
  USHORT cb;
  PDEVOPENSTRUC pPrintData;  // filled by the print dialog
  HPS hps;
  HBITMAP hbm;
  PULONG pSize;  // the bitmap's width, then its height
  ULONG cySlide;  // height of one slide cell in rows, 0 for a single image
  USHORT usDitherType;  // 70, 80 or 90
} PRINTREQ, *PPRINTREQ;

// The progress window's step: the file now begun.
typedef struct _PROGRESSINFO {
  USHORT cb;
  char* pszFile;
  USHORT usFileNo;
} PROGRESSINFO, *PPROGRESSINFO;

// The size of stack the program gives each work thread (the main window's
// and each browser's).
#define WORK_THREAD_STACK 81920

// Show one image file in a browser window.
typedef struct _BROWSEREQ {
  USHORT cb;
  char* pszFile;
  BOOL fPaletteMgr;
  USHORT usDisplayBitCount;
  USHORT usDitherType;
  LONG lBackgroundColor;  // the colour index the browser's background shows
  PFNTHREAD pfnWorkThread;  // the work thread's entry: the browser starts its own
} BROWSEREQ, *PBROWSEREQ;
