// String resources: the program hands its string table over once with
// WinSetStringResources; WinLoadString copies one text, cut to the buffer
// without splitting a UTF-8 character.
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "win/internal.h"

namespace {

std::mutex g_strings_mutex;
std::unordered_map<ULONG, std::string>& strings() {
  static auto* m = new std::unordered_map<ULONG, std::string>;
  return *m;
}

}  // namespace

void WinSetStringResources(const STRINGRESOURCE* pstr, ULONG cstr) {
  std::lock_guard<std::mutex> lock(g_strings_mutex);
  for (ULONG i = 0; pstr && i < cstr; ++i)
    if (pstr[i].pszText) strings()[pstr[i].id] = pstr[i].pszText;
}

LONG WinLoadString(HAB, HMODULE, ULONG id, LONG cchMax, PSZ pchBuffer) {
  if (!pchBuffer || cchMax <= 0) {
    pmvx::win::fail(PMERR_INVALID_PARAMETER, "No buffer for the string.");
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_strings_mutex);
  auto it = strings().find(id);
  if (it == strings().end()) {
    pchBuffer[0] = 0;
    pmvx::win::fail(PMERR_RESOURCE_NOT_FOUND, "The string resource does not exist.");
    return 0;
  }
  const std::string& s = it->second;
  size_t n = std::min<size_t>(s.size(), (size_t)cchMax - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  memcpy(pchBuffer, s.data(), n);
  pchBuffer[n] = 0;
  return (LONG)n;
}
