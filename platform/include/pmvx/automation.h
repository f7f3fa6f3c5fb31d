// Automation of the platform for tests and the batch tool.  The clock part is
// served by the platform itself; everything else needs the headless view
// (platform/view/headless), installed with PmvxHeadlessInstall.
//
// How a test answers a dialog, the program's message dialog for one:
//  - to take its default button, do nothing: a modal dialog nobody answered
//    takes it at once (PMVX_AUTO_DEFAULT);
//  - to press another button or fill in items first, queue an answer before
//    the dialog appears: PmvxAutoAnswerDialog(id, sets, n, idButton);
//  - to look at it while it is shown (its texts, a countdown), set
//    PmvxAutoSetDialogPolicy(id, PMVX_AUTO_WAIT), wait for it with
//    PmvxAutoWaitDialog, read it with PmvxAutoQueryText, then press a button
//    (PmvxAutoPressButton) or let its timer run out by moving the manual
//    clock (PmvxClockSetManual, PmvxClockAdvance).
// A dialog run by a thread with its own loop (the work thread) is answered
// from the test's thread; one run by the test's own thread must be answered
// by a queued answer or the default, since the test waits inside it.
#pragma once

#include "pmvx/win.h"

// --- the clock timers run on -----------------------------------------------------------
// A manual clock stands still until PmvxClockAdvance moves it; every timer
// that falls due meanwhile fires (once per timer and read of the queue, as
// real timers do).  Queues waiting for a timer are woken by each advance.
void PmvxClockSetManual(BOOL fManual);
void PmvxClockAdvance(ULONG ms);
ULONG PmvxClockNow(void);

// --- extended attribute faults ------------------------------------------------------------
// Served by the platform itself, like the clock: the attribute services of
// pmvx/dos.h then fail as a file system would whose call answers the Linux
// error iErrno (ENOTSUP: no user attributes; ENOSPC: no room for the value;
// EROFS: read-only).  PMVX_EA_FAULT_ALL: every attribute call (listing,
// reading, writing, FSCTL_MAX_EASIZE).  PMVX_EA_FAULT_SET: writing the
// attribute pszName (any case; NULL: every name).  iErrno 0 removes the
// fault of that kind.
#define PMVX_EA_FAULT_ALL 0
#define PMVX_EA_FAULT_SET 1
void PmvxAutoFaultAttributes(ULONG ulKind, PCSZ pszName, int iErrno);

// --- the headless view ------------------------------------------------------------------
// Installs the headless view as the platform's view (before any queue is
// made; calling it again is harmless) and clears its state.  Tests do this in
// a fixture or a gtest environment; pmvx-batch at start-up.
BOOL PmvxHeadlessInstall(void);
// Forgets queued answers, policies and recorded events.
void PmvxHeadlessReset(void);
void PmvxHeadlessSetScreenSize(LONG cx, LONG cy);

// --- what happens to a dialog nobody answered ---------------------------------------------
// PMVX_AUTO_DEFAULT (the default for every dialog): a modal dialog that is
// shown with no answer queued takes its default button at once (as Enter
// would; with no default button, Esc, or the dialog's own cancel command when
// Esc has no button to press); a modeless dialog is left alone.  So
// the program's own message dialog ends at once with its default button and
// nothing waits for a person.  PMVX_AUTO_WAIT leaves the dialog to the test,
// which answers it later (PmvxAutoPressButton...) or lets its timer run out
// on the manual clock.  idDialog 0 sets the policy of every dialog without a
// policy of its own.
#define PMVX_AUTO_DEFAULT 0
#define PMVX_AUTO_WAIT 1
void PmvxAutoSetDialogPolicy(ULONG idDialog, ULONG ulPolicy);

// --- queued answers -----------------------------------------------------------------------------
// An answer for the next dialog of an id that is shown: texts to type and
// check states to set, then a button to press.  Answers for one id are used
// in the order they were queued.
#define PMVX_AUTO_NONE 0        // set the items only; the dialog stays for the test
#define PMVX_AUTO_ENTER 0xfff0  // press Enter (the default button)
#define PMVX_AUTO_ESCAPE 0xfff1 // press Esc (DID_CANCEL)
#define PMVX_AUTO_CLOSE 0xfff2  // Close from the system menu (ignored when Close is disabled)
typedef struct _PMVXDLGSET {
  USHORT idItem;
  PCSZ pszText;  // NULL: leave the text
  LONG lCheck;   // -1: leave it; else the value as PmvxAutoSetValue sets it
} PMVXDLGSET, *PPMVXDLGSET;
void PmvxAutoAnswerDialog(ULONG idDialog, const PMVXDLGSET* psets, ULONG csets, USHORT idButton);

