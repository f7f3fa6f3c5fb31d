// The Qt view's help window: one window per help instance, showing one page
// of the instance's help library at a time in a text browser, with Back,
// Forward and Index buttons.  A link followed, or Index pressed, is posted
// to the help instance as HM_DISPLAY_HELP or HM_HELP_INDEX, so the help
// manager decides what is shown; Back and Forward go through the pages this
// window has shown.
#pragma once

#include "pmvx/view.h"

class QDialog;
class QWidget;

namespace pmvx::qt {

// F1 on a highlighted item of a menu bar or one of its menus asks for the
// item's help (PmvxHelpForMenuItem).  The menu widget is watched for the key;
// each of its actions carries its item id in the property kHelpItemProperty.
// hwndMenu is the platform's menu window (any menu of the frame will do).
constexpr const char* kHelpItemProperty = "pmvxMenuItem";
void watch_help_key(QWidget* menu, HWND hwndMenu);

// Gives a standard dialog the view shows for a platform dialog (the file
// dialog) a Help button and the F1 key; both ask for the dialog's help as its
// Help push button does (WM_HELP to hwndDlg).
void add_dialog_help(QDialog* dialog, HWND hwndDlg);

// The view table's pfnHelpShow and pfnHelpClose.  Callable from any thread:
// the widget work is queued for the GUI thread.
void help_show(HWND hwndHelp, ULONG idPage);
void help_close(HWND hwndHelp);

}  // namespace pmvx::qt
