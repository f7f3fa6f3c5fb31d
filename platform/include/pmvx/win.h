// Window and message services: anchor blocks, one message queue per thread,
// window classes and procedures, posted and sent messages, timers, dialogs,
// controls, menus, scroll bars, string resources and per-thread error
// information.  Implemented in platform/win; what the user sees of a window is
// drawn by a view (platform/view).
#pragma once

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

// The rest of the window services (windows and classes, frames, dialogs,
// controls, menus, scroll bars, timers, pointers, message boxes) is declared
// below by platform/win as it is built.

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
