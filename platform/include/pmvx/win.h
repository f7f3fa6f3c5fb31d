// Window and message services: anchor blocks, one message queue per thread,
// window classes and procedures, posted and sent messages, timers, dialogs,
// controls, menus, scroll bars, string resources and per-thread error
// information.  Implemented in platform/win; what the user sees of a window is
// drawn by a view (pmvx/view.h); tests drive it through pmvx/automation.h.
// Resources (strings, dialog templates, menus, accelerator tables, pointers)
// are C++ data handed over with the WinSet...Resources calls.
#pragma once

#include "pmvx/gpi.h"  // FATTRS of the font dialog, DT_* styles of static texts
#include "pmvx/types.h"

typedef MRESULT(EXPENTRY* PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// --- anchor blocks and queues -------------------------------------------------
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
HAB WinQueryAnchorBlock(HWND hwnd);

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

// --- error information ----------------------------------------------------------
typedef struct _ERRINFO {
  ULONG cbFixedErrInfo;
  ERRORID idError;
  ULONG cDetailLevel;
  ULONG offaoffszMsg;
  ULONG offBinaryData;
} ERRINFO, *PERRINFO;

// Error ids of the platform (the low 16 bits); the severity goes on top.
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_NO_MSG_QUEUE 0x1003
#define PMERR_INVALID_PARAMETER 0x1004
#define PMERR_RESOURCE_NOT_FOUND 0x1005
#define PMERR_INVALID_CLASS 0x1006
#define PMERR_WINDOW_NOT_LOCKED 0x1007
#define PMERR_QUEUE_FULL 0x1008
#define PMERR_INVALID_HPS 0x2001
#define PMERR_INVALID_HDC 0x2002
#define PMERR_INVALID_HBITMAP 0x2003
#define PMERR_INVALID_HPAL 0x2004
#define PMERR_INSUFFICIENT_MEMORY 0x2005
#define PMERR_BITMAP_TOO_LARGE 0x2006
#define PMERR_INCOMPATIBLE_BITMAP 0x2007
#define PMERR_BITMAP_IN_USE 0x2008
#define PMERR_INVALID_SCAN_START 0x2009
#define PMERR_INV_BITMAP_FORMAT 0x200a
#define PMERR_FONT_NOT_FOUND 0x200b
#define PMERR_INVALID_REGION 0x200c
#define PMERR_SESSION_NOT_STARTED 0x3001
#define PMERR_ICON_NOT_STORED 0x3002

ERRORID WinGetLastError(HAB hab);
PERRINFO WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(PERRINFO perrinfo);

// --- string resources ---------------------------------------------------------------
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

// --- messages -------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000a
#define WM_QUERYWINDOWPARAMS 0x000b
#define WM_HITTEST 0x000c
#define WM_ACTIVATE 0x000d
#define WM_SETFOCUS 0x000f
#define WM_SETSELECTION 0x0010
#define WM_PPAINT 0x0011
#define WM_PSETFOCUS 0x0012
#define WM_PSYSCOLORCHANGE 0x0013
#define WM_PSIZE 0x0014
#define WM_PACTIVATE 0x0015
#define WM_PCONTROL 0x0016
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_SEM1 0x0025
#define WM_SEM2 0x0026
#define WM_SEM3 0x0027
#define WM_SEM4 0x0028
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
#define WM_SYSCOLORCHANGE 0x002b
#define WM_SYSVALUECHANGED 0x002d
#define WM_APPTERMINATENOTIFY 0x002e
#define WM_PRESPARAMCHANGED 0x002f
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_SUBSTITUTESTRING 0x003c
#define WM_MATCHMNEMONIC 0x003d
#define WM_SAVEAPPLICATION 0x003e
#define WM_FOCUSCHANGE 0x0045
#define WM_TRACKFRAME 0x0047
#define WM_QUERYTRACKINFO 0x0048
#define WM_MINMAXFRAME 0x0046
#define WM_REALIZEPALETTE 0x0040
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007a
#define WM_TRANSLATEACCEL 0x0050
#define WM_USER 0x1000

// The session ends: the display went away, the program was asked to
// terminate (SIGTERM, SIGINT, SIGHUP) or its main window was destroyed from
// outside.  Posted to the client of every frame on the desktop (or the frame
// without one); the window ends as its own close does, without asking
// anything, and ends its thread's loop when done.  WinDefWindowProc ignores
// it.
#define WM_SESSIONEND 0x0fe4
// Ends the session (WM_SESSIONEND as above); returns the windows told.  Any
// thread may call it, a signal handler may not.
ULONG PmvxEndSession(void);
// SIGTERM, SIGINT and SIGHUP end the session from then on.
BOOL PmvxEndSessionOnSignals(void);

// Help manager messages (the help library's viewer is in platform/help).
#define HM_MSG_BASE 0x0220
#define HM_DISMISS_WINDOW (HM_MSG_BASE + 0x0001)
#define HM_DISPLAY_HELP (HM_MSG_BASE + 0x0002)
#define HM_EXT_HELP (HM_MSG_BASE + 0x0003)
#define HM_GENERAL_HELP HM_EXT_HELP
#define HM_SET_ACTIVE_WINDOW (HM_MSG_BASE + 0x0004)
#define HM_LOAD_HELP_TABLE (HM_MSG_BASE + 0x0005)
#define HM_CREATE_HELP_TABLE (HM_MSG_BASE + 0x0006)
#define HM_SET_HELP_WINDOW_TITLE (HM_MSG_BASE + 0x0007)
#define HM_SET_SHOW_PANEL_ID (HM_MSG_BASE + 0x0008)
#define HM_REPLACE_HELP_FOR_HELP (HM_MSG_BASE + 0x0009)
#define HM_HELP_INDEX (HM_MSG_BASE + 0x000a)
#define HM_HELP_CONTENTS (HM_MSG_BASE + 0x000b)
#define HM_KEYS_HELP (HM_MSG_BASE + 0x000c)
#define HM_SET_HELP_LIBRARY_NAME (HM_MSG_BASE + 0x000d)
#define HM_ERROR (HM_MSG_BASE + 0x000e)
#define HM_HELPSUBITEM_NOT_FOUND (HM_MSG_BASE + 0x000f)
#define HM_QUERY_KEYS_HELP (HM_MSG_BASE + 0x0010)
#define HM_TUTORIAL (HM_MSG_BASE + 0x0011)
#define HM_EXT_HELP_UNDEFINED (HM_MSG_BASE + 0x0012)
#define HM_ACTIONBAR_COMMAND (HM_MSG_BASE + 0x0013)
#define HM_INFORM (HM_MSG_BASE + 0x0014)
#define HM_DISPLAY_HELP_FOR_HELP HM_REPLACE_HELP_FOR_HELP

// The rest of the window services follows: windows and classes, positions,
// timers, frames, menus, scroll bars, keys and accelerators, pointers, the
// switch list, message boxes, dialogs and their controls, focus, the
// clipboard, and the standard file and font dialogs.

// --- windows and classes (the signatures others already call) -------------------
#define CS_SIZEREDRAW 0x00000004L
#define CS_SYNCPAINT 0x02000000L
#define CS_CLIPCHILDREN 0x20000000L
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// --- resources ------------------------------------------------------------------
// The program hands its resources (string table, dialog templates, menus,
// accelerator tables, help tables, pointers) to the platform once at start-up
// with explicit calls; nothing registers itself from a static initialiser.
typedef struct _STRINGRESOURCE {
  ULONG id;
  PCSZ pszText;  // UTF-8
} STRINGRESOURCE, *PSTRINGRESOURCE;
void WinSetStringResources(const STRINGRESOURCE* pstr, ULONG cstr);

// --- window styles ------------------------------------------------------------------
#define WS_VISIBLE 0x80000000L
#define WS_DISABLED 0x40000000L
#define WS_CLIPCHILDREN 0x20000000L
#define WS_CLIPSIBLINGS 0x10000000L
#define WS_PARENTCLIP 0x08000000L
#define WS_SAVEBITS 0x04000000L
#define WS_SYNCPAINT 0x02000000L
#define WS_MINIMIZED 0x01000000L
#define WS_MAXIMIZED 0x00800000L
#define WS_ANIMATE 0x00400000L
#define WS_GROUP 0x00010000L
#define WS_TABSTOP 0x00020000L
#define WS_MULTISELECT 0x00040000L

// Creation record: mp2 of WM_CREATE.
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// Window parameters: mp1 of WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
typedef struct _WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WM_ERASEBACKGROUND 0x004f

// Window words.  Every window has room for QWL_USER (a ULONG or a pointer at
// offset 0) and one more pointer, besides the words its class asks for.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch);
BOOL WinIsWindow(HAB hab, HWND hwnd);

// The window tree.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);

// Queues beyond the core.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
HMQ WinQueueFromID(HAB hab, PID pid, TID tid);
BOOL WinInSendMsg(HAB hab);
ULONG WinGetCurrentTime(HAB hab);

// A mutex semaphore request that answers messages sent to the calling
// thread's windows while it waits (see pmvx/dos.h for the rest).
APIRET WinRequestMutexSem(HMTX hmtx, ULONG ulTimeout);

// --- positions, texts, visibility -------------------------------------------------------
typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
typedef char* PCH;
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
// The part of the window that waits for painting, or that the current
// WM_PAINT paints; FALSE when there is none.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);

// --- timers -------------------------------------------------------------------------------
// WM_TIMER: mp1 low word the timer id.  Ids from 1 to 65535 per window.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// --- system commands ------------------------------------------------------------------------
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_RESTORE 0x8008
#define SC_APPMENU 0x8009
#define SC_SYSMENU 0x800a
#define SC_TASKMANAGER 0x8011

// WM_COMMAND sources (mp2 low word).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_OTHER 0

// --- frames -------------------------------------------------------------------------------
#define FCF_TITLEBAR 0x00000001L
#define FCF_SYSMENU 0x00000002L
#define FCF_MENU 0x00000004L
#define FCF_SIZEBORDER 0x00000008L
#define FCF_MINBUTTON 0x00000010L
#define FCF_MAXBUTTON 0x00000020L
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040L
#define FCF_HORZSCROLL 0x00000080L
#define FCF_DLGBORDER 0x00000100L
#define FCF_BORDER 0x00000200L
#define FCF_SHELLPOSITION 0x00000400L
#define FCF_TASKLIST 0x00000800L
#define FCF_NOBYTEALIGN 0x00001000L
#define FCF_NOMOVEWITHOWNER 0x00002000L
#define FCF_ICON 0x00004000L
#define FCF_ACCELTABLE 0x00008000L
#define FCF_SYSMODAL 0x00010000L
#define FCF_SCREENALIGN 0x00020000L
#define FCF_MOUSEALIGN 0x00040000L
#define FCF_HIDEBUTTON 0x01000000L
#define FCF_HIDEMAX 0x01000020L
#define FCF_AUTOICON 0x40000000L
#define FCF_STANDARD 0x0000CC3FL

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// Frame styles (the window style of a frame or dialog window).
#define FS_ICON 0x00000001L
#define FS_ACCELTABLE 0x00000002L
#define FS_SHELLPOSITION 0x00000004L
#define FS_TASKLIST 0x00000008L
#define FS_NOBYTEALIGN 0x00000010L
#define FS_NOMOVEWITHOWNER 0x00000020L
#define FS_SYSMODAL 0x00000040L
#define FS_DLGBORDER 0x00000080L
#define FS_BORDER 0x00000100L
#define FS_SCREENALIGN 0x00000200L
#define FS_MOUSEALIGN 0x00000400L
#define FS_SIZEBORDER 0x00000800L
#define FS_AUTOICON 0x00001000L
#define FS_STANDARD 0x0000000FL

// Frame metrics in pels, as the views draw the frame's parts.
#define PMVX_CY_TITLEBAR 20
#define PMVX_CY_MENU 20
#define PMVX_CX_VSCROLL 16
#define PMVX_CY_HSCROLL 16
#define PMVX_CX_SIZEBORDER 4
#define PMVX_CX_DLGBORDER 2

// Standard window classes.
#define WC_FRAME ((PCSZ) "#1")
#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_SCROLLBAR ((PCSZ) "#8")
#define WC_TITLEBAR ((PCSZ) "#9")
#define WC_MLE ((PCSZ) "#10")
#define WC_SPINBUTTON ((PCSZ) "#32")
#define WC_SLIDER ((PCSZ) "#38")
#define WC_DIALOG ((PCSZ) "#40")  // dialog windows: a frame with a dialog procedure

// A frame with its parts and, when pszClientClass is given, its client.  The
// menu, accelerator table and icon come from the resources registered under
// idResources.  WM_CREATE of the client runs inside this call; the client's
// parent and owner are the frame.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);
// Frame messages.
#define WM_QUERYFRAMEINFO 0x0049
#define WM_UPDATEFRAME 0x0042
#define WM_QUERYICON 0x004a
#define WM_SETICON 0x004b
// The icon of a frame (the resource id it was made with, 0 for none).
ULONG PmvxQueryFrameIcon(HWND hwndFrame);

// --- menus -----------------------------------------------------------------------------
#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_MEMERROR ((SHORT)-1)
#define MIT_ERROR ((SHORT)-1)
#define MIT_FIRST ((SHORT)-2)
#define MIT_LAST ((SHORT)-3)
#define MID_NONE MIT_NONE
#define MID_ERROR ((SHORT)-1)

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;  // a bitmap item's bitmap id
} MENUITEM, *PMENUITEM;

