// The Qt 6 Widgets view: shows the platform's windows on the desktop.  Only
// the files of this folder include Qt headers; the program reaches the view
// through these two calls and the platform's view table (pmvx/view.h).
//
// The thread that calls PmvxQtInstall becomes the GUI thread: every widget
// lives there, and the message loop of that thread (WinGetMsg) waits in Qt's
// event processing, so one loop serves both.  Other threads' windows are
// shown there too; their input goes to their own queues as posted messages.
#pragma once

#include "pmvx/view.h"

#ifdef __cplusplus
extern "C" {
#endif

// Makes the application object on the calling thread and installs the view.
// Call before any message queue is made.  FALSE when no display can be
// opened (the platform plug-in failed); nothing is installed then.
BOOL PmvxQtInstall(int* pargc, char** argv);

// Ends the view: closes what it still shows, removes it from the platform
// and deletes the application object.  Call on the GUI thread after the
// program destroyed its windows and its queue and joined its work threads.
void PmvxQtShutdown(void);

#ifdef __cplusplus
}
#endif
