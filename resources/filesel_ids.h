// Ids shared by the template of the file selection dialog of File > New
// (4600) here and its procedure in app/newdialog.cpp.
#pragma once

#define IDD_FILESEL 4600
#define IDT_FILESEL_COUNT 20
#define IDL_FILESEL_FILES 10
#define IDB_FILESEL_ADD 30
#define IDB_FILESEL_UNMARKALL 40
#define IDB_FILESEL_MARKALL 50
#define IDB_FILESEL_COPY 60
#define IDB_FILESEL_PASTE 70
#define IDC_FILESEL_ICONS 80
#define IDG_FILESEL_OPTIONS 90
#define IDB_FILESEL_PROCESS 1
#define IDB_FILESEL_CANCEL 2
#define IDB_FILESEL_HELP 91