// Menu messages.  Ids are searched in submenus when the "include submenus"
// flag of mp1's high word is set; MM_SETITEMTEXT and MM_QUERYITEMTEXT always
// search them.
#define MM_INSERTITEM 0x0180          // mp1 PMENUITEM, mp2 text: the index or MIT_ERROR
#define MM_DELETEITEM 0x0181          // mp1 MPFROM2SHORT(id, fIncludeSubmenus): items left
#define MM_QUERYITEM 0x0182           // mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 PMENUITEM
#define MM_SETITEM 0x0183             // mp1 MPFROM2SHORT(0, fIncludeSubmenus), mp2 PMENUITEM
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189          // mp1 MPFROM2SHORT(id, fIncludeSubmenus): choose it
#define MM_QUERYSELITEMID 0x018a
#define MM_QUERYITEMTEXT 0x018b       // mp1 MPFROM2SHORT(id, cchMax), mp2 buffer: length
#define MM_QUERYITEMTEXTLENGTH 0x018c
#define MM_SETITEMHANDLE 0x018d
#define MM_SETITEMTEXT 0x018e         // mp1 id, mp2 text
#define MM_ITEMPOSITIONFROMID 0x018f  // mp1 MPFROM2SHORT(id, fIncludeSubmenus)
#define MM_ITEMIDFROMPOSITION 0x0190  // mp1 position
#define MM_QUERYITEMATTR 0x0191       // mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 mask
#define MM_SETITEMATTR 0x0192         // mp1 MPFROM2SHORT(id, fIncludeSubmenus), mp2 MPFROM2SHORT(mask, data)
#define MM_ISITEMVALID 0x0193         // mp1 MPFROM2SHORT(id, fIncludeSubmenus): exists and enabled
#define MM_QUERYITEMRECT 0x0194

