// The view interface: what shows the platform's windows to a person (the Qt
// view) or to a test (the headless view).  The platform keeps the state of
// every window, control, menu and scroll bar; a view is a table of functions
// that the platform calls when something a person would see changes, plus
// the standard dialogs and the event wait of the GUI thread.  The platform
// fills in the table once, when the view is installed: entries a view leaves
// NULL, and those past the end of a table whose cb is shorter, get harmless
// defaults (nothing shown, the default answer, a 1024 x 768 screen).
//
// Threads: the platform calls the notice entries on the thread that made the
// change, without holding any platform lock.  A view that must do its work on
// one GUI thread hands it there with PmvxViewCallOnThread, which waits the way
// a cross-thread WinSendMsg waits.  A view never calls window procedures from
// its own event handlers; it only posts messages (WinPostMsg) such as
// WM_COMMAND, WM_CHAR, WM_BUTTON1DOWN or WM_CLOSE to the windows concerned,
// and reads state with the query calls below.
#pragma once

#include "pmvx/spl.h"
#include "pmvx/win.h"

// What changed, for pfnWindowChanged.
#define PMVX_CHANGED_TEXT 0x0001
#define PMVX_CHANGED_POS 0x0002      // position, size, minimised/maximised
#define PMVX_CHANGED_VISIBLE 0x0004
#define PMVX_CHANGED_ENABLED 0x0008
#define PMVX_CHANGED_STATE 0x0010    // control state: check, selection, value
#define PMVX_CHANGED_MENU 0x0020     // a menu item's text or attributes
#define PMVX_CHANGED_SCROLL 0x0040   // a scroll bar's range, position or thumb
#define PMVX_CHANGED_STYLE 0x0080    // style bits (default button, ...)
#define PMVX_CHANGED_ACTIVE 0x0100   // the frame was asked to be activated
#define PMVX_CHANGED_ITEMS 0x0200    // a list's items
#define PMVX_CHANGED_FOCUS 0x0400    // the window got the focus
#define PMVX_CHANGED_MENUMODE 0x0800 // a menu bar was asked to take the keyboard (F10)

// Posted by a view when the user moved or sized a top-level window: mp1
// MPFROM2SHORT(x, y), mp2 MPFROM2SHORT(cx, cy) of the window on the desktop
// (origin bottom left).  The default window procedure applies it with
// WinSetWindowPos, so the window's procedures run on its own thread.
#define PMVX_WM_VIEWPOS 0x0fe0
// Posted by a view when a person put the focus on a window with the mouse
// (a click into an entry field): the default window procedure makes it the
// focus window.
#define PMVX_WM_VIEWFOCUS 0x0fe1
// Posted by a view to a slider while a person drags its arm: mp1 the
// increment under it, mp2 TRUE at the release.
#define PMVX_SLM_TRACK 0x0fe2
// Posted by a view to a top-level frame or dialog for a key a person
// pressed in it: mp1 and mp2 as of WM_CHAR.  When it is read from the queue
// it becomes a WM_CHAR to the focus window, if the frame holds it (else to
// the frame's client, or to the frame itself), so that keys typed ahead of
// a focus change (Tab, then an arrow) go where the keys before them left
// the keyboard.
#define PMVX_WM_VIEWKEY 0x0fe3
// Posted by a view to a top-level frame or dialog that a person (or the
// desktop) activated: the default window procedure makes it the active
// window at the top of the z-order, so that the window under the pointer is
// the one the person sees there.
#define PMVX_WM_VIEWACTIVATE 0x0fe5

// Kinds of windows the view is told of.
#define PMVX_KIND_WINDOW 0    // a program window (a client): show its backing store
#define PMVX_KIND_OBJECT 1    // never shown
#define PMVX_KIND_FRAME 2
#define PMVX_KIND_DIALOG 3
#define PMVX_KIND_TITLEBAR 4
#define PMVX_KIND_MENU 5
#define PMVX_KIND_SCROLLBAR 6
#define PMVX_KIND_STATIC 7
#define PMVX_KIND_BUTTON 8
#define PMVX_KIND_ENTRYFIELD 9
#define PMVX_KIND_CONTROL 10  // another standard control; its class tells which
#define PMVX_KIND_LISTBOX 11
#define PMVX_KIND_COMBOBOX 12
#define PMVX_KIND_SPINBUTTON 13
#define PMVX_KIND_SLIDER 14
#define PMVX_KIND_MLE 15

// A snapshot of one window, for the view.
typedef struct _PMVXWINDOWINFO {
  ULONG cb;
  HWND hwnd;
  ULONG ulKind;          // PMVX_KIND_*
  CHAR szClass[64];
  HWND hwndParent;       // HWND_DESKTOP, HWND_OBJECT or a window
  HWND hwndOwner;
  ULONG id;
  ULONG flStyle;         // WS_* and the class's own style bits
  LONG x, y, cx, cy;     // in the parent, pels, origin bottom left
  BOOL fVisible;         // the window and all its parents
  BOOL fEnabled;
  TID tid;               // thread whose queue owns the window
  ULONG idDialog;        // for dialogs: the template id
  BOOL fModal;           // for dialogs: run by WinDlgBox/WinProcessDlg
  LONG lState;           // buttons: check state; scroll bars, spin buttons, sliders: position or
                         // value; lists: the first selected index or -1
  LONG lMin, lMax;       // scroll bars: range; spin buttons: limits; sliders: 0 and the last increment
                         // (an edited text's selection: PmvxViewQuerySelection)
} PMVXWINDOWINFO, *PPMVXWINDOWINFO;

