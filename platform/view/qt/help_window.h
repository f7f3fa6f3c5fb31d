// The Qt view's help window: one window per help instance, showing one page
// of the instance's help library at a time in a text browser, with Back,
// Forward and Index buttons.  A link followed, or Index pressed, is posted
// to the help instance as HM_DISPLAY_HELP or HM_HELP_INDEX, so the help
// manager decides what is shown; Back and Forward go through the pages this
// window has shown.
#pragma once

#include "pmvx/view.h"

namespace pmvx::qt {

// The view table's pfnHelpShow and pfnHelpClose.  Callable from any thread:
// the widget work is queued for the GUI thread.
void help_show(HWND hwndHelp, ULONG idPage);
void help_close(HWND hwndHelp);

}  // namespace pmvx::qt
