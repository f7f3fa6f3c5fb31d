/*
 * Hands error reports to one atomically held callback, loaded once per report so that the pointer
 * tested is the one called.
 */
#include "decoders/report.h"

#include <atomic>

namespace {

std::atomic<PFNERRORREPORT> g_pfnReport{nullptr};

}  // namespace

void SetDecoderErrorReport(PFNERRORREPORT pfn) { g_pfnReport.store(pfn); }

BOOL ReportDecoderError(HWND hwnd, PCSZ pszText, BOOL fShow) {
  PFNERRORREPORT pfn = g_pfnReport.load();
  return pfn ? pfn(hwnd, pszText, fShow) : FALSE;
}
