// The slide group: the grid of slides in the bitmap hpsSave, laid out from
// the slide options; its creation from a file list (CreateSlideGroup), the
// placing of each slide while the work thread decodes its file
// (ProcessFileBegin and ProcessFileEnd, called by the main window for
// UM_FILE_BEGIN and UM_FILE_END), the preparation of an Open
// (OpenSlideGroup), the sort of the list, and the mapping of points to
// slides (HitTestSlide, QuerySlideAtPoint).
#pragma once

#include "core/file_list.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/string_ids.h"

// --- program-wide values beside DSPLOPTS -------------------------------------
// They live in slides/slidegroup.cpp; the main window sets up the list and
// the mutex at its creation and uses the rest.
extern char** ppszFileList;  // the current file list (AllocFileList)
extern HMTX hmtxSave;        // guards drawing into and painting from hpsSave
extern POINTL ptlNextSlide;  // lower-left corner of the next slide's cell
extern HWND hwndProgress;    // the progress window of a build, or 0
extern HWND hwndLoading;     // the "Now loading from file" window of an Open, or 0
extern IMAGEREQ imagereq;    // the static request records of the builds
extern GROUPREQ groupreq;
extern PROGRESSINFO progressinfo;
extern BROWSEREQ browsereq;

// How long slide drawing waits for the mutex.
#define SLIDE_MUTEX_TIMEOUT 5000

// Colour rows are filled in bands of this many rows.
#define FILL_BAND_ROWS 45
// The largest slide group side in pels.
#define MAX_GROUP_EXTENT 32767
// The size of the empty slide group bitmap.
#define EMPTY_GROUP_EXTENT 100

// Builds a slide group from ppszFiles, which the caller has already made
// the current list: lays out the grid, replaces the slide group bitmap,
// sorts the list and hands it to the work thread.  hwndHelp is the help
// instance or 0.  TRUE when the work was handed over (fBusy is then set).
BOOL CreateSlideGroup(HAB hab, HWND hwndHelp, char** ppszFiles, PDSPLOPTS pdsplopts);

// Prepares an Open of the slide group file pdsplopts->szGroupFile: a fresh
// empty list and bitmap, and the load request to the work thread.  Returns
// TRUE.
BOOL OpenSlideGroup(HAB hab, PDSPLOPTS pdsplopts);

// UM_FILE_BEGIN (file number from 1, its name) and UM_FILE_END (the
// decoder's record) of a build, on the main thread.
VOID ProcessFileBegin(PDSPLOPTS pdsplopts, USHORT usFileNo, PSZ pszFile);
VOID ProcessFileEnd(HAB hab, PDSPLOPTS pdsplopts, PIMAGEINFO piis);

// TRUE for the type text of an OS/2 icon or pointer, and of a bitmap array
// whose first member is one ("IC", "CI", or "BA" with "IC" or "CI" as its
// fifth and sixth characters): such files get no file icon of their own.
BOOL IsIconImageType(PCSZ pszType);

// Sort options (usSortOption).
#define SORT_OPTION_NONE 10
#define SORT_OPTION_PATH 20
#define SORT_OPTION_NAME 30
#define SORT_OPTION_EXTENSION 40
// Sorts the first cFiles names of the list: 10 leaves it, 20 compares
// whole paths, 40 extensions and then names, any other value names (the
// part after the last "/").  Not stable.
VOID SortFileList(char** ppszFiles, USHORT cFiles, USHORT usSortOption, BOOL fAscending, BOOL fCaseSensitive);

// The slide index at bitmap point (x, y), or -1.
LONG HitTestSlide(LONG x, LONG y, PGROUPHDR phdr);
// The slide under the client point (x, y) of the main window, its scroll
// bars' positions taken into account; -1 unless it is a slide of the
// current build that has been handled (below cSlidesDone).
LONG QuerySlideAtPoint(PDSPLOPTS pdsplopts, LONG x, LONG y);