// The next system message box takes this answer (MBID_*).
void PmvxAutoAnswerMessageBox(ULONG ulAnswer);

// The next file dialog: a full name (run through the dialog procedure's
// FDM_VALIDATE; a refused name keeps the dialog open for the next answer,
// and with none left it is cancelled), or NULL for Cancel.  pszFieldText,
// when not NULL, is typed into the file name field first; pszListDir, when
// not NULL, has its files passed through FDM_FILTER and the kept names
// recorded (PMVX_EV_FILE_LIST events), as the dialog's file list would show.
// With no answer queued a file dialog is cancelled.
void PmvxAutoAnswerFileDialog(PCSZ pszFile, PCSZ pszFieldText, PCSZ pszListDir);

// The next font dialog takes this font (its face name becomes the family
// name) at the given size, or is cancelled for NULL.  With no answer queued
// a font dialog is cancelled.
void PmvxAutoAnswerFontDialog(const FATTRS* pfat, FIXED fxPointSize);

// The next job properties dialog of a printer queue: with fOK each
// "name=value" line of pszChoices picks that value of the option (a value
// the queue does not offer is ignored) and OK is pressed; otherwise it is
// cancelled.  With no answer queued it is cancelled.
void PmvxAutoAnswerJobProperties(PCSZ pszChoices, BOOL fOK);

// --- acting on windows ----------------------------------------------------------------------------
// Each posts what a user's action would (so the owning thread handles it in
// its own loop) and returns FALSE when a user could not do it: the window is
// missing, hidden or disabled, or the item is disabled.
BOOL PmvxAutoPressButton(HWND hwndDlg, USHORT idButton);
BOOL PmvxAutoSetText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
BOOL PmvxAutoSetCheck(HWND hwndDlg, USHORT idItem, USHORT usCheck);
// The value of a control as a user sets it: a button's check state, the
// selected item of a list or combo box (a second item joins the selection of
// a multiple-selection list; -1 clears it), a spin button's value, a
// slider's arm position.  The owner hears of it as from a user.
BOOL PmvxAutoSetValue(HWND hwndDlg, USHORT idItem, LONG lValue);
// Selects or deselects one item of a list.
BOOL PmvxAutoSelectListItem(HWND hwndDlg, USHORT idItem, LONG lIndex, BOOL fSelect);
BOOL PmvxAutoSendChar(HWND hwnd, USHORT fsKC, USHORT usChar, USHORT usVKey);
// Types a UTF-8 text into a window, one WM_CHAR per character as a
// keyboard sends them ("\n" as Enter, "\t" as Tab).
BOOL PmvxAutoTypeText(HWND hwnd, PCSZ pszText);
// Mouse messages at a point of the window (pels, origin bottom left).
// PmvxAutoMouse posts one message (WM_MOUSEMOVE, WM_BUTTON1DOWN, ...);
// PmvxAutoClick a move, a press and a release of button 1 (or button 2);
// PmvxAutoDoubleClick the platform's double click sequence.
BOOL PmvxAutoMouse(HWND hwnd, ULONG msg, LONG x, LONG y, USHORT fsKC);
BOOL PmvxAutoClick(HWND hwnd, LONG x, LONG y, ULONG ulButton);
BOOL PmvxAutoDoubleClick(HWND hwnd, LONG x, LONG y, ULONG ulButton);
BOOL PmvxAutoChooseMenuItem(HWND hwndFrame, USHORT idItem);
// Highlights a menu item of the frame's menu (submenus searched) and presses F1.
BOOL PmvxAutoMenuItemHelp(HWND hwndFrame, USHORT idItem);
BOOL PmvxAutoCloseWindow(HWND hwndFrame);
// A scroll bar command (SB_*), posted to the scroll bar's owner.
BOOL PmvxAutoScroll(HWND hwndScrollBar, USHORT usCmd, SHORT sSliderPos);