// Menu templates as C++ data: a flat list in order, each item with its
// nesting level (0 for the menu bar, 1 for the items of the level-0 item
// before it, and so on).  An item followed by deeper items is a submenu.
typedef struct _MENUITEMDEF {
  USHORT usLevel;
  USHORT id;
  PCSZ pszText;  // UTF-8, "~" marks the mnemonic; NULL for separators and bitmaps
  USHORT afStyle;      // MIS_*
  USHORT afAttribute;  // MIA_*
  ULONG idBitmap;      // MIS_BITMAP items
} MENUITEMDEF, *PMENUITEMDEF;
typedef struct _MENURESOURCE {
  ULONG id;
  const MENUITEMDEF* pItems;
  ULONG cItems;
} MENURESOURCE, *PMENURESOURCE;
void WinSetMenuResources(const MENURESOURCE* pmenus, ULONG cmenus);
// A menu window made from a registered template, owned by (and a child of)
// hwndFrame, with id FID_MENU.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
// An empty menu window.
HWND WinCreateMenu(HWND hwndParent, PVOID lpmt);

// --- scroll bars -------------------------------------------------------------------------
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_THUMBSIZE 0x0002L
#define SBS_AUTOTRACK 0x0004L
#define SBS_AUTOSIZE 0x2000L

