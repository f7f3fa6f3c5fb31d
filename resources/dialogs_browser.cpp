// The browser's resources: its menu and accelerator table (2000), and the
// two dialogs that belong to it, Browser Tool Options (6000) and the image's
// Get Information (7000).  Menu command items start disabled, the submenus
// enabled; the browser sets the rest.  Dialog positions in dialog units,
// origin at the bottom left.  The browser's icon is with the program's
// pictures (icons.cpp).
#include "pmvx/win.h"
#include "resources/browser_ids.h"
#include "resources/resources.h"

namespace {

// For the commands; submenus carry 0 instead, so they can be opened while their commands are still
// disabled.
#define OFF MIA_DISABLED
#define COUNT(a) (ULONG)(sizeof a / sizeof a[0])

// The first number is the depth: 0 on the menu bar, 1 in its pull-down, 2 under Save as. The order
// of the rows therefore builds the tree, and a moved row can land in another submenu. The text
// after \t is just shown; the key itself works through aBrowserAccel, so change both together.
const MENUITEMDEF aBrowserMenu[] = {
    {0, MI_BR_FILE_MENU, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_BR_SAVEAS_MENU, "Save ~as", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {2, MI_BR_SAVE_OS2_11_OPT, "OS/2 PM ~1.1 bitmap file (uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_BR_SAVE_OS2_20_OPT, "OS/2 PM 2.0 bitmap file (~uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_BR_SAVE_OS2_20C_OPT, "OS/2 PM 2.0 bitmap file (~compressed)...", MIS_TEXT, OFF, 0},
    {2, MI_BR_SAVE_WIN30_OPT, "Windows ~3.0 bitmap file (uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_BR_SAVE_WIN30C_OPT, "Windows 3.~0 bitmap file (compressed)...", MIS_TEXT, OFF, 0},
    {1, MI_BR_PRINT_OPT, "~Print\tCtrl+P", MIS_TEXT, OFF, 0},
    {1, MI_BR_GETINFO_OPT, "~Get information...\tCtrl+I", MIS_TEXT, OFF, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, MI_BR_EXIT_OPT, "~Exit\tF3", MIS_TEXT, OFF, 0},

    {0, MI_BR_EDIT_MENU, "~Edit", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_BR_COPY_OPT, "~Copy to clipboard\tCtrl+Ins", MIS_TEXT, OFF, 0},
    {1, MI_BR_NEGATIVE_OPT, "~Negative", MIS_TEXT, OFF, 0},

    {0, MI_BR_VIEW_MENU, "~View", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_BR_ZOOMOUT4_OPT, "~Zoom out 4X", MIS_TEXT, OFF, 0},
    {1, MI_BR_ZOOMOUT2_OPT, "Zoom ~out 2X", MIS_TEXT, OFF, 0},
    {1, MI_BR_NORMAL_OPT, "View ~normal", MIS_TEXT, OFF, 0},
    {1, MI_BR_ZOOMIN2_OPT, "Zoom in ~2X", MIS_TEXT, OFF, 0},
    {1, MI_BR_ZOOMIN4_OPT, "Zoom in ~4X", MIS_TEXT, OFF, 0},
    {1, MI_BR_ZOOMIN8_OPT, "Zoom in ~8X", MIS_TEXT, OFF, 0},
    {1, MI_BR_ZOOMIN16_OPT, "Zoom in ~16X", MIS_TEXT, OFF, 0},
};

// Letters are matched by character, so each has a row for both cases and works with Shift or Caps
// Lock too. Insert and F3 are virtual keys and need one row. The commands are the menu items' own
// ids, so a key and its menu item arrive as the same command.
const ACCEL aBrowserAccel[] = {
    {AF_CHAR | AF_CONTROL, (USHORT)'P', MI_BR_PRINT_OPT},
    {AF_CHAR | AF_CONTROL, (USHORT)'p', MI_BR_PRINT_OPT},
    {AF_CHAR | AF_CONTROL, (USHORT)'I', MI_BR_GETINFO_OPT},
    {AF_CHAR | AF_CONTROL, (USHORT)'i', MI_BR_GETINFO_OPT},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, MI_BR_COPY_OPT},
    {AF_VIRTUALKEY, VK_F3, MI_BR_EXIT_OPT},
};

// The menu and the accelerator table share one id, the browser's frame id, by which both are
// found.
const MENURESOURCE aMenus[] = {{ID_BROWSER_RESOURCES, aBrowserMenu, COUNT(aBrowserMenu)}};
const ACCELRESOURCE aAccels[] = {{ID_BROWSER_RESOURCES, aBrowserAccel, COUNT(aBrowserAccel)}};

// WS_GROUP starts a new group. In the options dialog Cancel and Help leave it out and so belong to
// the group that OK starts, within which the arrow keys move.
#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
#define LABEL (WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER)
// The same style as LABEL at present; the separate name lets the values' look change without
// touching the labels.
#define VALUE (WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER)
#define GROUP (WS_VISIBLE | SS_GROUPBOX)
#define DIALOG_FRAME (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)
// For the static items that are not looked up by id. Several items share it, so it cannot identify
// one; text that is to be filled in needs an id of its own.
#define NO_ID 0xFFFF

// The buttons step by 56, a width of 50 and a gap of 6, and end at 168 within the dialog's 200.
const DLGITEMDEF aBrowserOptionsItems[] = {
    {WC_BUTTON, IDC_BROWSER_PALETTE, "Enable palette management", ITEM_STYLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 34,
     150, 10, nullptr},
    {WC_BUTTON, DID_OK, "~OK", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 14, nullptr},
    {WC_BUTTON, DID_CANCEL, "~Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 62, 6, 50, 14, nullptr},
    {WC_BUTTON, 3, "~Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 118, 6, 50, 14, nullptr},
};

// Labels at the left, the values the dialog fills in at the right.
const DLGITEMDEF aImageInfoItems[] = {
    {WC_STATIC, NO_ID, "Image", GROUP, 6, 112, 288, 76, nullptr},
    {WC_STATIC, NO_ID, "Width (in pixels)", LABEL, 12, 166, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_WIDTH, "", VALUE, 166, 166, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Height (in pixels)", LABEL, 12, 154, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_HEIGHT, "", VALUE, 166, 154, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Number of colors per pixel", LABEL, 12, 142, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_COLORS, "", VALUE, 166, 142, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Number of color bits per pixel", LABEL, 12, 130, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_BITCOUNT, "", VALUE, 166, 130, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Number of color bit planes", LABEL, 12, 118, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_PLANES, "", VALUE, 166, 118, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Image File", GROUP, 6, 26, 288, 82, nullptr},
    {WC_STATIC, NO_ID, "Name", LABEL, 12, 86, 50, 8, nullptr},
    {WC_STATIC, IDT_INFO_NAME, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 66, 66, 222, 28, nullptr},
    {WC_STATIC, NO_ID, "Type", LABEL, 12, 56, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_TYPE, "", VALUE, 166, 56, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Size (in bytes)", LABEL, 12, 44, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_SIZE, "", VALUE, 166, 44, 120, 8, nullptr},
    {WC_STATIC, NO_ID, "Date and time", LABEL, 12, 32, 150, 8, nullptr},
    {WC_STATIC, IDT_INFO_DATE, "", VALUE, 166, 32, 120, 8, nullptr},
    {WC_BUTTON, DID_OK, "~OK", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 125, 6, 50, 14, nullptr},
};

// Must stay below the item arrays, as COUNT needs their full size. The Get Information height of
// 196 leaves 8 units above the Image box, which ends at 112 + 76 = 188; a further row of 12 units
// would need the boxes and this height to grow with it.
const DLGTEMPLATEDEF aBrowserDialogs[] = {
    {IDD_BROWSER_OPTIONS, "Browser Tool Options", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 200, 60, aBrowserOptionsItems,
     COUNT(aBrowserOptionsItems)},
    {IDD_IMAGE_INFO, "Get Information", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 300, 196, aImageInfoItems,
     COUNT(aImageInfoItems)},
};

}  // namespace

// Hands over whole tables with their counts, so a row added to a table above needs no change here.
// The tables are static and their pointers stay valid while the program runs.
void RegisterBrowserResources(void) {
  WinSetMenuResources(aMenus, COUNT(aMenus));
  WinSetAcceleratorResources(aAccels, COUNT(aAccels));
  WinSetDialogResources(aBrowserDialogs, COUNT(aBrowserDialogs));
}
