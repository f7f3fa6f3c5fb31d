// Dialog templates of the Deleter (6500) and of the external tool options
// (6200).  Positions in dialog units, origin at the bottom left.
#include "pmvx/gpi.h"
#include "resources/external_tool_ids.h"
#include "resources/resources.h"

namespace {

// WS_GROUP opens a group that runs until the next item carrying it, and the arrow keys move within
// a group. An item without it joins the one before.
#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
#define LABEL (ITEM_STYLE | SS_TEXT | DT_LEFT | DT_VCENTER)
#define FIELD (WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL)
#define BUTTON (WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON)
#define DIALOG_FRAME (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)
#define COUNT(a) (sizeof a / sizeof a[0])

// Yes and No have ids 1 and 2, the values of DID_OK and DID_CANCEL, so Esc counts as No.
// BS_DEFAULT is on No, not on Yes.
const DLGITEMDEF aDeleterItems[] = {
    {WC_STATIC, IDT_DELETER_QUESTION, "Delete the following image file?", ITEM_STYLE | SS_TEXT | DT_CENTER | DT_VCENTER,
     6, 44, 288, 8, nullptr},
    {WC_STATIC, IDT_DELETER_FILE, "", ITEM_STYLE | SS_TEXT | DT_CENTER | DT_TOP | DT_WORDBREAK, 6, 24, 288, 16,
     nullptr},
    {WC_BUTTON, IDB_DELETER_YES, "~Yes", ITEM_STYLE | BUTTON, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_DELETER_NO, "~No", BUTTON | BS_DEFAULT, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, DID_HELP_PB, "~Help", BUTTON | BS_HELP, 118, 6, 50, 12, nullptr},
};

// Label and field pairs repeat every 24 units: labels at 80, 56 and 32, each field 10 below its
// label. The array order is also the Tab order.
const DLGITEMDEF aToolOptionsItems[] = {
    {WC_STATIC, IDT_TOOL_TITLE_LABEL, "Menu item title", LABEL, 6, 80, 288, 8, nullptr},
    {WC_ENTRYFIELD, IDE_TOOL_TITLE, "", FIELD | WS_GROUP, 8, 70, 284, 8, nullptr},
    {WC_STATIC, IDT_TOOL_PROGRAM_LABEL, "Program name", LABEL, 6, 56, 288, 8, nullptr},
    {WC_ENTRYFIELD, IDE_TOOL_PROGRAM, "", FIELD | WS_GROUP, 8, 46, 284, 8, nullptr},
    {WC_STATIC, IDT_TOOL_PARMS_LABEL, "Program parameters", LABEL, 6, 32, 288, 8, nullptr},
    {WC_ENTRYFIELD, IDE_TOOL_PARMS, "", FIELD | WS_GROUP, 8, 22, 284, 8, nullptr},
    {WC_BUTTON, DID_OK, "~OK", ITEM_STYLE | BUTTON | BS_DEFAULT, 6, 4, 50, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "~Cancel", BUTTON, 62, 4, 50, 12, nullptr},
    {WC_BUTTON, DID_HELP_PB, "~Help", BUTTON | BS_HELP, 118, 4, 50, 12, nullptr},
};

// Each height is the top of the highest item plus a margin of 6: 44 + 8 + 6 = 58 and 80 + 8 + 6 =
// 94.
const DLGTEMPLATEDEF aExternalDialogs[] = {
    {IDD_DELETER, "Deleter", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 300, 58, aDeleterItems, COUNT(aDeleterItems)},
    {IDD_EXTERNAL_TOOL_OPTIONS, "External Tool Options", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 300, 94,
     aToolOptionsItems, COUNT(aToolOptionsItems)},
};

}  // namespace

// The templates and their item arrays have static storage, so the pointers handed over stay valid
// for the whole run.
void RegisterExternalToolDialogs(void) {
  WinSetDialogResources(aExternalDialogs, COUNT(aExternalDialogs));
}