#define SBM_SETSCROLLBAR 0x01a0  // mp1 position, mp2 MPFROM2SHORT(first, last)
#define SBM_SETPOS 0x01a1        // mp1 position (kept within the range)
#define SBM_QUERYPOS 0x01a2
#define SBM_QUERYRANGE 0x01a3    // MRFROM2SHORT(first, last)
#define SBM_SETTHUMBSIZE 0x01a6  // mp1 MPFROM2SHORT(visible, total)

// WM_HSCROLL / WM_VSCROLL: mp1 low word the scroll bar's id, mp2
// MPFROM2SHORT(slider position, command).
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// --- keyboard -----------------------------------------------------------------------------
// WM_CHAR: mp1 MPFROMSH2CH(KC_* flags, repeat count, scan code), mp2
// MPFROM2SHORT(character, virtual key).
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0a
#define VK_ALT 0x0b
#define VK_ALTGRAF 0x0c
#define VK_PAUSE 0x0d
#define VK_CAPSLOCK 0x0e
#define VK_ESC 0x0f
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1a
#define VK_DELETE 0x1b
#define VK_SCRLLOCK 0x1c
#define VK_NUMLOCK 0x1d
#define VK_ENTER 0x1e
#define VK_SYSRQ 0x1f
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2a
#define VK_F12 0x2b

// Mouse messages: mp1 MPFROM2SHORT(x, y) in the window, mp2 MPFROM2SHORT(hit
// test, KC_* flags).
#define WM_MOUSEMAP 0x007d

// --- accelerators --------------------------------------------------------------------------
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200
typedef struct _ACCEL {
  USHORT fs;
  USHORT key;
  USHORT cmd;
} ACCEL, *PACCEL;
typedef struct _ACCELRESOURCE {
  ULONG id;
  const ACCEL* paccel;
  ULONG caccel;
} ACCELRESOURCE, *PACCELRESOURCE;
void WinSetAcceleratorResources(const ACCELRESOURCE* ptables, ULONG ctables);
HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
// hwndFrame 0: the table of the calling thread's queue.
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
BOOL WinDestroyAccelTable(HACCEL haccel);
// Turns a WM_CHAR into the accelerator's WM_COMMAND / WM_SYSCOMMAND / WM_HELP
// for the frame (rewriting *pqmsg) and returns TRUE; an accelerator whose
// menu item is disabled is swallowed (TRUE, the message becomes WM_NULL).
// Letters of Ctrl and Alt accelerators match in either case.  WinGetMsg and
// WinPeekMsg do this for every WM_CHAR they remove.
BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

// --- pointers, capture, alarm, system values ----------------------------------------------------
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
// Pointer resources: the bytes of an OS/2 pointer or icon file.
typedef struct _POINTERRESOURCE {
  ULONG id;
  const BYTE* pbData;
  ULONG cbData;
} POINTERRESOURCE, *PPOINTERRESOURCE;
void WinSetPointerResources(const POINTERRESOURCE* pptrs, ULONG cptrs);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL WinDestroyPointer(HPOINTER hptr);
// The resource id a loaded pointer came from (SPTR_* for system pointers),
// and its data, for views.
BOOL PmvxQueryPointerData(HPOINTER hptr, PULONG pid, const BYTE** ppb, PULONG pcb);
// A pointer made from the bytes of an OS/2 pointer or icon file (copied),
// reported with the given id; 0 when the bytes are empty.
HPOINTER PmvxCreatePointer(ULONG id, const BYTE* pb, ULONG cb);

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYTITLEBAR 24
#define SV_CYMENU 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CXSIZEBORDER 30
#define SV_CYSIZEBORDER 31
#define SV_CXICON 32
#define SV_CYICON 33
#define SV_CXPOINTER 34
#define SV_CYPOINTER 35
#define SV_CMOUSEBUTTONS 36
#define SV_DBLCLKTIME 37
#define SV_CXFULLSCREEN 38
#define SV_CYFULLSCREEN 39
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// --- switch list ----------------------------------------------------------------------------
#define MAXNAMEL 60
#define SWL_VISIBLE 0x04
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_JUMPABLE 0x02
#define SWL_NOTJUMPABLE 0x01
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;
HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
ULONG WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);  // 0 for success
ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);   // 0 for success
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid);
ULONG WinRemoveSwitchEntry(HSWITCH hswitch);

