// The program's resources: the string table (core/strings.def) and the dialog
// templates, menus, accelerator tables, help tables and pointers, all as C++
// data, handed to the platform by RegisterProgramResources.
#pragma once

#include "pmvx/win.h"

extern const STRINGRESOURCE aStringTable[];
extern const ULONG cStringTable;

// Hands every resource of the program to the platform; the program's start-up,
// the batch tool and the tests call it once before they create windows.
void RegisterProgramResources(void);

// The registration of each module's own resources, one function per module,
// all called by RegisterProgramResources.
void RegisterFrameDialogs(void);  // resources/dialogs_frame.cpp: the message dialog
void RegisterHelpTables(void);    // resources/help_tables.cpp: help table 3 and its subtables
void RegisterMainMenus(void);     // resources/menus.cpp: menu and accelerators of the main window
void RegisterProgramPictures(void);  // resources/icons.cpp: the program icon and the About item's bitmap
void RegisterExternalToolDialogs(void);  // resources/dialogs_external.cpp: the Deleter and the external tool options
void RegisterPrintDialogs(void);  // resources/dialogs_print.cpp: the print dialog
void RegisterMainDialogs(void);   // resources/dialogs_main.cpp: logo, progress and notice windows
void RegisterAnnotatorDialogs(void);  // resources/dialogs_annotator.cpp: the annotator and its options
void RegisterFileSelDialogs(void);  // resources/dialogs_filesel.cpp: the file selection dialog of New
void RegisterBrowserResources(void);  // resources/dialogs_browser.cpp: the browser's menu, keys and dialogs
void RegisterOptionDialogs(void);  // resources/dialogs_options.cpp: the option dialogs and slide group information

// The sample image of the slide options dialog (resources/sample_image.cpp),
// for the bitmap resources that RegisterProgramPictures hands over.
BITMAPRESOURCE SampleImageResource(void);
