// The browser's Print command.  Printing (the print dialog, its printer data
// and the spooling notice) is not part of the program yet; until it is, the
// command says so.
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "browser/browser.h"

VOID BrowserPrint(HWND hwnd, PSTATVAR pstatvar) {
  ShowMessage(hwnd, pstatvar->hwndFrame, IDS_PRINT_CAPTION, IDS_PRINT_NOT_AVAILABLE, MB_OK);
}