// --- message box ------------------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_WARNING 0x0020
#define MB_ICONEXCLAMATION MB_WARNING
#define MB_INFORMATION 0x0030
#define MB_ICONASTERISK MB_INFORMATION
#define MB_ERROR 0x0040
#define MB_ICONHAND MB_ERROR
#define MB_CRITICAL MB_ERROR
#define MB_QUERY MB_ICONQUESTION
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xffff
// The view shows the box; with no answer the default button is taken.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// --- dialogs ---------------------------------------------------------------------------------
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

// Dialog templates as C++ data.  Positions and sizes are in dialog units with
// the origin at the bottom left of the dialog window; one unit is
// PMVX_DLGUNIT_CX_NUM / PMVX_DLGUNIT_CX_DEN pels across and PMVX_DLGUNIT_CY
// pels up (WinMapDlgPoints converts).  Controls are children of the dialog
// window, owned by it; like every window they are shown only with WS_VISIBLE
// in their style.  The dialog window is a frame; flCreateFlags names its
// parts (FCF_TITLEBAR, FCF_SYSMENU, FCF_DLGBORDER...).  The dialog shows itself
// when WinDlgBox/WinProcessDlg runs it, or at once for WinLoadDlg when its
// style has WS_VISIBLE.
#define PMVX_DLGUNIT_CX_NUM 3
#define PMVX_DLGUNIT_CX_DEN 2
#define PMVX_DLGUNIT_CY 2
typedef struct _DLGITEMDEF {
  PCSZ pszClass;  // WC_STATIC, WC_BUTTON, WC_ENTRYFIELD, ... or a registered class
  USHORT id;
  PCSZ pszText;   // UTF-8; "~" marks a mnemonic
  ULONG flStyle;  // WS_* with the class's own styles (SS_TEXT | DT_CENTER, BS_PUSHBUTTON | BS_DEFAULT)
  SHORT x, y, cx, cy;
  PVOID pCtlData;
} DLGITEMDEF, *PDLGITEMDEF;
typedef struct _DLGTEMPLATEDEF {
  ULONG idDialog;
  PCSZ pszTitle;
  ULONG flCreateFlags;  // FCF_*
  ULONG flStyle;        // WS_* and FS_* of the dialog window
  SHORT x, y, cx, cy;
  const DLGITEMDEF* pItems;
  ULONG cItems;
} DLGTEMPLATEDEF, *PDLGTEMPLATEDEF;
// Registers templates by idDialog (texts are copied).
void WinSetDialogResources(const DLGTEMPLATEDEF* pdlgs, ULONG cdlgs);

// WM_INITDLG: mp1 the window that would get the focus, mp2 pCreateParams.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATEDEF* pdlgt,
                  PVOID pCreateParams);
// Runs the dialog modally: its owner is disabled meanwhile, the calling
// thread's messages are dispatched until WinDismissDlg; a WM_QUIT that
// arrives meanwhile ends the dialog with DID_ERROR and is posted again for
// the outer loop.
ULONG WinProcessDlg(HWND hwndDlg);
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
// Default processing of a dialog: WM_COMMAND dismisses with the command id,
// WM_CLOSE becomes WM_COMMAND DID_CANCEL, Enter presses the default button
// (BS_DEFAULT), Esc sends DID_CANCEL, a mnemonic letter presses its button;
// the rest is a frame's.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
// The item's text as a number (blanks around it allowed); FALSE and 0 when it
// is not one or does not fit.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
// Dialog units to window pels (fCalcWindowCoords TRUE) or back.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

// --- static controls ----------------------------------------------------------------------------
// The text is drawn with the DT_* flags (pmvx/gpi.h) in the style: DT_LEFT,
// DT_CENTER, DT_RIGHT, DT_WORDBREAK, DT_MNEMONIC.
#define SS_TEXT 0x0001L
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000aL
#define SS_SYSICON 0x000bL
#define SS_AUTOSIZE 0x0040L

// --- buttons -------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE 5L
#define BS_AUTO3STATE 6L
#define BS_USERBUTTON 7L
#define BS_PRIMARYSTYLES 0x000fL
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

#define BM_CLICK 0x0120          // mp1 fUp: a click as the user makes it
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125       // mp1 0, 1 or 2: the old state
#define BM_SETDEFAULT 0x0126     // mp1 BOOL

// WM_CONTROL notices: mp1 MPFROM2SHORT(id, code), mp2 the control.
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

// --- entry fields -------------------------------------------------------------------------------
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_AUTOSCROLL 0x00000004L
#define ES_MARGIN 0x00000008L
#define ES_AUTOTAB 0x00000010L
#define ES_READONLY 0x00000020L
#define ES_COMMAND 0x00000040L
#define ES_UNREADABLE 0x00000080L
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143  // mp1 the most bytes the text may hold (default 32)
#define EM_CUT 0x0144          // the selection to the clipboard, then deleted
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146        // the selection deleted
#define EM_PASTE 0x0147        // the clipboard's text replaces the selection (its first line)
#define EM_QUERYTEXTLIMIT 0x0148
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY 0x014b
// Keys: characters are typed over the selection, within the limit; Backspace,
// Delete, Home, End, Left and Right (Ctrl: by word; Shift: extending the
// selection), Ctrl+A, Ctrl+C / Ctrl+Insert, Ctrl+X / Shift+Delete, Ctrl+V /
// Shift+Insert.  Tab, Enter, Esc, Up, Down and Alt keys go on to the owner.
// EM_SETSEL mp1 MPFROM2SHORT(anchor, cursor) and EM_QUERYSEL's
// MRFROM2SHORT(first, last) count characters.
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020

