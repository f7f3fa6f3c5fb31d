// pmvx, the program on the desktop: the Qt view shows the windows, then the
// program runs its entry.  Qt is given no arguments of its own: every word of
// the command line is the program's (a switch word or the argument).
#include <cstdio>

#include "app/program.h"
#include "pmvx/win.h"
#include "platform/view/qt/qtview.h"

int main(int argc, char** argv) {
  // --help and --version need no display.
  int rcInfo = AnswerProgramInfo(argc, argv);
  if (rcInfo >= 0) return rcInfo;
  int argcQt = 1;
  char* argvQt[] = {argv[0], nullptr};
  if (!PmvxQtInstall(&argcQt, argvQt)) {
    fprintf(stderr, "pmvx: no display to show the windows on (DISPLAY or WAYLAND_DISPLAY is not set).\n");
    return 1;
  }
  // Told to terminate, the program ends as its close does, without asking.
  PmvxEndSessionOnSignals();
  int rc = ProgramMain(argc, argv);
  PmvxQtShutdown();
  return rc;
}
