/*
 * Keeps one error record for each thread and hands it out once. set_thread_error overwrites the id
 * and text, and WinGetLastError and a successful WinGetErrorInfo both clear them, so whichever
 * reads first leaves nothing for the other.
 */
#include "win/error_info.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "pmvx/win.h"

namespace {

struct ThreadError {
  ERRORID id = 0;
  std::string text;
};

thread_local ThreadError t_error;

}  // namespace

void set_thread_error(ERRORID id, const char* text) {
  t_error.id = id;
  t_error.text = text ? text : "";
}

void clear_thread_error() {
  t_error.id = 0;
  t_error.text.clear();
}

ERRORID WinGetLastError(HAB) {
  ERRORID id = t_error.id;
  clear_thread_error();
  return id;
}

// The block is one allocation: the ERRINFO, one offset to the message offset
// array, the array of one offset, then the NUL-terminated text.
PERRINFO WinGetErrorInfo(HAB) {
  if (t_error.id == 0) return nullptr;
  size_t cbText = t_error.text.size() + 1;
  size_t cb = sizeof(ERRINFO) + sizeof(ULONG) + cbText;
  auto* pb = static_cast<BYTE*>(calloc(1, cb));
  // A failed allocation returns before the record is cleared, so the error can still be read
  // afterwards.
  if (!pb) return nullptr;
  auto* pei = reinterpret_cast<PERRINFO>(pb);
  pei->cbFixedErrInfo = sizeof(ERRINFO);
  pei->idError = t_error.id;
  pei->cDetailLevel = 1;
  pei->offaoffszMsg = sizeof(ERRINFO);
  pei->offBinaryData = 0;
  // Offsets count from the start of the block, so the text begins just past the array's single
  // ULONG.
  ULONG offText = sizeof(ERRINFO) + sizeof(ULONG);
  memcpy(pb + sizeof(ERRINFO), &offText, sizeof(ULONG));
  memcpy(pb + offText, t_error.text.c_str(), cbText);
  clear_thread_error();
  return pei;
}

BOOL WinFreeErrorInfo(PERRINFO perrinfo) {
  free(perrinfo);
  return TRUE;
}
