// The search for a file along a path, and the platform's data path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "pmvx/prf.h"

// Resolves a file name to the first regular file found, looking in the current folder when asked
// and then folder by folder along a list taken from the argument or an environment variable. The
// data path, worked out once from the environment and then fixed for the life of the process,
// takes the place of DPATH when that is unset. The match is copied to the caller's buffer.
const char* PrfQueryDataPath(void) {
  static std::once_flag once;
  static std::string& path = *new std::string;
  std::call_once(once, [] {
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') {
      path = std::string(xdg) + "/pmvx";
    } else {
      const char* home = getenv("HOME");
      path = std::string(home && *home ? home : ".") + "/.config/pmvx";
    }
  });
  return path.c_str();
}

namespace {

bool is_regular(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

APIRET found(const std::string& name, PBYTE pBuf, ULONG cbBuf) {
  // The terminating NUL counts: a name of 10 bytes needs cbBuf of at least 11, and a shorter
  // buffer is left untouched.
  if (name.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  memcpy(pBuf, name.c_str(), name.size() + 1);
  return 0;
}

std::string current_dir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

std::string join(const std::string& dir, const char* name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf) {
  if (!pszFilename || !*pszFilename || !pBuf) return ERROR_FILE_NOT_FOUND;
  if (flag & SEARCH_CUR_DIRECTORY) {
    std::string name = pszFilename[0] == '/' ? std::string(pszFilename) : join(current_dir(), pszFilename);
    if (is_regular(name)) return found(name, pBuf, cbBuf);
  }
  std::string path;
  if (flag & SEARCH_ENVIRONMENT) {
    const char* value = pszPathOrName ? getenv(pszPathOrName) : nullptr;
    if (value) {
      path = value;
    } else if (pszPathOrName && strcmp(pszPathOrName, "DPATH") == 0) {
      path = PrfQueryDataPath();  // the data path stands in for an unset DPATH
    } else {
      return ERROR_ENVVAR_NOT_FOUND;
    }
  } else if (pszPathOrName) {
    path = pszPathOrName;
  }
  size_t start = 0;
  // With "/a;/b" the passes start at 0 and 3, and start then becomes 6, past the size of 5, which
  // ends the loop.
  while (start <= path.size()) {
    size_t end = path.find_first_of(":;", start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    // Empty elements are skipped, so "::" does not mean the current folder.
    if (!dir.empty()) {
      std::string name = join(dir, pszFilename);
      if (is_regular(name)) return found(name, pBuf, cbBuf);
    }
    start = end + 1;
  }
  return ERROR_FILE_NOT_FOUND;
}
