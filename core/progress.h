// The small windows around the main window's work: the progress window of a
// build, with its Stop button, and the modeless notices shown while a slide
// group file is read, a file is written and a print job is spooled.
#pragma once

#include "pmvx/win.h"

#define IDT_PROGRESS_COUNT 10
#define IDT_PROGRESS_FILE 20
#define IDB_PROGRESS_STOP 30

#define IDD_NOTICE_LOADING 3200
#define IDD_NOTICE_WRITING 3500
#define IDD_NOTICE_SPOOLING 3600
#define IDT_NOTICE_FIRST 10
#define IDT_NOTICE_SECOND 20

#define IDD_PROGRESS 3000

// The create records of the progress window and of a notice.
typedef struct _PROGRESSCREATE {
  USHORT cb;
  USHORT cFiles;  // the total count
} PROGRESSCREATE, *PPROGRESSCREATE;
typedef struct _NOTICECREATE {
  USHORT cb;
  PSZ pszText;  // the second line
} NOTICECREATE, *PNOTICECREATE;

// Dialog 3000: counts UM_PROGRESS steps; Stop posts UM_STOP_REQUEST to the
// owner; Close from the system menu only hides it.
MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialogs 3200, 3500 and 3600.
MRESULT EXPENTRY LoadingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY WritingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SpoolingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Loads notice idDialog (3200, 3500 or 3600) modeless on the desktop with
// pszText as its second line; returns its window or 0.
HWND ShowNoticeWindow(HWND hwndOwner, ULONG idDialog, PCSZ pszText);
