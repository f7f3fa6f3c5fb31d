// The main window's menu and accelerator table (resource 1).  Every item
// starts disabled; the main window enables what its state allows.  The texts
// of the four external program items are replaced by the tools' titles when
// the window is first shown.
#include "core/menu_ids.h"
#include "resources/resources.h"

namespace {

// Goes in the attribute column. The four top-level headings and the separators carry 0 instead, so
// the menus can still be opened. Export carries it although it is a submenu, so its heading and
// its five entries each start disabled.
#define OFF MIA_DISABLED

// A flat list that encodes a tree: the first field is the nesting level, and a row belongs to the
// nearest row above it with a lower level. The five level 2 rows thus sit under Export, and "Get
// information" returns to level 1 in File. Moving a row can therefore change its parent. The text
// after \t is only shown; the key itself is bound in aMainAccel, so change both together. MIS_HELP
// items raise a help request rather than a command. The About row has no text and names its bitmap
// in the last field.
const MENUITEMDEF aMainMenu[] = {
    {0, MI_FILE_MENU, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_NEW_OPT, "~New...\tCtrl+N", MIS_TEXT, OFF, 0},
    {1, MI_NEW_CURDIR_OPT, "New from current ~directory\tCtrl+D", MIS_TEXT, OFF, 0},
    {1, MI_OPEN_OPT, "~Open...\tCtrl+O", MIS_TEXT, OFF, 0},
    {1, MI_SAVEAS_OPT, "Save ~as...\tCtrl+A", MIS_TEXT, OFF, 0},
    {1, MI_PRINT_OPT, "~Print...\tCtrl+P", MIS_TEXT, OFF, 0},
    {1, MI_EXPORT_OPT, "~Export", MIS_TEXT | MIS_SUBMENU, OFF, 0},
    {2, MI_EXPORT_OS2_11_OPT, "OS/2 PM ~1.1 bitmap file (uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_EXPORT_OS2_20_OPT, "OS/2 PM 2.0 bitmap file (~uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_EXPORT_OS2_20C_OPT, "OS/2 PM 2.0 bitmap file (~compressed)...", MIS_TEXT, OFF, 0},
    {2, MI_EXPORT_WIN30_OPT, "Windows ~3.0 bitmap file (uncompressed)...", MIS_TEXT, OFF, 0},
    {2, MI_EXPORT_WIN30C_OPT, "Windows 3.~0 bitmap file (compressed)...", MIS_TEXT, OFF, 0},
    {1, MI_GETINFO_OPT, "Get ~information...\tCtrl+I", MIS_TEXT, OFF, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, MI_EXIT_OPT, "E~xit\tF3", MIS_TEXT, OFF, 0},

    {0, MI_OPTIONS_MENU, "~Options", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_PRIORITY_OPT, "Processing ~speed options...", MIS_TEXT, OFF, 0},
    {1, MI_PROGRESS_OPT, "Processing ~progress indicator options...", MIS_TEXT, OFF, 0},
    {1, MI_GROUP_OPT, "Slide ~group options..", MIS_TEXT, OFF, 0},
    {1, MI_SLIDE_OPT, "Slide ~options...", MIS_TEXT, OFF, 0},
    {1, MI_QUALITY_OPT, "Slide image ~quality options...", MIS_TEXT, OFF, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, MI_BROWSER_TOOL_OPT, "~Browser tool options...", MIS_TEXT, OFF, 0},
    {1, MI_ANNOTATOR_TOOL_OPT, "~Annotator tool options...", MIS_TEXT, OFF, 0},
    {1, MI_EXTTOOL1_OPT, "External tool ~1 options...", MIS_TEXT, OFF, 0},
    {1, MI_EXTTOOL2_OPT, "External tool ~2 options...", MIS_TEXT, OFF, 0},
    {1, MI_EXTTOOL3_OPT, "External tool ~3 options...", MIS_TEXT, OFF, 0},
    {1, MI_EXTTOOL4_OPT, "External tool ~4 options...", MIS_TEXT, OFF, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, MI_SAVEOPTIONS_OPT, "Sa~ve current option settings...", MIS_TEXT, OFF, 0},

    {0, MI_TOOLS_MENU, "~Tools", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_BROWSER_OPT, "~Browser\tAlt+B", MIS_TEXT, OFF, 0},
    {1, MI_ANNOTATOR_OPT, "~Annotator\tAlt+A", MIS_TEXT, OFF, 0},
    {1, MI_DELETER_OPT, "~Deleter\tAlt+D", MIS_TEXT, OFF, 0},
    {1, MI_EXTPROG1_OPT, "External program ~1\tAlt+1", MIS_TEXT, OFF, 0},
    {1, MI_EXTPROG2_OPT, "External program ~2\tAlt+2", MIS_TEXT, OFF, 0},
    {1, MI_EXTPROG3_OPT, "External program ~3\tAlt+3", MIS_TEXT, OFF, 0},
    {1, MI_EXTPROG4_OPT, "External program ~4\tAlt+4", MIS_TEXT, OFF, 0},

    {0, MI_HELP_MENU, "~Help", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_USINGHELP_OPT, "~Using help...\tShift+F10", MIS_TEXT, OFF, 0},
    {1, MI_GENERALHELP_OPT, "~General help\tF2", MIS_TEXT | MIS_HELP, OFF, 0},
    {1, MI_KEYSHELP_OPT, "~Keys help\tF9", MIS_TEXT | MIS_HELP, OFF, 0},
    {1, MI_HELPINDEX_OPT, "Help ~index\tF11", MIS_TEXT | MIS_HELP, OFF, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, MI_ABOUT_OPT, nullptr, MIS_BITMAP, OFF, IDB_PROGRAM_INFO},
};

// Makes a whole ACCEL row for a character key; function keys need AF_VIRTUALKEY and are written
// out below.
#define CTRL_KEY(c, cmd) {AF_CHAR | AF_CONTROL, (USHORT)(c), cmd}
// The modifier is part of the match, so a letter may serve twice: 'a' is Save as with Ctrl and the
// annotator with Alt.
#define ALT_KEY(c, cmd) {AF_CHAR | AF_ALT, (USHORT)(c), cmd}

// Rows reuse the ids of aMainMenu, so a key and its menu item raise the same command.
// MI_PALETTEMGR_OPT has no menu row and is reached here by Ctrl+T alone.
const ACCEL aMainAccel[] = {
    CTRL_KEY('n', MI_NEW_OPT),
    CTRL_KEY('d', MI_NEW_CURDIR_OPT),
    CTRL_KEY('o', MI_OPEN_OPT),
    CTRL_KEY('a', MI_SAVEAS_OPT),
    CTRL_KEY('p', MI_PRINT_OPT),
    CTRL_KEY('i', MI_GETINFO_OPT),
    CTRL_KEY('t', MI_PALETTEMGR_OPT),
    {AF_VIRTUALKEY, VK_F3, MI_EXIT_OPT},
    ALT_KEY('b', MI_BROWSER_OPT),
    ALT_KEY('a', MI_ANNOTATOR_OPT),
    ALT_KEY('d', MI_DELETER_OPT),
    ALT_KEY('1', MI_EXTPROG1_OPT),
    ALT_KEY('2', MI_EXTPROG2_OPT),
    ALT_KEY('3', MI_EXTPROG3_OPT),
    ALT_KEY('4', MI_EXTPROG4_OPT),
    {AF_VIRTUALKEY | AF_SHIFT, VK_F10, MI_USINGHELP_OPT},
};

const MENURESOURCE aMenus[] = {
    {ID_MAIN_RESOURCES, aMainMenu, sizeof aMainMenu / sizeof aMainMenu[0]},
};

// Uses the same id as the row in aMenus, since a frame window loads its menu and accelerator table
// by one resource id.
const ACCELRESOURCE aAccels[] = {
    {ID_MAIN_RESOURCES, aMainAccel, sizeof aMainAccel / sizeof aMainAccel[0]},
};

}  // namespace

// Passes pointers to tables with static storage, so they stay valid after the return.
void RegisterMainMenus(void) {
  WinSetMenuResources(aMenus, sizeof aMenus / sizeof aMenus[0]);
  WinSetAcceleratorResources(aAccels, sizeof aAccels / sizeof aAccels[0]);
}
