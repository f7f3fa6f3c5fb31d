// The four external programs of the Tools menu: starting one on a slide's
// file, and dialog 6200, where a tool's title, program and parameters are
// set.
#pragma once

#include "core/state.h"
#include "resources/external_tool_ids.h"

// Slots of its DLGPARMS: 1 the tool number (1 to 4), 4, 5 and 6 the title,
// program and parameter buffers of the TOOLDEF.
#define TOOLDLG_SLOT_NUMBER 1
#define TOOLDLG_SLOT_TITLE 4
#define TOOLDLG_SLOT_PROGRAM 5
#define TOOLDLG_SLOT_PARMS 6
// The most bytes of the user's title text after "External tool N: ".
#define CCHMAXTOOLTITLETEXT 256

// The parameter text of a tool started on a file: the tool's parameters and
// the file's name, each word of the name possibly quoted, so three times a
// path holds every case without a cut.
#define CCHMAXTOOLINPUTS (3 * CCHMAXPATHNAME + 16)

// The program and the parameter text for tool usToolNo (1 to 4) on pszFile:
// the program is the tool's program name up to its first blank; the text is
// the tool's parameters, a blank and the file name, in double quotes for
// tool 1 and as it stands for tools 2 to 4 (so a name with blanks reaches
// those as several words).  The file name never becomes an option or
// another argument than it should: a word starting with "-" is passed as
// "./-...", and quotes in the name are escaped.
VOID QueryExternalToolCommand(const TOOLDEF* ptool, USHORT usToolNo, PCSZ pszFile, PSZ pszProgram,
                              ULONG cchProgram, PSZ pszInputs, ULONG cchInputs);

// Starts pszProgram with the parameter text pszInputs in a session of its
// own, not waited for.  A program that is missing (or a tool without one)
// gets a message in the program's words, any other failure the debug log
// entry and error dialog of "InvokeExternalTool: DosStartSession"; FALSE
// then.
BOOL InvokeExternalTool(HWND hwnd, PCSZ pszProgram, PCSZ pszInputs);

// Starts tool usToolNo (1 to 4) of pdsplopts on a file, owned by hwndFrame.
BOOL StartExternalTool(HWND hwndFrame, PDSPLOPTS pdsplopts, USHORT usToolNo, PCSZ pszFile);

MRESULT EXPENTRY ExternalToolOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs dialog 6200 for tool usToolNo (1 to 4); 1 for OK, 0 for Cancel.
ULONG RunExternalToolOptions(HWND hwndOwner, PTOOLDEF ptool, USHORT usToolNo);
