// Dialog templates of the main window's options: the three choice dialogs
// (4900, 5000, 5600), laid out from their rows of choices; the slide group
// options (4800) with the width slider; the slide options (5500) with the
// sample area; and the slide group information (4500).  Positions in dialog
// units, origin at the bottom left.
#include <vector>

#include "pmvx/gpi.h"
#include "resources/options_ids.h"
#include "resources/resources.h"

namespace {

#define COUNT(a) (ULONG)(sizeof a / sizeof a[0])
#define ITEM (WS_VISIBLE)
// Has no WS_GROUP, so a group box does not start a keyboard group; the first control inside it has
// to.
#define GROUPBOX (WS_VISIBLE | SS_GROUPBOX | DT_LEFT | DT_TOP)
#define LABEL (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER)
#define VALUE (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_RIGHT | DT_VCENTER)
// Only the first radio button of a set takes this style. Its WS_GROUP starts the set in which the
// automatic buttons switch each other off, and the next item with WS_GROUP ends it.
#define RADIO_FIRST (WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON)
#define RADIO (WS_VISIBLE | BS_AUTORADIOBUTTON)
#define CHECK (WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX)
#define PUSH (WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON)
#define DIALOG_FRAME (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)

// The three buttons share one row at y 6 and differ only in x. A step of 56 is the width of 50 and
// a gap of 6, hence 6, 62 and 118.
#define OK_BUTTON(x) {WC_BUTTON, DID_OK, "~OK", PUSH | BS_DEFAULT, x, 6, 50, 12, nullptr}
#define CANCEL_BUTTON(x) {WC_BUTTON, DID_CANCEL, "~Cancel", PUSH, x, 6, 50, 12, nullptr}
// BS_NOPOINTERFOCUS keeps the focus on the current control when Help is clicked.
#define HELP_BUTTON(x) {WC_BUTTON, IDB_OPT_HELP, "~Help", PUSH | BS_HELP | BS_NOPOINTERFOCUS, x, 6, 50, 12, nullptr}

// --- the choice dialogs ------------------------------------------------------------------

const OPTCHOICE aPriorityChoices[] = {
    {10, "Idle-time priority"},
    {20, "Regular priority"},
};
// The ids become the window ids of the radio buttons. They need not be consecutive, but have to
// differ from each other, from the buttons' ids and from the dialog's check box, if it has one.
const OPTCHOICE aProgressChoices[] = {
    {20, "Display outside main window"},
    {30, "Do not display progress indicator"},
};
const OPTCHOICE aQualityChoices[] = {
    {10, "Lower quality / faster processing"},
    {20, "Higher quality / slower processing"},
    {30, "Fastest (reduced-size decoding)"},
};

// An idCheck of 0 means no check box, and the null text beside it is then not used. The same rows
// serve the layout and QueryChoiceDialog, so a choice added to an array above reaches both.
const CHOICEDLGDEF aChoiceDialogs[] = {
    {IDD_PRIORITY_OPTIONS, "Processing Speed Options", "Work Thread Priority", aPriorityChoices,
     COUNT(aPriorityChoices), IDC_PARALLEL_DECODING, "Decode files in parallel"},
    {IDD_PROGRESS_OPTIONS, "Processing Progress Indicator Options", "Progress Indicator", aProgressChoices,
     COUNT(aProgressChoices), 0, nullptr},
    {IDD_QUALITY_OPTIONS, "Slide Image Quality Options", "Thumbnail Image Quality", aQualityChoices,
     COUNT(aQualityChoices), 0, nullptr},
};

// Wide enough for the longest title, "Processing Progress Indicator Options".
#define CHOICE_DLG_CX 240
// A row is a button of 10 units and a gap of 2.
#define CHOICE_ROW_CY 12
// The buttons end at 6 + 12 = 18, so this leaves a gap of 6 above them.
#define CHOICE_GROUP_Y 24

// A choice dialog: its choices top down in a group box above its check box,
// if any, and the buttons.
void register_choice_dialog(const CHOICEDLGDEF& def) {
  // The 16 extra units hold the box title and the space below the last choice. Two choices give 2
  // * 12 + 16 = 40, three give 52.
  const SHORT cyGroup = (SHORT)(def.cChoices * CHOICE_ROW_CY + 16);
  // A check box pushes the group box up by 16, from 24 to 40, and takes the room below it.
  const SHORT yGroup = (SHORT)(CHOICE_GROUP_Y + (def.idCheck ? CHOICE_ROW_CY + 4 : 0));
  std::vector<DLGITEMDEF> items;
  items.push_back({WC_STATIC, 0, def.pszGroup, GROUPBOX, 6, yGroup, CHOICE_DLG_CX - 12, cyGroup, nullptr});
  for (ULONG i = 0; i < def.cChoices; i++) {
    // The first choice is the highest, since y grows upwards. With two choices and a check box the
    // rows lie at 40 + 40 - 20 = 60 and at 48. The last row ends up 8 above the bottom of the box,
    // whatever the number of choices.
    SHORT y = (SHORT)(yGroup + cyGroup - 20 - (SHORT)i * CHOICE_ROW_CY);
    items.push_back({WC_BUTTON, def.pChoices[i].id, def.pChoices[i].pszText, (ULONG)(i == 0 ? RADIO_FIRST : RADIO), 14, y,
                     CHOICE_DLG_CX - 28, 10, nullptr});
  }
  // The check box comes after the radio buttons because its WS_GROUP closes their group; without
  // one, the OK button does so.
  if (def.idCheck)
    items.push_back({WC_BUTTON, def.idCheck, def.pszCheck, CHECK, 14, CHOICE_GROUP_Y, CHOICE_DLG_CX - 28, 10, nullptr});
  items.push_back(OK_BUTTON(6));
  items.push_back(CANCEL_BUTTON(62));
  items.push_back(HELP_BUTTON(118));
  // The item pointer is taken after the last push_back, which could have moved the array. Both d
  // and items end with this function, so the call below must be finished with them when it
  // returns. The height adds a margin of 6: 40 + 40 + 6 = 86 with two choices and a check box, 24
  // + 52 + 6 = 82 with three choices and none.
  DLGTEMPLATEDEF d = {def.idDialog, def.pszTitle, DIALOG_FRAME, FS_DLGBORDER, 0, 0, CHOICE_DLG_CX,
                      (SHORT)(yGroup + cyGroup + 6), items.data(), (ULONG)items.size()};
  WinSetDialogResources(&d, 1);
}

// --- 4800: slide group options ---------------------------------------------------------------

SLDCDATA sldWidth = {sizeof(SLDCDATA), GROUP_WIDTH_POSITIONS, 0, 0, 0};

// The three sort keys form one radio group, which the ascending check box ends through its own
// WS_GROUP; moving an item between them would split the set. The slider gets its scale from
// sldWidth, whose address is stored here, so that structure has to keep static storage.
const DLGITEMDEF aGroupItems[] = {
    {WC_STATIC, 0, "Slide Order", GROUPBOX, 6, 100, 308, 76, nullptr},
    {WC_STATIC, 0, "Sort Key", GROUPBOX, 12, 106, 180, 56, nullptr},
    {WC_BUTTON, IDR_SORT_PATH_NAME, "Sort slides by image file path and name", RADIO_FIRST, 18, 138, 170, 10,
     nullptr},
    {WC_BUTTON, IDR_SORT_NAME, "Sort slides by image file name only", RADIO, 18, 126, 170, 10, nullptr},
    {WC_BUTTON, IDR_SORT_EXTENSION, "Sort slides by image file extension only", RADIO, 18, 114, 170, 10, nullptr},
    {WC_BUTTON, IDC_SORT_ASCENDING, "Sort in ascending order", CHECK, 200, 138, 110, 10, nullptr},
    {WC_BUTTON, IDC_SORT_CASE, "Case sensitive sort", CHECK, 200, 126, 110, 10, nullptr},
    {WC_STATIC, 0, "Maximum Slide Group Width (In Pixels)", GROUPBOX, 6, 24, 308, 72, nullptr},
    {WC_SLIDER, IDL_GROUP_WIDTH, "",
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SLS_HORIZONTAL | SLS_CENTER | SLS_SNAPTOINCREMENT | SLS_PRIMARYSCALE1, 12,
     30, 256, 54, &sldWidth},
    {WC_STATIC, IDT_GROUP_WIDTH, "", VALUE, 272, 58, 36, 10, nullptr},
    OK_BUTTON(6),
    CANCEL_BUTTON(62),
    HELP_BUTTON(118),
};

// --- 5500: slide options ---------------------------------------------------------------------

const DLGITEMDEF aSlideItems[] = {
    {WC_STATIC, 0, "Thumbnail Image Scaling", GROUPBOX, 6, 166, 206, 40, nullptr},
    {WC_BUTTON, IDC_KEEP_ASPECT, "Preserve image aspect ratio", CHECK, 12, 186, 190, 10, nullptr},
    {WC_STATIC, 0, "Thumbnail image size (in pixels)", LABEL, 12, 172, 130, 10, nullptr},
    {WC_SPINBUTTON, IDN_BOX_SIZE, "",
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_FASTSPIN, 148, 171,
     56, 12, nullptr},
    {WC_STATIC, 0, "Label Information", GROUPBOX, 6, 96, 206, 66, nullptr},
    {WC_BUTTON, 30, "File number", CHECK, 12, 142, 92, 10, nullptr},
    {WC_BUTTON, 35, "File path", CHECK, 12, 130, 92, 10, nullptr},
    {WC_BUTTON, 40, "File name", CHECK, 12, 118, 92, 10, nullptr},
    {WC_BUTTON, 45, "Image dimensions", CHECK, 12, 106, 92, 10, nullptr},
    {WC_BUTTON, 50, "File type", CHECK, 108, 142, 100, 10, nullptr},
    {WC_BUTTON, 55, "File size (in bytes)", CHECK, 108, 130, 100, 10, nullptr},
    {WC_BUTTON, 60, "File time and date", CHECK, 108, 118, 100, 10, nullptr},
    {WC_BUTTON, 65, "File annotation", CHECK, 108, 106, 100, 10, nullptr},
    {WC_STATIC, 0, "Label text font", LABEL, 12, 76, 90, 10, nullptr},
    {WC_BUTTON, IDB_SELECT_FONT, "~Select...", PUSH, 108, 74, 60, 14, nullptr},
    {WC_STATIC, 0, "Label color", LABEL, 12, 56, 90, 10, nullptr},
    {WC_COMBOBOX, IDL_LABEL_COLOR, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST, 108, 54, 96, 12,
     nullptr},
    {WC_STATIC, 0, "Sample", GROUPBOX, 218, 24, 116, 182, nullptr},
    {SAMPLE_AREA_CLASS, IDW_SAMPLE, "", WS_VISIBLE, 226, 70, SAMPLE_AREA_CX, SAMPLE_AREA_CY, nullptr},
    {WC_BUTTON, IDB_PREVIEW, "~Preview", PUSH, 251, 40, 50, 14, nullptr},
    OK_BUTTON(6),
    CANCEL_BUTTON(62),
    HELP_BUTTON(118),
};

// --- 4500: slide group information --------------------------------------------------------------

#define INFO_ROW(id, y, text)                                                \
  {WC_STATIC, 0, text, LABEL, 12, y, 150, 10, nullptr}, {                    \
    WC_STATIC, id, "0", VALUE, 164, y, 82, 10, nullptr                      \
  }

// INFO_ROW expands to two items, a label and its value at the same y, and COUNT counts both. The
// palette row is written out because INFO_ROW fixes the starting text as "0". The lone OK button
// is centred: (258 - 50) / 2 = 104.
const DLGITEMDEF aInfoItems[] = {
    {WC_STATIC, 0, "Slide Group", GROUPBOX, 6, 86, 246, 72, nullptr},
    INFO_ROW(IDT_INFO_SLIDES, 136, "Number of slides"),
    INFO_ROW(IDT_INFO_GROUP_CX, 126, "Width (in pixels)"),
    INFO_ROW(IDT_INFO_GROUP_CY, 116, "Height (in pixels)"),
    INFO_ROW(IDT_INFO_GROUP_COLORS, 106, "Number of colors per pixel"),
    INFO_ROW(IDT_INFO_GROUP_BYTES, 96, "Uncompressed image size (in bytes)"),
    {WC_STATIC, 0, "Display Device", GROUPBOX, 6, 24, 246, 60, nullptr},
    INFO_ROW(IDT_INFO_DISPLAY_CX, 62, "Width (in pixels)"),
    INFO_ROW(IDT_INFO_DISPLAY_CY, 52, "Height (in pixels)"),
    INFO_ROW(IDT_INFO_DISPLAY_COLORS, 42, "Number of colors per pixel"),
    {WC_STATIC, 0, "Palette management available?", LABEL, 12, 32, 150, 10, nullptr},
    {WC_STATIC, IDT_INFO_PALETTE_MGR, "", VALUE, 164, 32, 82, 10, nullptr},
    OK_BUTTON(104),
};

// Only the fixed layouts are listed; the choice dialogs get their templates from
// register_choice_dialog. Sizes follow from the outer group boxes plus 6, for example 100 + 76 + 6
// = 182, and have to be changed along with them.
const DLGTEMPLATEDEF aOptionDialogs[] = {
    {IDD_GROUP_OPTIONS, "Slide Group Options", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 320, 182, aGroupItems,
     COUNT(aGroupItems)},
    {IDD_SLIDE_OPTIONS, "Slide Options", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 340, 212, aSlideItems,
     COUNT(aSlideItems)},
    {IDD_GROUP_INFO, "Get Information", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 258, 164, aInfoItems, COUNT(aInfoItems)},
};

}  // namespace

// Searches the table by dialog id. The result points into static storage, so it stays valid and is
// not to be freed; an id that is not in the table gives null, which the caller has to check.
const CHOICEDLGDEF* QueryChoiceDialog(ULONG idDialog) {
  // Iterating by reference matters: the address returned is that of the table's entry, not of a
  // loop copy.
  for (const CHOICEDLGDEF& d : aChoiceDialogs)
    if (d.idDialog == idDialog) return &d;
  return nullptr;
}

// Calls WinSetDialogResources once for each choice dialog and once more for the fixed table, so it
// relies on later calls adding to the earlier ones.
void RegisterOptionDialogs(void) {
  for (const CHOICEDLGDEF& d : aChoiceDialogs) register_choice_dialog(d);
  WinSetDialogResources(aOptionDialogs, COUNT(aOptionDialogs));
}
