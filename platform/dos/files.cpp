// Opening the files the program reads, and replacing the files it writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "pmvx/dos.h"

namespace {

std::string folder_of(const std::string& s) {
  size_t iSlash = s.rfind('/');
  if (iSlash == std::string::npos) return ".";
  return iSlash == 0 ? "/" : s.substr(0, iSlash);
}

// The file a write to pszName really changes: symbolic links are followed
// one by one, also when the last one names nothing yet (then that name is
// created).  A loop ends with ELOOP.
int resolve_target(PCSZ pszName, std::string* psOut) {
  std::string s = pszName;
  for (int cLinks = 0;; ++cLinks) {
    struct stat st;
    if (lstat(s.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (cLinks == 40) return ELOOP;
    std::string link(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t cb = readlink(s.c_str(), link.data(), link.size());
    if (cb < 0) return errno;
    if (size_t(cb) >= link.size()) return ENAMETOOLONG;
    link.resize(size_t(cb));
    s = link[0] == '/' ? link : folder_of(s) + "/" + link;
  }
  if (s.size() >= sizeof PMVXREPLACE{}.szTarget) return ENAMETOOLONG;
  *psOut = s;
  return 0;
}

// A name beside the target for the new file: ".NAME.XXXXXX", its stem cut
// so that the name stays within a component's length.
std::string temp_name(const std::string& sTarget) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 rng{std::random_device{}()};
  std::string sBase = sTarget.substr(sTarget.rfind('/') + 1);
  std::string s = folder_of(sTarget) + "/." + sBase.substr(0, 200) + ".";
  for (int i = 0; i < 6; ++i) s += kChars[rng() % (sizeof kChars - 1)];
  return s;
}

}  // namespace

FILE* PmvxOpenInputFile(PCSZ pszPath) {
  if (!pszPath) {
    errno = EINVAL;
    return nullptr;
  }
  // O_NONBLOCK: opening a FIFO nobody writes to would otherwise wait for ever.
  int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  FILE* pf = fdopen(fd, "rb");
  if (!pf) {
    int iErr = errno;
    close(fd);
    errno = iErr;
  }
  return pf;
}

int PmvxBeginReplace(PPMVXREPLACE prep, PCSZ pszTarget, unsigned int uMode) {
  prep->fd = -1;
  prep->szTarget[0] = prep->szTemp[0] = '\0';
  if (!pszTarget || !pszTarget[0]) return ENOENT;
  std::string sTarget;
  if (int iErr = resolve_target(pszTarget, &sTarget)) return iErr;
  snprintf(prep->szTarget, sizeof prep->szTarget, "%s", sTarget.c_str());
  std::string sFolder = folder_of(sTarget);
  int fd = open(sFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, uMode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a hidden name beside the target stands in.
    for (int cTries = 0; fd < 0 && cTries < 100; ++cTries) {
      std::string sTemp = temp_name(sTarget);
      fd = open(sTemp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, uMode);
      if (fd >= 0) snprintf(prep->szTemp, sizeof prep->szTemp, "%s", sTemp.c_str());
      else if (errno != EEXIST) break;
    }
  }
  if (fd < 0) return errno;
  prep->fd = fd;
  return 0;
}

int PmvxCommitReplace(PPMVXREPLACE prep) {
  if (prep->fd < 0) return EBADF;
  int iErr = 0;
  if (!prep->szTemp[0]) {
    // The unnamed file gets a name beside the target, then takes its place.
    std::string sProc = "/proc/self/fd/" + std::to_string(prep->fd);
    for (int cTries = 0; cTries < 100; ++cTries) {
      std::string sTemp = temp_name(prep->szTarget);
      if (linkat(AT_FDCWD, sProc.c_str(), AT_FDCWD, sTemp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        snprintf(prep->szTemp, sizeof prep->szTemp, "%s", sTemp.c_str());
        break;
      }
      if (errno != EEXIST) {
        iErr = errno;
        break;
      }
    }
    if (!iErr && !prep->szTemp[0]) iErr = EEXIST;
  }
  if (close(prep->fd) != 0 && !iErr) iErr = errno;
  prep->fd = -1;
  if (!iErr && rename(prep->szTemp, prep->szTarget) != 0) iErr = errno;
  if (iErr && prep->szTemp[0]) unlink(prep->szTemp);
  prep->szTemp[0] = '\0';
  if (!iErr) {
    int fdFolder = open(folder_of(prep->szTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0) {
      fsync(fdFolder);
      close(fdFolder);
    }
  }
  return iErr;
}

void PmvxAbortReplace(PPMVXREPLACE prep) {
  if (prep->fd >= 0) close(prep->fd);
  prep->fd = -1;
  if (prep->szTemp[0]) unlink(prep->szTemp);
  prep->szTemp[0] = '\0';
}
