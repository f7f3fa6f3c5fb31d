// The mouse pointer of each tool of the Tools menu: the Browser's, the
// Annotator's and the Deleter's are the program's own pointers; an external
// tool shows its program's icon, or the program's own pointer for external
// tools when the program has none.
#pragma once

#include "core/state.h"

// TRUE for the menu ids of the seven tools (810 to 860).
BOOL IsToolCommand(USHORT usTool);

// Loads the pointer of tool usNewTool (810 to 860) and releases hptrCurrent,
// the pointer of usOldTool (nothing to release when it is NULLHANDLE).
HPOINTER LoadToolPointer(HPOINTER hptrCurrent, USHORT usOldTool, USHORT usNewTool, PDSPLOPTS pdsplopts);

// The name whose icon an external tool shows: the last word of its
// parameters when its program is a command processor (CMD.EXE or a shell),
// else its program name.  pszName needs CCHMAXPATHNAME bytes.
VOID QueryToolIconName(const TOOLDEF* ptool, PSZ pszName, ULONG cchName);