// --- the standard file dialog ------------------------------------------------------------
#define FDS_CENTER 0x00000001L
#define FDS_CUSTOM 0x00000002L
#define FDS_FILTERUNION 0x00000004L
#define FDS_HELPBUTTON 0x00000008L
#define FDS_APPLYBUTTON 0x00000010L
#define FDS_PRELOAD_VOLINFO 0x00000020L
#define FDS_MODELESS 0x00000040L
#define FDS_INCLUDE_EAS 0x00000080L
#define FDS_OPEN_DIALOG 0x00000100L
#define FDS_SAVEAS_DIALOG 0x00000200L
#define FDS_MULTIPLESEL 0x00000400L
#define FDS_ENABLEFILELB 0x00000800L

// Messages to a file dialog's procedure.
#define FDM_FILTER (WM_USER + 40)    // mp1 the file name (no path): TRUE keeps it in the list
// FDM_VALIDATE: mp1 the chosen full name, in a buffer of CCHMAXFILEDLGNAME
// bytes that the procedure may amend (the name taken is the one it then
// holds), mp2 MPFROM2SHORT(field, count): TRUE accepts.
#define FDM_VALIDATE (WM_USER + 41)
#define FDM_ERROR (WM_USER + 42)

// Items of the file dialog's window.
#define DID_FILE_DIALOG 256
#define DID_FILENAME_TXT 257
#define DID_FILENAME_ED 258
#define DID_DRIVE_TXT 259
#define DID_DRIVE_CB 260
#define DID_FILTER_TXT 261
#define DID_FILTER_CB 262
#define DID_DIRECTORY_TXT 263
#define DID_DIRECTORY_LB 264
#define DID_FILES_TXT 265
#define DID_FILES_LB 266
#define DID_HELP_PB 267
#define DID_APPLY_PB 268
#define DID_OK_PB DID_OK
#define DID_CANCEL_PB DID_CANCEL

#define CCHMAXFILEDLGNAME 4096

typedef struct _FILEDLG {
  ULONG cbSize;
  ULONG fl;          // FDS_*
  ULONG ulUser;
  LONG lReturn;      // DID_OK or DID_CANCEL when the dialog ended
  LONG lSRC;
  PSZ pszTitle;
  PSZ pszOKButton;
  PFNWP pfnDlgProc;  // NULL: WinDefFileDlgProc
  PSZ pszIType;      // the type field's text; NULL: "<All Files>"
  PVOID papszITypeList;
  PSZ pszIDrive;
  PVOID papszIDriveList;
  HMODULE hMod;
  CHAR szFullFile[CCHMAXFILEDLGNAME];  // in: initial name or pattern; out: the chosen full name
  PVOID papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;
  SHORT x;
  SHORT y;
  SHORT sEAType;
} FILEDLG, *PFILEDLG;

// Runs the file dialog modally (the view asks the user).  The FILEDLG's
// address is in the dialog window's QWL_USER from WM_INITDLG on.  Returns the
// dialog's window (no longer valid once it returns) or 0 when it could not
// be made; the answer is in lReturn and szFullFile.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Turns a window's updating off and on again (a list filled item by item is
// shown once at the end).
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);

// --- list boxes and combo boxes ----------------------------------------------------------------
#define LS_MULTIPLESEL 0x00000001L
#define LS_OWNERDRAW 0x00000002L
#define LS_NOADJUSTPOS 0x00000004L
#define LS_HORZSCROLL 0x00000008L
#define LS_EXTENDEDSEL 0x00000010L
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0004L

#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161        // mp1 index or LIT_END / LIT_SORTASCENDING / LIT_SORTDESCENDING, mp2 text: the index
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163        // mp1 index: the items left
#define LM_SELECTITEM 0x0164        // mp1 index (LIT_NONE: every item), mp2 fSelect
#define LM_QUERYSELECTION 0x0165    // mp1 LIT_FIRST or the index to search after: an index or LIT_NONE
#define LM_SETITEMTEXT 0x0166       // mp1 index, mp2 text
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168     // mp1 MPFROM2SHORT(index, cchMax), mp2 buffer: the length
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016a
#define LM_SEARCHSTRING 0x016b      // mp1 MPFROM2SHORT(LSS_*, start index or LIT_FIRST), mp2 text
#define LM_QUERYTOPINDEX 0x016c
#define LM_DELETEALL 0x016e

// WM_CONTROL notices of lists and combo boxes.
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

