// The browser window: one image file shown at full size in a frame of its
// own, with zoom from a quarter to sixteen times, scrolling, the negative of
// two-colour images, copy to the clipboard, Save as in the five BMP forms,
// printing and the image's information.  Each browser has its own state
// record STATVAR, its own work thread and object window, and its own copy of
// the decoded image; several may be open at once.  Everything here runs on
// the main thread; decoding, saving and printing run on the browser's work
// thread and answer with the work thread's messages.
#pragma once

#include "core/messages.h"
#include "core/progress.h"
#include "decoders/decoder.h"
#include "resources/browser_ids.h"
#include "pmvx/gpi.h"
#include "pmvx/spl.h"
#include "pmvx/win.h"

// Zoom exponents: the zoomed size is the image's shifted left by lZoom
// (right by -lZoom when negative).
#define BROWSER_ZOOM_MIN (-2)
#define BROWSER_ZOOM_MAX 4

// The state of one browser window, in its client's window word QWL_USER.
typedef struct _STATVAR {
  HAB hab;
  HWND hwndFrame;     // menu, scroll bars, title, owner of dialogs
  HWND hwndOwner;     // owner of the notice windows
  HWND hwndObject;    // the work thread's object window, 0 until it announces itself
  HWND hwndSaveDlg;   // "Now writing to file" while a save runs
  HWND hwndPrintDlg;  // "Spooling to printer" while printing runs
  CHAR szFileName[CCHMAXPATHNAME];
  HDC hdcSave;
  HPS hpsSave;
  HBITMAP hbmSave;  // the copy of the image
  HPAL hpal;        // copy of the decoder's palette, or 0
  HDC hdcWindow;
  HPS hpsWindow;
  ULONG cx;  // size of hbmSave (100 x 100 until an image arrives)
  ULONG cy;
  char** ppszFiles;  // the load request's list: slot 0 holds szFileName
  LONG lZoom;
  BOOL fFirstShow;
  BOOL fClosing;  // close was asked while a request ran
  BOOL fBusy;     // a request runs on the browser's work thread
  BOOL fImage;    // the file's image arrived and is in hbmSave
  BOOL fPaletteMgr;
  USHORT usDisplayBitCount;
  USHORT usDitherType;
  PVOID pThreadStack;
  LONG lBackgroundColor;
  IMAGEINFO iis;        // the decoded image's record, as Get information shows it
  IMAGEINFO iisExport;  // the Save as request: the image's record with the name written
  PRINTREQ printreq;
  IMAGEREQ imagereq;
  NOTICECREATE saveparms;   // dialog 3500: the file being written
  NOTICECREATE printparms;  // dialog 3600: the printer's device name
  DEVOPENSTRUC dosPrint;    // the printer data the print dialog filled
  TID tidWork;
} STATVAR, *PSTATVAR;

// Opens a browser frame for the file at slot lSlide of the list: registers
// the class, creates the frame with its menu, icon, accelerators and scroll
// bars, titles it "PM Vexa - <path>" and brings it to the top.  Returns the
// frame, or 0.  The caller then posts UM_BROWSE_FILE with its BROWSEREQ to
// the frame and associates its help instance with it.
HWND CreateBrowserWindow(HAB hab, char** ppszFiles, LONG lSlide);

MRESULT EXPENTRY BrowserWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Releases the palette, the image copy, the window's presentation space and
// the file list, ends the work thread and detaches the help instance.
BOOL ReleaseBrowser(HWND hwnd, PSTATVAR pstatvar);

// Inverts a bitmap of one bit per pel line by line (the two colour entries
// exchanged); any other bitmap is left as it is.  TRUE when the whole bitmap
// was inverted.
BOOL InvertBilevelImage(HWND hwndError, HPS hps, HBITMAP hbm);

// Puts a copy of the bitmap (and, when fPalette is set, of the palette) on
// the clipboard.  TRUE when the clipboard received the bitmap.
BOOL CopyBitmapToClipboard(HAB hab, BOOL fPalette, HWND hwndError, HBITMAP hbmSource, HPS hpsSource,
                           HPAL hpalSource);

// The Print command of a browser (menu item 420): the print dialog, then
// the print request on the browser's work thread.
VOID BrowserPrint(HWND hwnd, PSTATVAR pstatvar);

// Closes every open browser (stopping work that runs) and waits until their
// work threads have ended; for the end of the program.
VOID CloseAllBrowsers(HAB hab);

// How many browser windows are open (for the program's end and for tests).
ULONG QueryBrowserCount(VOID);

// The zoomed extent of v pels at exponent lZoom.
LONG ZoomExtent(LONG v, LONG lZoom);

// The procedures of dialogs 6000 (Browser Tool Options), 7000 (the image's
// Get Information) and of the Save as file dialog (7100).  Dialog 6000's
// slots: the addresses of the BOOL saying whether palette management is
// there at all, and of the browser's palette management option.
#define BROWSEROPTS_SLOT_PALETTE_AVAIL 8
#define BROWSEROPTS_SLOT_PALETTE 9
MRESULT EXPENTRY BrowserOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ImageInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY BrowserSaveFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
