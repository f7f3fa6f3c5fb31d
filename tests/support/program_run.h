// For tests that run the whole program on a thread of their own.
#pragma once

#include <atomic>
#include <thread>

// Ends a program run that a test left going: whatever dialog is open is
// answered, and the main window is closed again and again until the program
// ends (a frame under a modal dialog refuses a close); then the thread is
// joined.  Does nothing when the thread was never started.
void EndProgramThread(std::thread& thread, std::atomic<bool>& fDone);
