// Dialog template of the file selection dialog of File > New (4600): the
// list of names to mark, the buttons that fill and mark it, the build's
// option and Process.  Positions in dialog units, origin at the bottom left.
#include "resources/filesel_ids.h"

#include "resources/resources.h"

namespace {

#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
#define BUTTON (ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON)

const DLGITEMDEF aFileSelItems[] = {
    {WC_STATIC, IDT_FILESEL_COUNT, "", ITEM_STYLE | SS_TEXT | DT_LEFT | DT_VCENTER, 6, 158, 156, 12, nullptr},
    {WC_LISTBOX, IDL_FILESEL_FILES, "", ITEM_STYLE | WS_TABSTOP | LS_MULTIPLESEL | LS_HORZSCROLL, 6, 60, 156, 98,
     nullptr},
    {WC_BUTTON, IDB_FILESEL_ADD, "~Add more files...", BUTTON, 168, 142, 126, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_UNMARKALL, "~Unmark all files", BUTTON, 168, 124, 126, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_MARKALL, "~Mark all files", BUTTON, 168, 106, 126, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_COPY, "Co~py marked to clipboard", BUTTON, 168, 88, 126, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_PASTE, "Pa~ste from clipboard", BUTTON, 168, 70, 126, 12, nullptr},
    {WC_STATIC, IDG_FILESEL_OPTIONS, "Processing Options", ITEM_STYLE | SS_GROUPBOX, 6, 24, 288, 30, nullptr},
    {WC_BUTTON, IDC_FILESEL_ICONS, "Create Workplace Shell folder file icons",
     ITEM_STYLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 30, 276, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_PROCESS, "~Process", BUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_CANCEL, "~Cancel", BUTTON, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_FILESEL_HELP, "~Help", BUTTON | BS_HELP, 118, 6, 50, 12, nullptr},
};

const DLGTEMPLATEDEF aFileSelDialogs[] = {
    {IDD_FILESEL, "New", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, 0, 0, 300, 176, aFileSelItems,
     sizeof aFileSelItems / sizeof aFileSelItems[0]},
};

}  // namespace

void RegisterFileSelDialogs(void) {
  WinSetDialogResources(aFileSelDialogs, sizeof aFileSelDialogs / sizeof aFileSelDialogs[0]);
}