// --- reading state ---------------------------------------------------------------------------------
LONG PmvxAutoQueryText(HWND hwndDlg, USHORT idItem, PSZ pszBuf, ULONG cchBuf);  // idItem 0: the window
// A button's check state, a scroll bar's, spin button's or slider's position,
// a list's first selected index (-1 none); -1 when there is no such item.
LONG PmvxAutoQueryState(HWND hwndDlg, USHORT idItem);
BOOL PmvxAutoIsEnabled(HWND hwndDlg, USHORT idItem);
BOOL PmvxAutoIsVisible(HWND hwndDlg, USHORT idItem);
// Menu item attributes (MIA_*) of a frame's menu, submenus searched; -1 when missing.
LONG PmvxAutoQueryMenuItem(HWND hwndFrame, USHORT idItem, PSZ pszText, ULONG cchText);
// The shown dialog of that id (the newest), or 0.
HWND PmvxAutoFindDialog(ULONG idDialog);
// Shown top-level windows (frames and dialogs), newest first; returns the count.
ULONG PmvxAutoListWindows(PHWND phwnd, ULONG cMax);

// --- waiting --------------------------------------------------------------------------------------
// Waits (real time, at most msTimeout) until pfnCond(pv) holds.  A thread
// with a message queue keeps dispatching its messages meanwhile.
BOOL PmvxAutoWaitFor(BOOL (*pfnCond)(PVOID pv), PVOID pv, ULONG msTimeout);
// Waits until a dialog of that id is shown; its window goes to *phwnd.
BOOL PmvxAutoWaitDialog(ULONG idDialog, ULONG msTimeout, PHWND phwnd);

// --- recorded events -----------------------------------------------------------------------------
#define PMVX_EV_DIALOG_SHOWN 1   // hwnd, id = template id, ulValue = 1 when modal
#define PMVX_EV_DIALOG_ANSWERED 2 // hwnd, id, ulValue = the button (or PMVX_AUTO_*), 0 for the policy
#define PMVX_EV_WINDOW_SHOWN 3   // a frame became visible: hwnd, szText its title
#define PMVX_EV_WINDOW_HIDDEN 4
#define PMVX_EV_MESSAGE_BOX 5    // szTitle, szText, ulValue = the answer, id = the style
#define PMVX_EV_FILE_DIALOG 6    // szTitle, szText = the name taken, or refused, ("" for cancel), ulValue = 1 taken
#define PMVX_EV_FILE_LIST 7      // szText = one name the file list keeps
#define PMVX_EV_ALARM 8          // ulValue = WA_*
#define PMVX_EV_POINTER 9        // ulValue = the pointer (SPTR_* for system pointers)
#define PMVX_EV_CAPTURE 10       // hwnd (0 released)
#define PMVX_EV_PAINTED 11       // hwnd: its backing store was painted
#define PMVX_EV_FONT_DIALOG 12   // szText = the face chosen ("" for cancel), ulValue = 1 taken
#define PMVX_EV_HELP_PANEL 13    // hwnd = the help instance, id = the panel (PMVX_HELP_INDEX_PAGE: the index), szTitle its title
#define PMVX_EV_HELP_CLOSED 14   // hwnd = the help instance: its help window closed
#define PMVX_EV_JOB_PROPERTIES 15 // szTitle = the queue, szText = its options "name=v1,v2,...;", ulValue = 1 for OK
#define PMVX_EV_FILE_FIELDS 16   // a file dialog's fields, at its start and after typing: szTitle = the name
                                 // field's label, szText = the type field's label, a tab, the type field's text
typedef struct _PMVXEVENT {
  ULONG ulKind;
  HWND hwnd;
  ULONG id;
  ULONG ulValue;
  CHAR szTitle[256];
  CHAR szText[1024];
} PMVXEVENT, *PPMVXEVENT;
// Copies the events recorded so far, oldest first; returns how many there are.
ULONG PmvxAutoQueryEvents(PPMVXEVENT pev, ULONG cMax);
// How many events of a kind (and of an id, unless id is 0) were recorded.
ULONG PmvxAutoCountEvents(ULONG ulKind, ULONG id);
void PmvxAutoClearEvents(void);
