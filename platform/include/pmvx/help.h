// The help manager: help instances, the help tables that tie windows and
// their items to panels, the help library (a text file of panels, see
// docs/help-format.md) and the requests that show a panel in the view's help
// window.  Implemented in platform/help.
//
// A help instance is an object window of the thread that created it; the
// program sends it HM_DISPLAY_HELP, HM_EXT_HELP, HM_KEYS_HELP, HM_HELP_INDEX
// and HM_DISMISS_WINDOW.  It is associated with frames (WinAssociateHelpInstance);
// a window finds its instance through its parent and owner chain, so the
// dialogs a frame owns share its help.  A help request (F1, a Help button, a
// help item of a menu) is resolved through the help table: the active frame's
// or dialog's window id gives a subtable and an extended help panel, the
// subtable gives the panel of a menu item or control.  What the help manager
// cannot resolve goes to the program as HM_HELPSUBITEM_NOT_FOUND or HM_ERROR.
#pragma once

#include "pmvx/win.h"

// --- help tables ---------------------------------------------------------------------
// One subtable: the panel of each item (menu item or control id) of a window.
typedef struct _HELPSUBITEM {
  USHORT idItem;
  USHORT idPanel;
} HELPSUBITEM, *PHELPSUBITEM;
typedef struct _HELPSUBTABLERESOURCE {
  ULONG id;
  const HELPSUBITEM* pItems;  // may be NULL when cItems is 0 (an empty subtable)
  ULONG cItems;
} HELPSUBTABLERESOURCE, *PHELPSUBTABLERESOURCE;

// One entry of a help table: a frame or dialog window id, its subtable and
// its extended help panel.
typedef struct _HELPTABLE {
  USHORT idAppWindow;
  USHORT idSubTable;
  USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;
typedef struct _HELPTABLERESOURCE {
  ULONG id;
  const HELPTABLE* pEntries;
  ULONG cEntries;
} HELPTABLERESOURCE, *PHELPTABLERESOURCE;

// Registers help tables and subtables by id (the data is copied).  The
// program calls this once at start-up with its other resources.
void WinSetHelpTableResources(const HELPTABLERESOURCE* ptables, ULONG ctables,
                              const HELPSUBTABLERESOURCE* psubtables, ULONG csubtables);
// Reading the registered tables (tests walk them): the entries of table id,
// or the items of subtable id; returns how many there are, storing at most cMax.
ULONG PmvxQueryHelpTable(ULONG idTable, PHELPTABLE pentries, ULONG cMax);
ULONG PmvxQueryHelpSubTable(ULONG idSubTable, PHELPSUBITEM pitems, ULONG cMax);
// Every registered table or subtable id, in ascending order.
ULONG PmvxQueryHelpTableIds(BOOL fSubTables, PULONG pids, ULONG cMax);

// --- help instances ------------------------------------------------------------------
typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;          // out: 0, or an HMERR_* code
  PSZ pszTutorialName;         // not supported; must be NULL
  ULONG idHelpTable;           // a table registered with WinSetHelpTableResources
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;          // 0: the help window's own keys
  ULONG idActionBar;           // 0: the help window's own menu
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;      // a file name (searched as below) or a path with "/"
} HELPINIT, *PHELPINIT;

// Makes a help instance and loads its library.  A name without "/" is
// searched beside the program, in the program's installed data directory,
// then in each folder of the HELP environment variable (":" or ";"
// separated).  Returns 0 when the library cannot be found or read (the
// reason is in ulReturnCode); a returned instance may still carry a nonzero
// ulReturnCode (the help table is missing), as the program expects.
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// Replaces the folders searched for a library name (":" separated; tests use
// it to start with a library of their own or none); NULL restores the search
// above.
void PmvxHelpSetSearchPath(PCSZ pszDirs);
// Associates the instance with a frame (hwndHelpInstance 0: removes the
// frame's association).
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance a window reaches through its parent and owner chain, or 0.
HWND WinQueryHelpInstance(HWND hwndApp);

