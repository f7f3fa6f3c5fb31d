// Each entry opens the log for appending and closes it again, so that the
// file holds everything up to a crash.  The header goes before the first
// entry of a run; entries of many runs accumulate.
#include "core/debuglog.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "decoders/report.h"

namespace {


std::atomic<bool> g_fHeaderPending{true};
std::atomic<PFNLOGCLOCK> g_pfnClock{nullptr};

// The first message text of an error information block.
PCSZ error_message_text(PERRINFO perr) {
  if (perr->offaoffszMsg == 0) return "";
  ULONG offText;
  memcpy(&offText, reinterpret_cast<const BYTE*>(perr) + perr->offaoffszMsg, sizeof offText);
  return reinterpret_cast<PCSZ>(perr) + offText;
}

void write_header(FILE* pf, HAB hab) {
  CHAR szVersion[80] = "";
  WinLoadString(hab, NULLHANDLE, IDS_PROGRAM_VERSION, sizeof szVersion, szVersion);
  DATETIME dt{};
  PFNLOGCLOCK pfn = g_pfnClock.load();
  (pfn ? pfn : DosGetDateTime)(&dt);
  fprintf(pf, "=== DEBUG LOG FILE %s\n\n", "============================================================");
  fprintf(pf, "    Program Version:  %s\n", szVersion);
  fprintf(pf, "    Date: %d/%d/%d  Time: %d:%0d\n\n", dt.month, dt.day, dt.year, dt.hours, dt.minutes);
  fprintf(pf, "%s\n\n",
          "===============================================================================");
}

}  // namespace

BOOL LogPMError(HWND hwnd, PCSZ pszText, BOOL fShow) {
  // The error information first: a failing call made here would replace it.
  HAB hab = WinQueryAnchorBlock(hwnd);
  PERRINFO perr = WinGetErrorInfo(hab);
  if (!perr) return FALSE;
  CHAR szLogFile[64] = "";
  WinLoadString(hab, NULLHANDLE, IDS_DEBUG_LOG_FILE, sizeof szLogFile, szLogFile);

  ULONG ulSeverity = ERRORIDSEV(perr->idError);
  if (ulSeverity >= SEVERITY_ERROR) {
    PCSZ pszMessage = error_message_text(perr);
    FILE* pf = fopen(szLogFile, "a");
    if (pf) {
      if (g_fHeaderPending.exchange(false)) write_header(pf, hab);
      fprintf(pf, "(Msg 0x%08lX, Sev 0x%08lX) [%s] %s\n", (unsigned long)ERRORIDERROR(perr->idError),
              (unsigned long)ulSeverity, pszText, pszMessage);
      fclose(pf);
    }
    if (fShow) {
      DLGPARMS dp;
      SetMessageDlgParms(&dp, MSGF_OK | MSGF_COUNTDOWN30, pszText, pszMessage);
      WinDlgBox(HWND_DESKTOP, hwnd, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
    }
  }
  WinFreeErrorInfo(perr);
  return TRUE;
}

void SetDebugLogClock(PFNLOGCLOCK pfn) { g_pfnClock.store(pfn); }

void ResetDebugLogHeader(void) { g_fHeaderPending.store(true); }

void ConnectDecodersToDebugLog(void) { SetDecoderErrorReport(LogPMError); }
