// Dialog templates around the main window's work: the logo and About box
// (2000), the progress window of a build (3000) and the notices shown while
// a slide group file is read (3200), a file is written (3500) and a print job
// is spooled (3600).  Positions in dialog units, origin at the bottom left.
#include "core/progress.h"
#include "pmvx/gpi.h"
#include "resources/frame_ids.h"
#include "resources/resources.h"

namespace {

#define ITEM_STYLE (WS_VISIBLE | WS_GROUP)
#define CENTRED_TEXT (ITEM_STYLE | SS_TEXT | DT_CENTER | DT_VCENTER)
#define DIALOG_FRAME (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)
#define COUNT(a) (sizeof a / sizeof a[0])

const DLGITEMDEF aLogoItems[] = {
    {WC_STATIC, IDT_LOGO_TITLE, "PM Vexa", CENTRED_TEXT, 10, 110, 310, 40, nullptr},
    {WC_STATIC, IDT_LOGO_VERSION, "Version 1.00  (4/24/95)", CENTRED_TEXT, 10, 80, 310, 10, nullptr},
    {WC_BUTTON, IDB_LOGO_OK, "~OK", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 140, 10, 50, 14, nullptr},
};

const DLGITEMDEF aProgressItems[] = {
    {WC_STATIC, IDT_PROGRESS_COUNT, "", CENTRED_TEXT, 6, 36, 288, 8, nullptr},
    {WC_STATIC, IDT_PROGRESS_FILE, "", CENTRED_TEXT, 6, 24, 288, 8, nullptr},
    {WC_BUTTON, IDB_PROGRESS_STOP, "~Stop", ITEM_STYLE | WS_TABSTOP | BS_PUSHBUTTON, 125, 6, 50, 12,
     nullptr},
};

const DLGITEMDEF aLoadingItems[] = {
    {WC_STATIC, IDT_NOTICE_FIRST, "Now loading from file", CENTRED_TEXT, 6, 18, 288, 8, nullptr},
    {WC_STATIC, IDT_NOTICE_SECOND, "", CENTRED_TEXT, 6, 6, 288, 8, nullptr},
};

const DLGITEMDEF aWritingItems[] = {
    {WC_STATIC, IDT_NOTICE_FIRST, "Now writing to file", CENTRED_TEXT, 6, 18, 288, 8, nullptr},
    {WC_STATIC, IDT_NOTICE_SECOND, "", CENTRED_TEXT, 6, 6, 288, 8, nullptr},
};

const DLGITEMDEF aSpoolingItems[] = {
    {WC_STATIC, IDT_NOTICE_FIRST, "Spooling to printer", CENTRED_TEXT, 6, 18, 288, 8, nullptr},
    {WC_STATIC, IDT_NOTICE_SECOND, "", CENTRED_TEXT, 6, 6, 288, 8, nullptr},
};

const DLGTEMPLATEDEF aMainDialogs[] = {
    {IDD_LOGO, "PM Vexa", DIALOG_FRAME, FS_DLGBORDER, 0, 0, 330, 190, aLogoItems, COUNT(aLogoItems)},
    {IDD_PROGRESS, "PM Vexa", DIALOG_FRAME, FS_DLGBORDER | WS_VISIBLE, 0, 0, 300, 50, aProgressItems,
     COUNT(aProgressItems)},
    {IDD_NOTICE_LOADING, "PM Vexa", DIALOG_FRAME, FS_DLGBORDER | WS_VISIBLE, 0, 0, 300, 32, aLoadingItems,
     COUNT(aLoadingItems)},
    {IDD_NOTICE_WRITING, "PM Vexa", DIALOG_FRAME, FS_DLGBORDER | WS_VISIBLE, 0, 0, 300, 32, aWritingItems,
     COUNT(aWritingItems)},
    {IDD_NOTICE_SPOOLING, "PM Vexa", DIALOG_FRAME, FS_DLGBORDER | WS_VISIBLE, 0, 0, 300, 32, aSpoolingItems,
     COUNT(aSpoolingItems)},
};

}  // namespace

void RegisterMainDialogs(void) {
  WinSetDialogResources(aMainDialogs, COUNT(aMainDialogs));
}
