// The slide group file (*.VX1): the slide group bitmap as an OS/2 2.0 bitmap
// file, followed by a trailer with the slide group's geometry and the paths
// of its image files.  Store and load run on the work thread.
#pragma once

#include "core/messages.h"
#include "pmvx/win.h"

// The statuses that mean the user stopped the work.
#define GROUP_STORE_STOP_STATUS 10
#define GROUP_LOAD_STOP_STATUS 17

// Writes the slide group bitmap and the file list to pdsplopts's
// szGroupFile.  Returns 0 or a status whose message is 9800 + status.
USHORT StoreCustomBMPFile(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles);
// Looks at the head of pszFile without loading it: 0 when it can be opened
// and starts as a slide group file, otherwise the status (9900 + status is
// its message) a load would end with at once.  The caller keeps the current
// group when it is not 0.
USHORT CheckCustomBMPFile(PCSZ pszFile);
// Reads pdsplopts's szGroupFile back, replacing the slide group bitmap and
// filling the file list.  Returns 0 or a status whose message is 9900 + status.
USHORT LoadCustomBMPFile(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles);
