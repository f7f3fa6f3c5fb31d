// What the tools' tests share: a private folder, a program that records the
// arguments it was started with, and a thread with a message queue of its
// own that runs a dialog while the test looks at the message it shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pmvx/win.h"
#include "support/test_files.h"

// A fresh folder below /tmp, removed again by the destructor.
struct TempFolder : TempDir {
  TempFolder() : TempDir("pmvx-tools") {}
};

// Writes an executable script that records its arguments, one a line, in
// the file named by the environment variable PMVX_RECORD (set by the test).
void WriteRecorder(const std::string& path);
// The arguments a recorder wrote to pszRecord, once it has; FALSE when none
// were written within a minute.
bool WaitRecord(const std::string& record, std::vector<std::string>* pArgs);

// Runs fn(hwnd) on a thread of its own with a window to own its dialogs,
// and returns "caption|text" of the message dialog (4700) it showed, which
// is then closed with its first button; "" when fn ended without one.
// Dialogs of fn answered by queued answers go on as queued.
std::string MessageShownBy(const std::function<void(HWND)>& fn);

// Writes a w x h PNG of one colour (alpha 255).
void WriteSolidPng(const std::string& path, unsigned w, unsigned h, unsigned rgb);
