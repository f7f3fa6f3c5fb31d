// For tests that run the whole program on a thread of their own, driving it
// through the headless view from the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pmvx/types.h"

// TRUE once the main window's work thread has started (for PmvxAutoWaitFor).
BOOL ProgramWorkerReady(PVOID);

// One run of ProgramMain.
struct ProgramRun {
  std::thread thread;
  std::atomic<bool> fDone{false};
  int rc = -1;  // what ProgramMain returned

  // Forgets the program state of an earlier run, starts ProgramMain with
  // "pmvx" and the words as its command line, and waits up to msWait for its
  // work thread.  False when the work thread did not come.
  bool Start(std::vector<std::string> words, ULONG msWait = 20000);
  // Ends a run that the test left going (see EndProgramThread).
  void End();
  ~ProgramRun() { End(); }

 private:
  std::vector<std::string> words_;
};

// A whole-program test in a folder of its own: SetUp makes the folder (with
// an empty "pics" folder in it) and makes it current; TearDown ends a run
// left going, goes back and removes the folder.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path dir_, old_;
  ProgramRun run_;
};

// Ends a program run that a test left going: whatever dialog is open is
// answered, and the main window is closed again and again until the program
// ends (a frame under a modal dialog refuses a close); then the thread is
// joined.  Does nothing when the thread was never started.
void EndProgramThread(std::thread& thread, std::atomic<bool>& fDone);