// One menu item, for the view (PmvxViewQueryMenu).
typedef struct _PMVXMENUITEM {
  ULONG id;
  ULONG afStyle;      // MIS_*
  ULONG afAttribute;  // MIA_*
  HWND hwndSubMenu;   // 0, or the submenu
  CHAR szText[128];
  ULONG hItem;        // MIS_BITMAP items: the bitmap's resource id
} PMVXMENUITEM, *PPMVXMENUITEM;

// A file dialog request (WinFileDlg) as the view sees it.
typedef struct _PMVXFILEDLGREQ {
  ULONG cb;
  HWND hwndDlg;         // the dialog's window (its procedure answers FDM_* messages)
  ULONG idDialog;       // the id the dialog window has (help id)
  BOOL fSaveAs;         // save as, otherwise open
  CHAR szTitle[256];
  CHAR szOKButton[64];
  CHAR szInitial[4096]; // initial name or pattern, from the FILEDLG
  BOOL fFileList;       // files may be picked from the list (else they are only shown)
  CHAR szNameLabel[64]; // the file name field's label, as the procedure left it
  CHAR szTypeLabel[64]; // the type field's label
  CHAR szType[256];     // the type field's text: what the list keeps
} PMVXFILEDLGREQ, *PPMVXFILEDLGREQ;

typedef struct _PMVXVIEW {
  ULONG cb;
  PCSZ pszName;

  // Windows: created (after WM_CREATE), destroyed (before the handle goes),
  // changed (PMVX_CHANGED_* bits), and a client area that needs showing
  // again (its backing store was painted).  A dialog that has run
  // WM_INITDLG and is about to be shown arrives at pfnDialogShown.
  void (*pfnWindowCreated)(HWND hwnd);
  void (*pfnWindowDestroyed)(HWND hwnd);
  void (*pfnWindowChanged)(HWND hwnd, ULONG flChanged);
  void (*pfnInvalidate)(HWND hwnd, const RECTL* prcl);
  void (*pfnDialogShown)(HWND hwndDlg, ULONG idDialog, BOOL fModal);

  // The system message box.  Returns an MBID_* value, or 0 for "take the
  // default button".  Runs on the caller's thread; a GUI view hands it over.
  ULONG (*pfnMessageBox)(HWND hwndOwner, PCSZ pszText, PCSZ pszTitle, ULONG idWindow, ULONG flStyle);

  // The standard file dialog: TRUE with the chosen full name in pszFile (of
  // cchFile bytes), FALSE for cancel.  The view checks a name with
  // PmvxFileDlgValidate and filters with PmvxFileDlgFilter, which run the
  // dialog procedure's FDM_VALIDATE/FDM_FILTER on its own thread; what the
  // person types into the file name field goes to the dialog through
  // PmvxFileDlgTyped, after which the list is filtered again.
  BOOL (*pfnFileDialog)(const PMVXFILEDLGREQ* preq, PSZ pszFile, ULONG cchFile);

  void (*pfnAlarm)(ULONG fsType);
  void (*pfnSetPointer)(HPOINTER hptr);  // SPTR_* system pointers or 0
  void (*pfnClipboardChanged)(void);
  void (*pfnCaptureChanged)(HWND hwnd);  // 0 when released
  // The screen's size in pels (default 1024 x 768).
  void (*pfnQueryScreenSize)(PLONG pcx, PLONG pcy);

  // Event wait of the GUI thread.  pfnIsGuiThread tells whether the calling
  // thread is the toolkit's; a queue made on it waits in pfnWaitEvents
  // (msTimeout -1: no limit) instead of its condition variable, and any post
  // to it calls pfnWake, from any thread.  pfnWake must be coalescing and
  // safe to call before, during and after the wait.
  BOOL (*pfnIsGuiThread)(void);
  void (*pfnWaitEvents)(LONG msTimeout);
  void (*pfnWake)(void);

  // The standard font dialog: TRUE when the user chose a font, which the view
  // has put into pfntd's fAttrs, fxPointSize and family name; FALSE for cancel.
  BOOL (*pfnFontDialog)(HWND hwndDlg, PFONTDLG pfntd);

  // The help window of a help instance (pmvx/help.h): show a page of its
  // library (a panel id, or PMVX_HELP_INDEX_PAGE for the index), read with
  // PmvxHelpQueryPage; and close it (the instance was dismissed or destroyed).
  // Called on the thread that asked for help.
  void (*pfnHelpShow)(HWND hwndHelp, ULONG idPage);
  void (*pfnHelpClose)(HWND hwndHelp);

  // The job properties dialog of a printer queue (DevPostDeviceModes): the
  // view shows the options and sets each one's iChosen; DEV_OK (1) for OK,
  // 0 for cancel.  Called on the thread that asked.
  LONG (*pfnJobProperties)(PSPLJOBPROPS pprops);
} PMVXVIEW, *PPMVXVIEW;

