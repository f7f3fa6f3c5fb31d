// The batch tool's view: the headless view, with the program's messages
// written to standard error instead of being shown, and a progress bar on a
// terminal.
#pragma once

#include "pmvx/types.h"

// Installs the headless view with the message printing on top; call before
// any message queue is made.
BOOL InstallBatchView(void);

// The messages of failures printed so far (questions the tool answers
// itself are neither printed nor counted).
ULONG QueryBatchFailures(void);

// The file the tool works on now, and whether it reads or writes it: a
// message of the program that names no file of its own (its caption is one
// of the program's captions, such as "Open") is printed with this path.
void SetBatchSubject(PCSZ pszPath, BOOL fWriting);

// Files whose own error report (caption: the file's name) was printed so
// far: the files a build could not read.
ULONG QueryBatchFileFailures(void);

// Why the system refuses pszPath, in its words ("No such file or
// directory"), or an empty text when it would open it (for fWriting: when
// its folder takes a new file).
void QueryBatchSystemReason(PCSZ pszPath, BOOL fWriting, PSZ pszReason, ULONG cchReason);

// The tool's one form of a message on standard error:
//   pmvx-batch: PATH: text (reason)
// without "PATH: " when pszPath is NULL or empty and without " (reason)"
// when pszReason is.  Clears the progress line first; counts nothing.
void PrintBatchMessage(PCSZ pszPath, PCSZ pszText, PCSZ pszReason);

// A progress line on standard error, when it is a terminal: cDone of
// cTotal files, and the name of the newest.  EndBatchProgress clears it.
void ShowBatchProgress(ULONG cDone, ULONG cTotal, PCSZ pszName);
void EndBatchProgress(void);
