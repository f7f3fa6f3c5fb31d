// Dialog templates of the application frame: the message dialog (4700).
// Positions in dialog units, origin at the bottom left.
#include "pmvx/gpi.h"
#include "resources/resources.h"

namespace {

#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)

// The ids are plain numbers here, so code that addresses an item has to use the same ones. Stop
// lacks WS_GROUP and so shares OK's group.
const DLGITEMDEF aMessageDlgItems[] = {
    {WC_STATIC, 10, "", ITEM_STYLE | SS_TEXT | DT_CENTER | DT_VCENTER, 6, 44, 288, 8, nullptr},
    {WC_STATIC, 20, "", ITEM_STYLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 6, 24, 288, 16, nullptr},
    {WC_STATIC, 30, "", ITEM_STYLE | SS_TEXT | DT_CENTER | DT_VCENTER, 278, 6, 16, 8, nullptr},
    {WC_BUTTON, 1, "~OK", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, 2, "~Stop", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
};

// The height is the top item's 44 + 8 plus a margin of 6; a taller text needs both changed.
const DLGTEMPLATEDEF aFrameDialogs[] = {
    {4700, "PM Vexa", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, 0, 0, 300, 58, aMessageDlgItems,
     sizeof aMessageDlgItems / sizeof aMessageDlgItems[0]},
};

}  // namespace

// Passes a table with static storage, whose item pointers outlive the call.
void RegisterFrameDialogs(void) {
  WinSetDialogResources(aFrameDialogs, sizeof aFrameDialogs / sizeof aFrameDialogs[0]);
}