// Installs the view; call once at start-up, before any message queue is made.
// NULL removes it (every entry takes its default).
void PmvxSetView(const PMVXVIEW* pview);
const PMVXVIEW* PmvxQueryView(void);

// --- for views: reading the platform's state ------------------------------------------
BOOL PmvxViewQueryWindow(HWND hwnd, PPMVXWINDOWINFO pinfo);
// Window text (UTF-8) without a message to the window's procedure.
LONG PmvxViewQueryText(HWND hwnd, LONG cchMax, PSZ psz);
// Children of a window (HWND_DESKTOP: the top-level windows), top first.
// Returns how many there are; at most cMax are stored.
ULONG PmvxViewQueryChildren(HWND hwndParent, PHWND phwnd, ULONG cMax);
// The items of a menu window, in order.
ULONG PmvxViewQueryMenu(HWND hwndMenu, PPMVXMENUITEM pitems, ULONG cMax);
// A scroll bar's model.
BOOL PmvxViewQueryScrollBar(HWND hwnd, PSHORT psPos, PSHORT psFirst, PSHORT psLast, PUSHORT pusVisible,
                            PUSHORT pusTotal);
// One item of a list box or combo box model: its text and whether it is
// selected; returns the number of items (0 for a window without a list).
ULONG PmvxViewQueryListItem(HWND hwnd, ULONG index, PSZ pszText, ULONG cchText, PBOOL pfSelected);
// The selection of an entry field, multi-line field or spin button: anchor
// and cursor in characters; FALSE for other windows.
BOOL PmvxViewQuerySelection(HWND hwnd, PLONG pichAnchor, PLONG pichCursor);
// One tick of a slider: its length in pels (0: none) and its scale text;
// returns the slider's number of increments (0 for a window without one).
ULONG PmvxViewQuerySliderTick(HWND hwnd, ULONG ulTick, PUSHORT pusLength, PSZ pszText, ULONG cchText);
// Runs fn(pv) on the thread of the window's queue (or of the given thread),
// waiting as a cross-thread send waits.
void PmvxViewCallOnThread(TID tid, void (*fn)(void*), void* pv);
// The system clipboard's text arrived (the platform keeps a copy; it replaces
// what the clipboard held).
void PmvxViewClipboardImportText(PCSZ pszText);
// The clipboard's bitmap (CF_BITMAP) as 24-bit rows (blue, green, red),
// bottom row first, each padded to 4 bytes: *pcx and *pcy get its size, and
// with pb not NULL the rows are copied when cb holds them all.  FALSE when
// the clipboard holds no bitmap (or cb is too small).  The platform keeps
// the bitmap and any palette (CF_PALETTE) in its own store.
BOOL PmvxViewQueryClipboardImage(PULONG pcx, PULONG pcy, PBYTE pb, ULONG cb);
// A client window's backing store as pels 0xFFRRGGBB, top row first, read
// under the store's lock so that a view never gets half a paint: *pcx and
// *pcy get its size, *pulChanges (when not NULL) a count that grows with every
// change of its pels, and with pulPels up to cPels pels are stored.  FALSE when
// the window has no store.
BOOL PmvxViewQueryWindowPels(HWND hwnd, PULONG pcx, PULONG pcy, PULONG pulPels, ULONG cPels,
                             PULONG pulChanges);
// The count of PmvxViewQueryWindowPels alone, to see whether anything was
// drawn since a view last looked.
ULONG PmvxViewQueryWindowChanges(HWND hwnd);
// The picture of a pointer made from a pointer or icon file (not a system
// pointer) as pels 0xAARRGGBB (alpha 0 where the screen shows through), top
// row first: *pcx and *pcy its size (at most 256 each), *pxHot and *pyHot its
// hot spot from the top left, and with pulPels up to cPels pels.  FALSE for a
// system pointer or a file that is not a whole pointer.
BOOL PmvxViewQueryPointerImage(HPOINTER hptr, PULONG pcx, PULONG pcy, PULONG pulPels, ULONG cPels, PLONG pxHot,
                               PLONG pyHot);
// The button a message box of that style takes by default (MBID_*).
ULONG PmvxMessageBoxDefault(ULONG flStyle);
// The dialog procedure's answers for a view's file dialog.  The name to
// validate is in a buffer of cchFullName bytes, which on TRUE holds the name
// the procedure takes (it may have amended it, say with an extension); a
// taken name that does not fit is refused, never cut.
BOOL PmvxFileDlgValidate(HWND hwndDlg, PSZ pszFullName, ULONG cchFullName);
BOOL PmvxFileDlgFilter(HWND hwndDlg, PCSZ pszFileName);
// The file name field now holds pszText, as the person typed it: the
// dialog's field takes it (its procedure hears of the change and may set the
// type field), and the type field's text goes to pszType (cchType bytes).
BOOL PmvxFileDlgTyped(HWND hwndDlg, PCSZ pszText, PSZ pszType, ULONG cchType);
