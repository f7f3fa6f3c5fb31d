// Hands the program's resources to the platform.  Each module with resources
// of its own (dialog templates, menus, accelerator tables, help tables) has
// one registration function, called from here; RegisterProgramResources
// runs them all, once, before the first window is made.
#include "resources/resources.h"

void RegisterProgramResources(void) {
  WinSetStringResources(aStringTable, cStringTable);
  RegisterFrameDialogs();
  RegisterHelpTables();
  RegisterMainMenus();
  RegisterMainDialogs();
  RegisterAnnotatorDialogs();
  RegisterExternalToolDialogs();
  RegisterPrintDialogs();
  RegisterBrowserResources();
  RegisterOptionDialogs();
  RegisterProgramPictures();
  RegisterFileSelDialogs();
}
