// Tool pointers.  A command processor runs what its parameters name, so its
// tool shows the icon of the last word of the parameters (a command file or
// a program); the processors are the original platform's CMD.EXE and the
// Linux shells.
#include "tools/pointers.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/menu_ids.h"
#include "pmvx/wp.h"

namespace {

bool is_command_processor(const char* pszProgram) {
  static const char* const apsz[] = {"CMD.EXE", "sh", "bash", "dash"};
  std::string s = pszProgram;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find_first_of(" \t\\/", i);
    if (j == std::string::npos) j = s.size();
    std::string piece = s.substr(i, j - i);
    for (const char* psz : apsz)
      if (!piece.empty() && strcasecmp(piece.c_str(), psz) == 0) return true;
    i = j + 1;
  }
  return false;
}

BOOL is_external_tool(USHORT usTool) {
  return usTool == MI_EXTPROG1_OPT || usTool == MI_EXTPROG2_OPT || usTool == MI_EXTPROG3_OPT ||
         usTool == MI_EXTPROG4_OPT;
}

ULONG own_pointer_of(USHORT usTool) {
  switch (usTool) {
    case MI_ANNOTATOR_OPT: return IDP_ANNOTATOR_TOOL;
    case MI_DELETER_OPT: return IDP_DELETER_TOOL;
    case MI_BROWSER_OPT: return IDP_BROWSER_TOOL;
    default: return IDP_EXTERNAL_TOOL;
  }
}

}  // namespace

BOOL IsToolCommand(USHORT usTool) {
  return usTool == MI_BROWSER_OPT || usTool == MI_ANNOTATOR_OPT || usTool == MI_DELETER_OPT ||
         is_external_tool(usTool);
}

VOID QueryToolIconName(const TOOLDEF* ptool, PSZ pszName, ULONG cchName) {
  std::string name = ptool->szProgram;
  if (is_command_processor(ptool->szProgram)) {
    std::string parms = ptool->szParms;
    size_t end = parms.find_last_not_of(" \t");
    parms = end == std::string::npos ? std::string() : parms.substr(0, end + 1);
    size_t blank = parms.find_last_of(" \t");
    name = blank == std::string::npos ? parms : parms.substr(blank + 1);
  }
  snprintf(pszName, cchName, "%s", name.c_str());
}

HPOINTER LoadToolPointer(HPOINTER hptrCurrent, USHORT usOldTool, USHORT usNewTool, PDSPLOPTS p) {
  HPOINTER hptrNew = NULLHANDLE;
  if (is_external_tool(usNewTool)) {
    static CHAR szName[CCHMAXPATHNAME];
    QueryToolIconName(&p->tool[(usNewTool - MI_EXTPROG1_OPT) / 10], szName, sizeof szName);
    hptrNew = WinLoadFileIcon(szName, FALSE);
  }
  // A tool that is none of the seven (a damaged options file) shows the
  // external tools' pointer rather than none.
  if (!hptrNew) hptrNew = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, own_pointer_of(usNewTool));

  if (hptrCurrent) {
    if (!is_external_tool(usOldTool) || !WinFreeFileIcon(hptrCurrent)) WinDestroyPointer(hptrCurrent);
  }
  return hptrNew;
}
