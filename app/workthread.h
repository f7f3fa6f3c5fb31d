// The work thread: one object window with its own message loop that runs the
// file work of a window (decoding the images of a slide group, loading and
// storing slide group files, exporting and printing) one request at a time,
// and answers with the messages of app/messages.h.  The main window starts
// one for the whole run, each browser window one of its own.
#pragma once

#include "core/messages.h"
#include "core/string_ids.h"
#include "pmvx/win.h"


// Statuses of the slide group file and export operations that mean the user
// stopped the work, and the bases of their messages.
#define GROUP_LOAD_MSG_BASE IDS_LOAD_OK
#define GROUP_STORE_MSG_BASE IDS_STORE_OK
#define EXPORT_MSG_BASE IDS_EXPORT_OK
#define UNSUPPORTED_FILE_STATUS 2

// The writers the object window calls for the file requests, in the manner
// of the decoder table: the real entries unless a test puts its own in.
typedef struct _WORKWRITERS {
  USHORT (*pfnLoadGroup)(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles);
  USHORT (*pfnStoreGroup)(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles);
  USHORT (*pfnExport)(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis);
  BOOL (*pfnPrint)(HWND hwndObject, HWND hwndNotify, PDEVOPENSTRUC pdos, HPS hpsSrc, HBITMAP hbmSrc,
                   ULONG cySlide, PULONG pSize, USHORT usDitherType);
} WORKWRITERS, *PWORKWRITERS;
extern WORKWRITERS workWriters;

// Thread entry.  pArg is the address of the window handle to which the
// thread posts UM_WORKER_READY once its object window exists.
VOID WorkThread(PVOID pArg);

// The object window's procedure: the requests UM_LOAD_IMAGES, UM_LOAD_GROUP,
// UM_SAVE_GROUP, UM_EXPORT_BMP, UM_PRINT, and UM_STOP.
MRESULT EXPENTRY ObjectWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
