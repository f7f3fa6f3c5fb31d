// The print dialog (6300): the default queue's printer, device and driver
// names and colour counts, the dithering choice for printers of one bit per
// pel, and Print, Cancel, Properties and Help.  Positions in dialog units, origin
// at the bottom left.
#include "resources/print_ids.h"
#include "pmvx/gpi.h"
#include "resources/resources.h"

namespace {

#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
// Without WS_GROUP the texts start no keyboard group, unlike the labels of the other dialogs.
#define LABEL (WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER)
#define VALUE (WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER)
// Each radio button is a tab stop, so Tab visits all three. WS_GROUP is left out and added by hand
// to the first one.
#define RADIO (WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON)
#define COUNT(a) (sizeof a / sizeof a[0])

// Ordered dither opens the radio group and Print closes it with the WS_GROUP in ITEM_STYLE;
// Cancel, Properties and Help then stay in Print's group. The radio buttons use the PRINT_DITHER_
// constants directly as window ids, so these have to differ from the other ids here. Values start
// at x 130 and end at 256, level with the group box and the Help button.
const DLGITEMDEF aPrintItems[] = {
    {WC_STATIC, IDT_PRINT_PRINTER_LABEL, "Printer:", LABEL, 8, 146, 96, 8, nullptr},
    {WC_STATIC, IDT_PRINT_PRINTER, "?", VALUE, 130, 146, 126, 8, nullptr},
    {WC_STATIC, IDT_PRINT_DEVICE_LABEL, "Device name:", LABEL, 8, 134, 96, 8, nullptr},
    {WC_STATIC, IDT_PRINT_DEVICE, "?", VALUE, 130, 134, 126, 8, nullptr},
    {WC_STATIC, IDT_PRINT_DRIVER_LABEL, "Driver name:", LABEL, 8, 122, 96, 8, nullptr},
    {WC_STATIC, IDT_PRINT_DRIVER, "?", VALUE, 130, 122, 126, 8, nullptr},
    {WC_STATIC, IDT_PRINT_SIMULATED_LABEL, "Number of simulated colors", LABEL, 8, 106, 120, 8, nullptr},
    {WC_STATIC, IDT_PRINT_SIMULATED, "", VALUE, 130, 106, 126, 8, nullptr},
    {WC_STATIC, IDT_PRINT_PHYSICAL_LABEL, "Number of physical colors", LABEL, 8, 94, 120, 8, nullptr},
    {WC_STATIC, IDT_PRINT_PHYSICAL, "", VALUE, 130, 94, 126, 8, nullptr},
    {WC_STATIC, IDG_PRINT_DITHER, "Dithering", WS_VISIBLE | SS_GROUPBOX, 8, 30, 248, 58, nullptr},
    {WC_BUTTON, PRINT_DITHER_ORDERED, "Ordered dither", RADIO | WS_GROUP, 16, 64, 200, 10, nullptr},
    {WC_BUTTON, PRINT_DITHER_ERROR_DIFFUSION, "Error diffusion", RADIO, 16, 50, 200, 10, nullptr},
    {WC_BUTTON, PRINT_DITHER_THRESHOLD, "Threshholding (50%)", RADIO, 16, 36, 200, 10, nullptr},
    {WC_BUTTON, IDB_PRINT_PRINT, "~Print", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 8, 60, 14,
     nullptr},
    {WC_BUTTON, IDB_PRINT_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 74, 8, 60, 14, nullptr},
    {WC_BUTTON, IDB_PRINT_PROPERTIES, "P~roperties...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 140, 8, 70, 14,
     nullptr},
    {WC_BUTTON, IDB_PRINT_HELP, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 216, 8,
     40, 14, nullptr},
};

// The width is the right edge of 256 plus a margin of 8, the height the top row's 146 + 8 plus 6.
const DLGTEMPLATEDEF aPrintDialogs[] = {
    {IDD_PRINT, "Print", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, 0, 0, 264, 160, aPrintItems,
     COUNT(aPrintItems)},
};

}  // namespace

// Hands over pointers to static tables, which stay valid after the call.
void RegisterPrintDialogs(void) { WinSetDialogResources(aPrintDialogs, COUNT(aPrintDialogs)); }
