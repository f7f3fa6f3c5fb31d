// Dialog templates of the annotator: the Annotator dialog (6400) with the
// file's path and a multi-line entry field for its annotation, and the
// Annotator Tool Options dialog (6100) with the attribute name.  Positions in
// dialog units, origin at the bottom left.
#include "pmvx/gpi.h"
#include "resources/annotator_ids.h"
#include "resources/resources.h"

namespace {

#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
#define BUTTON_STYLE (ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON)
#define DIALOG_FRAME (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)
// Works on arrays alone; for a pointer it would divide the pointer's size instead.
#define COUNT(a) (sizeof a / sizeof a[0])

// MLS_IGNORETAB leaves the Tab key to the dialog, so the keyboard can get from the text to the
// buttons. The field spans 26 to 128 in height, between the buttons, which end at 18, and the path
// at 132.
const DLGITEMDEF aAnnotatorItems[] = {
    {WC_STATIC, IDT_ANNOTATOR_FILE, "", ITEM_STYLE | SS_TEXT | DT_LEFT | DT_VCENTER, 6, 132, 288, 8, nullptr},
    {WC_MLE, IDM_ANNOTATOR_TEXT, "",
     ITEM_STYLE | WS_TABSTOP | MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL | MLS_IGNORETAB, 6, 26, 288, 102, nullptr},
    {WC_BUTTON, DID_OK, "~OK", BUTTON_STYLE | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "~Cancel", BUTTON_STYLE, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_ANNOTATOR_HELP, "Help", BUTTON_STYLE | BS_HELP | BS_NOPOINTERFOCUS, 118, 6, 50, 12, nullptr},
};

// The buttons step by 56, their width of 50 and a gap of 6, so the fourth ends at 224 within the
// width of 240. BS_NOPOINTERFOCUS keeps the focus in the entry field when Help is clicked.
const DLGITEMDEF aAnnotatorOptionsItems[] = {
    {WC_STATIC, IDT_ANNOTATOR_EANAME_LABEL, "Extended attribute name", ITEM_STYLE | SS_TEXT | DT_LEFT | DT_VCENTER,
     6, 42, 228, 8, nullptr},
    {WC_ENTRYFIELD, IDE_ANNOTATOR_EANAME, "", ITEM_STYLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 8, 28, 224, 8,
     nullptr},
    {WC_BUTTON, DID_OK, "~OK", BUTTON_STYLE | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "~Cancel", BUTTON_STYLE, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_ANNOTATOR_DEFAULT, "~Default", BUTTON_STYLE, 118, 6, 50, 12, nullptr},
    {WC_BUTTON, IDB_ANNOTATOR_OPTIONS_HELP, "Help", BUTTON_STYLE | BS_HELP | BS_NOPOINTERFOCUS, 174, 6, 50, 12,
     nullptr},
};

// Must stay below the item arrays, whose lengths COUNT takes here.
const DLGTEMPLATEDEF aAnnotatorDialogs[] = {
    {IDD_ANNOTATOR, "Annotator", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 300, 146, aAnnotatorItems, COUNT(aAnnotatorItems)},
    {IDD_ANNOTATOR_OPTIONS, "Annotator Tool Options", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 240, 58,
     aAnnotatorOptionsItems, COUNT(aAnnotatorOptionsItems)},
};

}  // namespace

// The table has static storage, so its pointers hold for the whole run.
void RegisterAnnotatorDialogs(void) { WinSetDialogResources(aAnnotatorDialogs, COUNT(aAnnotatorDialogs)); }