// --- spin buttons -----------------------------------------------------------------------------------
#define SPBS_ALLCHARACTERS 0x00000000L
#define SPBS_NUMERICONLY 0x00000001L
#define SPBS_READONLY 0x00000002L
#define SPBS_MASTER 0x00000010L
#define SPBS_SERVANT 0x00000000L
#define SPBS_JUSTLEFT 0x00000000L
#define SPBS_JUSTRIGHT 0x00000004L
#define SPBS_JUSTCENTER 0x0000000cL
#define SPBS_FASTSPIN 0x00000100L
#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201        // mp1 PLONG upper, mp2 PLONG lower
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203             // mp1 the steps
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205         // mp1 PLONG, mp2 MPFROM2SHORT(0, SPBQ_*): TRUE when the text is valid
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207          // mp1 upper, mp2 lower (LONG)
#define SPBM_SETCURRENTVALUE 0x0208    // mp1 the value (kept within the limits)
#define SPBM_SETMASTER 0x0209
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3
#define SPBN_UPARROW 0x020a
#define SPBN_DOWNARROW 0x020b
#define SPBN_ENDSPIN 0x020c
#define SPBN_CHANGE 0x020d
#define SPBN_SETFOCUS 0x020e
#define SPBN_KILLFOCUS 0x020f

// --- sliders -------------------------------------------------------------------------------------------
typedef struct _SLDCDATA {
  ULONG cbSize;
  USHORT usScale1Increments;
  USHORT usScale1Spacing;
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
} SLDCDATA, *PSLDCDATA;
#define SLS_HORIZONTAL 0x00000000L
#define SLS_VERTICAL 0x00000001L
#define SLS_CENTER 0x00000000L
#define SLS_BOTTOM 0x00000002L
#define SLS_TOP 0x00000004L
#define SLS_SNAPTOINCREMENT 0x00000200L
#define SLS_BUTTONSLEFT 0x00000008L
#define SLS_BUTTONSRIGHT 0x00000010L
#define SLS_HOMELEFT 0x00000000L
#define SLS_PRIMARYSCALE1 0x00000000L
#define SLS_READONLY 0x00000080L
#define SLS_RIBBONSTRIP 0x00000100L
#define SMA_SLIDERARMPOSITION 0x0001
#define SMA_SLIDERARMDIMENSIONS 0x0002
#define SMA_SHAFTDIMENSIONS 0x0003
#define SMA_SHAFTPOSITION 0x0004
#define SMA_RANGEVALUE 0x0000
#define SMA_INCREMENTVALUE 0x0001
#define SMA_SETALLTICKS 0xffff
#define SLM_QUERYSCALETEXT 0x036b   // mp1 MPFROM2SHORT(tick, cchMax), mp2 buffer: the text's length
#define SLM_QUERYSLIDERINFO 0x036c  // mp1 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE or SMA_RANGEVALUE):
                                    // the increment or the pels along the shaft; SMA_SHAFTDIMENSIONS,
                                    // SMA_SLIDERARMDIMENSIONS: MRFROM2SHORT(length, breadth); SMA_SHAFTPOSITION
#define SLM_QUERYTICKPOS 0x036d     // mp1 tick: MRFROM2SHORT(x, y) in the slider where it meets the shaft
#define SLM_SETSCALETEXT 0x036e     // mp1 tick, mp2 text
#define SLM_SETSLIDERINFO 0x036f    // mp1 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE or SMA_RANGEVALUE),
                                    // mp2 the increment or the pels along the shaft
#define SLM_SETTICKSIZE 0x0370      // mp1 MPFROM2SHORT(tick or SMA_SETALLTICKS, length in pels)
#define SLM_QUERYTICKSIZE 0x0371    // mp1 tick: its length
#define SLN_CHANGE 1                // the arm came to rest on another increment
#define SLN_SLIDERTRACK 2           // a person drags the arm; it passed onto another increment
#define SLN_SETFOCUS 3
#define SLN_KILLFOCUS 4

// --- focus and activation ----------------------------------------------------------------------
// The focus window gets the keys a view sends.  WM_SETFOCUS (mp1 the other
// window, mp2 TRUE for gaining) goes to the window losing and the window
// gaining it.
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND hwndDesktop);

// --- the clipboard --------------------------------------------------------------------------------
// The platform keeps the clipboard; the Qt view mirrors text with the system
// clipboard.  Data set here belongs to the clipboard from then on and is
// released when it is emptied or replaced: CF_TEXT with CFI_POINTER is a
// block from DosAllocSharedMem or DosAllocMem holding a NUL-terminated text,
// CF_BITMAP a bitmap (GpiDeleteBitmap), CF_PALETTE a palette (GpiDeletePalette).
// The data argument is pointer sized so that a text block's address fits.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DSPTEXT 3
#define CF_DSPBITMAP 4
#define CF_METAFILE 5
#define CF_DSPMETAFILE 6
#define CF_PALETTE 9
#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400
BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo);
uintptr_t WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);

