// The shell's file icons.  A file's icon is published as its freedesktop
// thumbnail (the Thumbnail Managing Standard: an RGBA PNG in
// $XDG_CACHE_HOME/thumbnails/normal named by the MD5 of the file's URI, with
// Thumb::URI and Thumb::MTime), which is what Linux file managers show.  A
// program's icon is found the desktop's way: its .desktop entry's Icon in the
// hicolor icon theme or among the pixmaps.
#pragma once

#include "pmvx/win.h"

#define ICON_FILE 1
#define ICON_RESOURCE 2
#define ICON_DATA 3
#define ICON_CLEAR 4
typedef struct _ICONINFO {
  ULONG cb;
  ULONG fFormat;      // ICON_DATA: pIconData holds an OS/2 icon file or bitmap array
  PSZ pszFileName;    // ICON_FILE: an OS/2 icon file
  HMODULE hmod;
  ULONG resid;
  ULONG cbIconData;
  PVOID pIconData;
} ICONINFO, *PICONINFO;

// ICON_DATA: writes the icon as the file's thumbnail (atomically: a
// temporary file in the cache folder renamed into place; folders 0700, the
// file 0600).  ICON_CLEAR removes the thumbnail.  FALSE, with the thread's
// error information set, when the file is missing, the icon data cannot be
// read or the thumbnail cannot be written.
BOOL WinSetFileIcon(PCSZ pszFileName, const ICONINFO* pIcnInfo);

// The icon of a file, as a 32 x 32 pointer: for a program (a name without
// "/" is looked for along PATH) the Icon of the desktop entry that runs it;
// for xdg-open that of the application the desktop opens images with; else
// an icon named like the program; NULLHANDLE when there is none.
// Pointers from here report PTR_FILEICON as their id (PmvxQueryPointerData).
#define PTR_FILEICON 0x00010000
HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL fPrivate);
// Frees a pointer of WinLoadFileIcon; FALSE for any other pointer.
BOOL WinFreeFileIcon(HPOINTER hptr);

// For tests: the thumbnail file and URI the shell uses for a file (absolute
// or relative to the current folder).  FALSE when the buffer is too small.
BOOL PmvxQueryThumbnailPath(PCSZ pszFileName, PSZ pszThumb, ULONG cchThumb, PSZ pszUri, ULONG cchUri);