// Error codes (HELPINIT ulReturnCode, HM_ERROR mp1, HM_DISPLAY_HELP results).
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002
#define HMERR_INVALID_ASSOC_HELP_INST 0x00001003
#define HMERR_INVALID_DESTROY_HELP_INST 0x00001004
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006
#define HMERR_INVALID_QUERY_APP_WND 0x00001007
#define HMERR_HELP_INST_CALLED_INVALID 0x00001008
#define HMERR_HELPTABLE_UNDEFINE 0x00001009
#define HMERR_HELP_INSTANCE_UNDEFINE 0x0000100a
#define HMERR_HELPITEM_NOT_FOUND 0x0000100b
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x0000100c
#define HMERR_HELPSUBITEM_NOT_FOUND 0x0000100d
#define HMERR_INDEX_NOT_FOUND 0x00002001
#define HMERR_CONTENT_NOT_FOUND 0x00002002
#define HMERR_OPEN_LIB_FILE 0x00002003
#define HMERR_READ_LIB_FILE 0x00002004
#define HMERR_CLOSE_LIB_FILE 0x00002005
#define HMERR_INVALID_LIB_FILE 0x00002006
#define HMERR_NO_MEMORY 0x00002007
#define HMERR_ALLOCATE_SEGMENT 0x00002008
#define HMERR_FREE_MEMORY 0x00002009
#define HMERR_PANEL_NOT_FOUND 0x00002010
#define HMERR_DATABASE_NOT_OPEN 0x00002011
#define HMERR_LOAD_DLL 0x00002013

// HM_DISPLAY_HELP: mp1 the panel id (0: the help window's own "Using help"
// panel), mp2 HM_RESOURCEID.  Returns 0 when the panel is shown, else an
// HMERR_* code (and the program hears of it by HM_ERROR).
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

// Help request modes, mp1 of HM_HELPSUBITEM_NOT_FOUND (mp2 is
// MPFROM2SHORT(window id, item id)).
#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

// The help items of a menu (MIS_HELP items, or AF_HELP accelerators): the
// active window's extended help, the keys help, the help index.
#define SC_HELPKEYS 0x8012
#define SC_HELPINDEX 0x8013
#define SC_HELPEXTENDED 0x8014

// --- for views: a help request about a highlighted menu item -------------------------
// The user pressed F1 while the item was highlighted in a menu of the
// frame's: posts the request to the frame, whose thread resolves it.
BOOL PmvxHelpForMenuItem(HWND hwndMenu, USHORT idItem);
// The request itself, posted to a frame or dialog: mp1 MPFROM2SHORT(HLPM_*,
// the item or control id), mp2 0.  The frame's default procedure hands it to
// the help manager.
#define PMVX_WM_HELPREQUEST 0x0fe8

// --- for views: what the help window shows --------------------------------------------
// A page of the help window as HTML (UTF-8): a panel of the instance's
// library, or with idPanel PMVX_HELP_INDEX_PAGE the index of the library.
// Links between panels are <a href="panel:ID">; a view that follows one posts
// HM_DISPLAY_HELP with the id to the instance (the index: HM_HELP_INDEX).
// Returns the length of the whole HTML text (0: no such page); the title and
// text are cut to their buffers, which may be NULL.
#define PMVX_HELP_INDEX_PAGE 0xffffffffUL
ULONG PmvxHelpQueryPage(HWND hwndHelpInstance, ULONG idPanel, PSZ pszTitle, ULONG cchTitle, PSZ pszHtml,
                        ULONG cchHtml);
// The help window's title (the HELPINIT title).
ULONG PmvxHelpQueryTitle(HWND hwndHelpInstance, PSZ pszTitle, ULONG cchTitle);
// The library file the instance read.
ULONG PmvxHelpQueryLibrary(HWND hwndHelpInstance, PSZ pszPath, ULONG cchPath);

// --- the help library as data (tests, tools) ------------------------------------------
// Loads a library file on its own (no instance): TRUE when it reads; the ids
// of its panels go to pids (ascending; at most cMax, *pcPanels gets them all).
// pszError (may be NULL) gets the first fault found: "line N: ...".
BOOL PmvxHelpCheckLibrary(PCSZ pszPath, PULONG pids, ULONG cMax, PULONG pcPanels, PSZ pszError,
                          ULONG cchError);