// --- multi-line entry fields ------------------------------------------------------------------
#define MLS_WORDWRAP 0x00000001L
#define MLS_BORDER 0x00000002L
#define MLS_VSCROLL 0x00000004L
#define MLS_HSCROLL 0x00000008L
#define MLS_READONLY 0x00000010L
#define MLS_IGNORETAB 0x00000020L
// Positions are insertion points: characters from the start of the text.
// The text's line ends are LF; import and set texts take CR LF and lone CR
// too, export writes the format's line ends.  Keys edit as in an entry field,
// with Up, Down, Page Up and Page Down by lines, Home and End within the line
// (Ctrl: the text), Enter typed as a line end and Tab as a tab (passed on with
// MLS_IGNORETAB).
#define MLM_SETTEXTLIMIT 0x01b0    // mp1 the most bytes the text may hold (default 4096; 0: no text)
#define MLM_QUERYTEXTLIMIT 0x01b1
#define MLM_QUERYTEXTLENGTH 0x01b2 // characters
#define MLM_SETREADONLY 0x01b3     // mp1 BOOL: the old state
#define MLM_QUERYREADONLY 0x01b4
#define MLM_QUERYCHANGED 0x01b5
#define MLM_SETCHANGED 0x01b6      // mp1 BOOL: the old state
#define MLM_DELETE 0x01b7          // mp1 first position, mp2 count of characters
#define MLM_INSERT 0x01b8          // mp1 text: replaces the selection (typed at the cursor)
#define MLM_SETSEL 0x01b9          // mp1 anchor, mp2 cursor (-1: the end)
#define MLM_QUERYSEL 0x01ba        // mp1 MLFQS_*: that position
#define MLM_QUERYLINECOUNT 0x01bb
#define MLM_LINEFROMCHAR 0x01bc    // mp1 position (-1: the end): its line, from 0
#define MLM_CHARFROMLINE 0x01bd    // mp1 line: the position it starts at, -1 past the last
#define MLM_QUERYLINELENGTH 0x01be // mp1 a position: the characters of its line
#define MLM_SETFIRSTCHAR 0x01bf    // mp1 position: its line becomes the first shown
#define MLM_QUERYFIRSTCHAR 0x01c0  // the position the first shown line starts at
#define MLM_SETWRAP 0x01c1         // mp1 BOOL (MLS_WORDWRAP): the old state
#define MLM_QUERYWRAP 0x01c2
#define MLM_CUT 0x01c3
#define MLM_COPY 0x01c4
#define MLM_PASTE 0x01c5
#define MLM_CLEAR 0x01c6
#define MLM_FORMAT 0x01c7          // mp1 MLFIE_*: the line ends of export
#define MLM_SETIMPORTEXPORT 0x01c8 // mp1 buffer, mp2 its size in bytes
#define MLM_IMPORT 0x01c9          // mp1 PLONG position (moved past), mp2 bytes of the buffer: bytes taken
#define MLM_EXPORT 0x01ca          // mp1 PLONG position, mp2 PULONG characters (both moved on): bytes written
#define MLM_QUERYFORMATTEXTLENGTH 0x01cb  // mp1 position, mp2 characters (-1: to the end): bytes of an export
#define MLFQS_MINSEL 0
#define MLFQS_MAXSEL 1
#define MLFQS_ANCHORSEL 2
#define MLFQS_CURSORSEL 3
#define MLFIE_CFTEXT 0   // CR LF line ends
#define MLFIE_NOTRANS 1  // LF line ends
#define MLFIE_WINFMT 2   // CR LF line ends
#define MLN_OVERFLOW 0x0001
#define MLN_HSCROLL 0x0004
#define MLN_VSCROLL 0x0005
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009

// --- the standard font dialog ----------------------------------------------------------------------
#define FNTS_CENTER 0x00000001L
#define FNTS_CUSTOM 0x00000002L
#define FNTS_OWNERDRAWPREVIEW 0x00000004L
#define FNTS_HELPBUTTON 0x00000008L
#define FNTS_APPLYBUTTON 0x00000010L
#define FNTS_RESETBUTTON 0x00000020L
#define FNTS_MODELESS 0x00000040L
#define FNTS_INITFROMFATTRS 0x00000080L
#define FNTS_BITMAPONLY 0x00000100L
#define FNTS_VECTORONLY 0x00000200L
#define FNTS_FIXEDWIDTHONLY 0x00000400L
#define FNTS_PROPORTIONALONLY 0x00000800L
#define FNTS_NOSYNTHESIZEDFONTS 0x00001000L
typedef struct _FONTDLG {
  ULONG cbSize;
  HPS hpsScreen;
  HPS hpsPrinter;
  PSZ pszTitle;
  PSZ pszPreview;
  PSZ pszPtSizeList;
  PFNWP pfnDlgProc;
  PSZ pszFamilyname;      // in and out, usFamilyBufLen bytes
  FIXED fxPointSize;      // in and out
  ULONG fl;               // FNTS_*
  ULONG flFlags;
  ULONG flType;
  ULONG flTypeMask;
  ULONG flStyle;
  ULONG flStyleMask;
  LONG clrFore;
  LONG clrBack;
  ULONG ulUser;
  LONG lReturn;           // DID_OK or DID_CANCEL
  LONG lSRC;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lExternalLeading;
  HMODULE hMod;
  FATTRS fAttrs;          // in (FNTS_INITFROMFATTRS) and out: the chosen font
  SHORT sNominalPointSize;
  USHORT usWeight;
  USHORT usWidth;
  SHORT x;
  SHORT y;
  USHORT usDlgId;
  USHORT usFamilyBufLen;
  USHORT usReserved;
} FONTDLG, *PFONTDLG;
// Runs the font dialog modally (the view asks the user); the FONTDLG's
// address is in the dialog window's QWL_USER.  Returns the dialog's window
// (no longer valid once it returns) or 0; the answer is in lReturn and, for
// DID_OK, in fAttrs, fxPointSize and pszFamilyname.
HWND WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd);
MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
