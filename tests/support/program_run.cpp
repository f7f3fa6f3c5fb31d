#include "support/program_run.h"

#include "core/message_dialog.h"
#include "app/program.h"
#include "pmvx/automation.h"

void EndProgramThread(std::thread& thread, std::atomic<bool>& fDone) {
  if (!thread.joinable()) return;
  PmvxAutoSetDialogPolicy(0, PMVX_AUTO_DEFAULT);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  while (!fDone) {
    PmvxAutoCloseWindow(dsplopts.hwndFrame);
    PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &fDone, 200);
  }
  thread.join();
}
