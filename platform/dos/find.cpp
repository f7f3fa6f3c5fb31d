// Directory search: DosFindFirst reads the directory once, keeps the names
// that match the pattern and the attributes in name order, and each call
// hands out one entry.  Matching follows the original platform's rules for
// "*" and "?" (see pmvx/dos.h), without regard to case.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dos/fileinfo.h"
#include "pmvx/dos.h"

namespace {

// One search's snapshot: entries is filled and sorted before the first hand-out, and next indexes
// the entry to give next, so later changes in the directory don't show.
struct Search {
  std::vector<FILEFINDBUF3> entries;
  size_t next = 0;
};

// Guards the map of searches and g_next_hdir.
std::mutex g_search_mutex;
// The map is never destroyed, so searches still work while static objects are torn down at exit.
std::map<HDIR, Search>& searches() {
  static auto* m = new std::map<HDIR, Search>;
  return *m;
}
HDIR g_next_hdir = 0x100;

// The casts matter because tolower is undefined for negative values, which bytes from 0x80 up have
// where char is signed.
bool fold_eq(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// p and n are the rest of the pattern and of the name; dotless tells that
// the whole name has no ".".
bool match(const char* p, const char* n, bool dotless) {
  for (;;) {
    if (*p == 0) return *n == 0;
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return true;
      // Every rest of the name is tried, the empty one included: "*.*" takes "readme" only because
      // ".*" is tried at its end, where the dotless rule below applies.
      for (const char* t = n;; ++t) {
        if (match(p, t, dotless)) return true;
        if (*t == 0) return false;
      }
    }
    if (*p == '?') {
      // "?" takes one character, or none at the end or before a dot.
      ++p;
      if (*n != 0 && *n != '.') ++n;
      continue;
    }
    if (*p == '.' && *n == 0 && dotless) {
      // "x.???" and "x.*" also take a name without an extension.
      ++p;
      while (*p == '?' || *p == '*') ++p;
      return *p == 0;
    }
    // At the end of the name *n is 0 and differs from the pattern's character, so n never runs
    // past the terminator.
    if (!fold_eq(*p, *n)) return false;
    ++p;
    ++n;
  }
}

// The low byte of want lists attributes an entry may have, the high byte those it must have. A
// directory bit set only in the high byte finds nothing, because the second test still rejects
// directories.
bool attributes_pass(ULONG attr, ULONG want) {
  ULONG may = want & 0xff, must = (want >> 8) & 0xff;
  if ((attr & must) != must) return false;
  // Read-only and archived entries are always found; the others only when asked.
  ULONG special = attr & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY);
  return (special & ~may) == 0;
}

APIRET read_directory(const std::string& dir, const std::string& pattern, ULONG flAttr, Search& out) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    // dotless is worked out here from the whole name, since match sees only what is left of it.
    if (!match(pattern.c_str(), e->d_name, strchr(e->d_name, '.') == nullptr)) continue;
    std::string full = dir.empty() ? e->d_name : (dir == "/" ? "/" : dir + "/") + e->d_name;
    FILESTATUS3 fs{};
    // An entry whose status can't be read, such as one deleted meanwhile or a link to nothing, is
    // left out instead of failing the search.
    if (dos_file_status(full.c_str(), e->d_name, &fs) != NO_ERROR) continue;
    if (!attributes_pass(fs.attrFile, flAttr)) continue;
    FILEFINDBUF3 fb{};
    fb.fdateCreation = fs.fdateCreation;
    fb.ftimeCreation = fs.ftimeCreation;
    fb.fdateLastAccess = fs.fdateLastAccess;
    fb.ftimeLastAccess = fs.ftimeLastAccess;
    fb.fdateLastWrite = fs.fdateLastWrite;
    fb.ftimeLastWrite = fs.ftimeLastWrite;
    fb.cbFile = fs.cbFile;
    fb.cbFileAlloc = fs.cbFileAlloc;
    fb.attrFile = fs.attrFile;
    // An overlong name is cut; the zeroed buffer supplies the terminator, which cchName doesn't
    // count.
    size_t len = std::min<size_t>(strlen(e->d_name), sizeof fb.achName - 1);
    memcpy(fb.achName, e->d_name, len);
    fb.cchName = (UCHAR)len;
    out.entries.push_back(fb);
  }
  closedir(d);
  // readdir promises no order. strcmp goes by byte value, so "B" comes before "a" although
  // matching ignores case.
  std::sort(out.entries.begin(), out.entries.end(),
            [](const FILEFINDBUF3& a, const FILEFINDBUF3& b) { return strcmp(a.achName, b.achName) < 0; });
  return NO_ERROR;
}

APIRET hand_out(Search& s, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames) {
  if (s.next >= s.entries.size()) {
    if (pcFileNames) *pcFileNames = 0;
    return ERROR_NO_MORE_FILES;
  }
  // Checked before next advances, so a buffer that is too small costs no entry and the call can be
  // repeated.
  if (cbBuf < sizeof(FILEFINDBUF3)) return ERROR_BUFFER_OVERFLOW;
  memcpy(pfindbuf, &s.entries[s.next++], sizeof(FILEFINDBUF3));
  if (pcFileNames) *pcFileNames = 1;
  return NO_ERROR;
}

}  // namespace

APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileSpec || !phdir || !pfindbuf) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  size_t len = strlen(pszFileSpec);
  if (len == 0) return ERROR_INVALID_NAME;
  if (len >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  std::string spec(pszFileSpec);
  size_t slash = spec.rfind('/');
  std::string dir = slash == std::string::npos ? "" : (slash == 0 ? "/" : spec.substr(0, slash));
  std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  if (pattern.empty()) return ERROR_INVALID_NAME;
  Search s;
  // Runs before the lock is taken, so a slow directory doesn't hold up other searches.
  APIRET rc = read_directory(dir, pattern, flAttribute, s);
  if (rc != NO_ERROR) return rc;
  if (s.entries.empty()) {
    if (pcFileNames) *pcFileNames = 0;
    return ERROR_NO_MORE_FILES;
  }
  std::lock_guard<std::mutex> lock(g_search_mutex);
  HDIR h = *phdir;
  if (h == HDIR_CREATE) {
    h = g_next_hdir++;
  } else if (h != HDIR_SYSTEM && !searches().count(h)) {
    return ERROR_INVALID_HANDLE;
  }
  // The first entry goes out before the search is stored, so on failure *phdir and any search
  // already under that handle stay as they were.
  rc = hand_out(s, pfindbuf, cbBuf, pcFileNames);
  if (rc != NO_ERROR) return rc;
  searches()[h] = std::move(s);
  *phdir = h;
  return NO_ERROR;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (!pfindbuf) return ERROR_INVALID_PARAMETER;
  // Held during the hand-out too, because it advances next in the shared entry and a close from
  // another thread would free it.
  std::lock_guard<std::mutex> lock(g_search_mutex);
  auto it = searches().find(hDir);
  if (it == searches().end()) return ERROR_INVALID_HANDLE;
  return hand_out(it->second, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
  std::lock_guard<std::mutex> lock(g_search_mutex);
  return searches().erase(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
