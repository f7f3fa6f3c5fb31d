// The option dialogs of the main window's Options menu and the slide group
// information of its File menu: the dialog procedures and the commands that
// run them.  Each option dialog shows the current values from DSPLOPTS and
// writes them back on OK; Cancel changes nothing.  The values take effect
// when the work that reads them next runs (the current slide group is not
// drawn again).
#pragma once

#include "core/state.h"
#include "pmvx/win.h"
#include "resources/options_ids.h"

// The parameter of dialog 4500.
typedef struct _GROUPINFOPARMS {
  USHORT cb;
  HDC hdcSave;
  HBITMAP hbmSave;
  USHORT cSlides;
} GROUPINFOPARMS, *PGROUPINFOPARMS;

// Dialogs 4900, 5000 and 5600: a DLGPARMS whose slot 2 points to the option.
MRESULT EXPENTRY ChoiceDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Dialog 4800: a DLGPARMS with slots 2, 3, 7 and 8 (resources/options_ids.h).
MRESULT EXPENTRY GroupOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Dialog 5500: the whole DSPLOPTS; its hpsSave holds the label font (id 1).
MRESULT EXPENTRY SlideOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Dialog 4500: a GROUPINFOPARMS.  Always ends with 0.
MRESULT EXPENTRY GroupInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The class of the sample area of dialog 5500; registering it again is harmless.
BOOL RegisterSampleAreaClass(HAB hab);

// The Options commands 610, 620, 630, 640 and 650 of the main window, each
// running its dialog on pdsplopts, owned by its frame.  After 610 the work
// thread takes the priority, whatever the answer; after 640 the label font
// is made again from the options.  Returns the dialog's result.
ULONG RunOptionDialog(HWND hwnd, PDSPLOPTS pdsplopts, USHORT usCmd);
// Command 440: the slide group information.
VOID RunGroupInfoDialog(HWND hwnd, PDSPLOPTS pdsplopts);
