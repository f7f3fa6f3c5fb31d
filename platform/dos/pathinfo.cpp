// Path information and the current directory.  Dates are
// packed as the program reads them (local time, years from 1980).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "dos/fileinfo.h"

namespace {

void pack_time(time_t t, FDATE* pd, FTIME* pt) {
  tm lt{};
  localtime_r(&t, &lt);
  int years = lt.tm_year + 1900 - 1980;
  // Times before 1980 can't be expressed and become midnight on 1 January 1980.
  if (years < 0) {
    *pd = FDATE{1, 1, 0};
    *pt = FTIME{0, 0, 0};
    return;
  }
  pd->day = (USHORT)lt.tm_mday;
  pd->month = (USHORT)(lt.tm_mon + 1);
  // The year is capped at 127, which is 2107; 2024 is stored as 44.
  pd->year = (USHORT)std::min(years, 127);
  // Seconds are kept in steps of two, so 59 becomes 29 and reads back as 58.
  pt->twosecs = (USHORT)(lt.tm_sec / 2);
  pt->minutes = (USHORT)lt.tm_min;
  pt->hours = (USHORT)lt.tm_hour;
}

APIRET copy_out(const std::string& s, PVOID pBuf, ULONG cbBuf) {
  // Counts the terminator; a result that doesn't fit leaves the buffer untouched.
  if (s.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  memcpy(pBuf, s.c_str(), s.size() + 1);
  return NO_ERROR;
}

// Only puts the current directory in front: "../x" in "/a" becomes "/a/../x", with links and dots
// left unresolved. If getcwd fails, the relative name is returned as it is.
std::string full_name(const char* psz) {
  std::string p(psz);
  if (p[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + (strcmp(cwd, "/") ? "/" : "") + p;
  }
  return p;
}

}  // namespace

APIRET dos_path_error(int err, const char* pszPath) {
  switch (err) {
    case ENOENT: {
      // A missing last component is a missing file; a missing directory on
      // the way is a missing path.
      std::string p(pszPath);
      size_t slash = p.rfind('/');
      if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
      std::string dir = slash == 0 ? "/" : p.substr(0, slash);
      struct stat st {};
      // Only the immediate parent is tested: for "/a/b/c" the answer is a missing file if "/a/b"
      // is a directory, otherwise a missing path.
      return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_NAME;
  }
}

APIRET dos_file_status(const char* pszPath, const char* pszName, PFILESTATUS3 pfs) {
  struct stat st {};
  // stat follows symbolic links, so a link reports its target's data. On failure *pfs is left
  // unchanged.
  if (stat(pszPath, &st) != 0) return dos_path_error(errno, pszPath);
  memset(pfs, 0, sizeof *pfs);
  pack_time(st.st_ctime, &pfs->fdateCreation, &pfs->ftimeCreation);
  pack_time(st.st_atime, &pfs->fdateLastAccess, &pfs->ftimeLastAccess);
  pack_time(st.st_mtime, &pfs->fdateLastWrite, &pfs->ftimeLastWrite);
  // Sizes beyond 32 bits are held at 0xffffffff instead of wrapping, so a 5 GiB file doesn't show
  // as 1 GiB.
  pfs->cbFile = st.st_size > 0xffffffffLL ? 0xffffffffu : (ULONG)st.st_size;
  // st_blocks counts 512-byte units whatever the file system's block size; a sparse file can have
  // less allocated than cbFile.
  long long alloc = (long long)st.st_blocks * 512;
  pfs->cbFileAlloc = alloc > 0xffffffffLL ? 0xffffffffu : (ULONG)alloc;
  ULONG attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= FILE_DIRECTORY;
  else if (!S_ISREG(st.st_mode)) attr |= FILE_SYSTEM;  // devices, pipes, sockets
  // Read-only means that nobody has a write bit; whether the caller may write isn't tested.
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attr |= FILE_READONLY;
  if (pszName && pszName[0] == '.') attr |= FILE_HIDDEN;
  pfs->attrFile = attr;
  return NO_ERROR;
}

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
  if (!*pszPathName) return ERROR_INVALID_NAME;
  if (strlen(pszPathName) >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  switch (ulInfoLevel) {
    case FIL_STANDARD: {
      if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
      // The hidden test needs the last component: "/home/.rc" passes ".rc", a name without a slash
      // passes whole.
      const char* name = strrchr(pszPathName, '/');
      return dos_file_status(pszPathName, name ? name + 1 : pszPathName, static_cast<PFILESTATUS3>(pInfoBuf));
    }
    case FIL_QUERYFULLNAME:
      // Works on the text alone, so the path needn't exist.
      return copy_out(full_name(pszPathName), pInfoBuf, cbInfoBuf);
    case FIL_QUERYEASFROMLIST:
      return dos_query_eas(pszPathName, pInfoBuf, cbInfoBuf);
    default:
      return ERROR_INVALID_LEVEL;
  }
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (pdisknum) *pdisknum = 3;
  // Drives count from 1 and map bits from 0, so drive 3, the only one reported, is bit 2.
  if (plogical) *plogical = 1u << 2;
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  // Drive 0 is accepted as the current drive, the same as 3.
  if (disknum != 0 && disknum != 3) return ERROR_INVALID_DRIVE;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return ERROR_PATH_NOT_FOUND;
  std::string s(cwd + 1);  // without the leading "/"
  // A null or short buffer gets the size needed, terminator included: "/home/u" becomes "home/u"
  // and needs 7. In the root the result is an empty string.
  if (!pBuf || s.size() + 1 > *pcbBuf) {
    *pcbBuf = (ULONG)s.size() + 1;
    return ERROR_BUFFER_OVERFLOW;
  }
  memcpy(pBuf, s.c_str(), s.size() + 1);
  return NO_ERROR;
}
