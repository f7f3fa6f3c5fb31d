/*
 * Runs ProgramMain on a second thread and ends it again from the test's side. Start ends an
 * earlier run, resets the shared dsplopts and waits for the worker; fDone tells End when
 * ProgramMain has returned.
 */
#include "support/program_run.h"

#include <cstdlib>

#include "core/message_dialog.h"
#include "app/program.h"
#include "core/state.h"
#include "pmvx/automation.h"

void EndProgramThread(std::thread& thread, std::atomic<bool>& fDone) {
  if (!thread.joinable()) return;
  // Policies that a test left in place could hold a dialog open, so they are reset before the
  // closing starts.
  PmvxAutoSetDialogPolicy(0, PMVX_AUTO_DEFAULT);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  while (!fDone) {
    PmvxAutoCloseWindow(dsplopts.hwndFrame);
    PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &fDone, 200);
  }
  thread.join();
}

BOOL ProgramWorkerReady(PVOID) { return dsplopts.hwndObject != NULLHANDLE && dsplopts.fWorkerStarted; }

bool ProgramRun::Start(std::vector<std::string> words, ULONG msWait) {
  End();
  words_ = std::move(words);
  dsplopts = DSPLOPTS{};  // nothing of an earlier run counts as started
  fDone = false;
  rc = -1;
  thread = std::thread([this] {
    std::vector<char*> argv{const_cast<char*>("pmvx")};
    // argv points into words_, a member, because the strings must outlive Start.
    for (std::string& w : words_) argv.push_back(w.data());
    rc = ProgramMain((int)argv.size(), argv.data());
    // Set after rc, so whoever sees fDone can read the result.
    fDone = true;
  });
  return PmvxAutoWaitFor(ProgramWorkerReady, nullptr, msWait);
}

void ProgramRun::End() { EndProgramThread(thread, fDone); }

void ProgramFolderTest::SetUp() {
  PmvxHeadlessReset();
  char szTemplate[] = "/tmp/pmvx-program-XXXXXX";
  ASSERT_NE(mkdtemp(szTemplate), nullptr);
  dir_ = szTemplate;
  old_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::filesystem::create_directory(dir_ / "pics");
}

void ProgramFolderTest::TearDown() {
  run_.End();
  std::filesystem::current_path(old_);
  std::filesystem::remove_all(dir_);
}
