// The writers' file: made without a name in the target's folder and put in
// the target's place at the end, so that the target is either the old file
// or the whole new one, and a process killed part way leaves nothing.  The finished file keeps the permissions and
// the user extended attributes (annotations) of the file it replaces.
#include "output/outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

USHORT status_of_errno(int iErr) {
  switch (iErr) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return OUTFILE_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return OUTFILE_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
    case EINVAL:
      return OUTFILE_INVALID_NAME;
    default:
      return OUTFILE_OTHER_ERROR;
  }
}

// The permissions a newly created file gets: 0666 less the process's umask,
// read without changing it (umask() would change it for every thread).
unsigned int new_file_mode() {
  unsigned int uMask = 022;
  if (FILE* pf = fopen("/proc/self/status", "r")) {
    char sz[256];
    while (fgets(sz, sizeof sz, pf))
      if (strncmp(sz, "Umask:", 6) == 0) {
        uMask = (unsigned int)strtoul(sz + 6, nullptr, 8);
        break;
      }
    fclose(pf);
  }
  return 0666u & ~uMask;
}

// Checks what is at the target's name now; fills in what the new file takes
// over from an existing one.
USHORT check_target(PCSZ pszTarget, POUTFILE pof) {
  struct stat st;
  if (stat(pszTarget, &st) != 0) {
    if (errno == ENOENT) {
      pof->fReplaces = FALSE;
      pof->uMode = new_file_mode();
      return OUTFILE_OK;
    }
    return status_of_errno(errno);
  }
  if (S_ISDIR(st.st_mode)) return OUTFILE_INVALID_NAME;
  if (!S_ISREG(st.st_mode)) return OUTFILE_ACCESS_DENIED;
  if (access(pszTarget, W_OK) != 0) return status_of_errno(errno);
  pof->fReplaces = TRUE;
  pof->uMode = st.st_mode & 07777;
  return OUTFILE_OK;
}

void copy_user_attributes(PCSZ pszFrom, int fdTo) {
  ssize_t cb = listxattr(pszFrom, nullptr, 0);
  if (cb <= 0) return;
  std::vector<char> names(size_t(cb) + 1, '\0');
  cb = listxattr(pszFrom, names.data(), names.size() - 1);
  if (cb <= 0) return;
  for (const char* psz = names.data(); psz < names.data() + cb; psz += strlen(psz) + 1) {
    if (strncmp(psz, "user.", 5) != 0) continue;
    ssize_t cbValue = getxattr(pszFrom, psz, nullptr, 0);
    if (cbValue < 0) continue;
    std::vector<char> value(size_t(cbValue) + 1);
    cbValue = getxattr(pszFrom, psz, value.data(), value.size());
    if (cbValue >= 0) fsetxattr(fdTo, psz, value.data(), size_t(cbValue), 0);
  }
}

void release(POUTFILE pof) {
  free(pof->prep);
  pof->prep = nullptr;
}

}  // namespace

USHORT OpenOutFile(POUTFILE pof, PCSZ pszTarget, uint64_t cbReserve) {
  *pof = OUTFILE{};
  pof->fd = -1;
  if (!pszTarget || !pszTarget[0]) return OUTFILE_INVALID_NAME;
  pof->prep = static_cast<PPMVXREPLACE>(malloc(sizeof(PMVXREPLACE)));
  if (!pof->prep) return OUTFILE_OTHER_ERROR;
  // The mode is known only once the target is; the file is made 0600 and
  // takes its mode at the end.
  int iErr = PmvxBeginReplace(pof->prep, pszTarget, 0600);
  USHORT us = iErr ? status_of_errno(iErr) : check_target(pof->prep->szTarget, pof);
  if (us != OUTFILE_OK) {
    PmvxAbortReplace(pof->prep);
    release(pof);
    return us;
  }
  pof->fd = pof->prep->fd;
  iErr = cbReserve > 0 && cbReserve <= uint64_t(LLONG_MAX) ? posix_fallocate(pof->fd, 0, off_t(cbReserve)) : 0;
  // A file system that cannot reserve space is written without a reservation.
  if (iErr != 0 && iErr != EOPNOTSUPP && iErr != EINVAL) {
    DiscardOutFile(pof);
    return status_of_errno(iErr);
  }
  return OUTFILE_OK;
}

void WriteOutFile(POUTFILE pof, const void* pv, size_t cb) {
  if (pof->fd < 0 || pof->iWriteErrno) return;
  const BYTE* pb = static_cast<const BYTE*>(pv);
  while (cb > 0) {
    ssize_t n = pwrite(pof->fd, pb, cb, off_t(pof->cbPos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      pof->iWriteErrno = n < 0 ? errno : ENOSPC;
      return;
    }
    pb += n;
    cb -= size_t(n);
    pof->cbPos += uint64_t(n);
    if (pof->cbPos > pof->cbEnd) pof->cbEnd = pof->cbPos;
  }
}

void SeekOutFile(POUTFILE pof, uint64_t cbPos) { pof->cbPos = cbPos; }

USHORT CommitOutFile(POUTFILE pof) {
  if (pof->fd < 0) return OUTFILE_OTHER_ERROR;
  int iErr = pof->iWriteErrno;
  if (!iErr && ftruncate(pof->fd, off_t(pof->cbEnd)) != 0) iErr = errno;
  if (!iErr) {
    fchmod(pof->fd, pof->uMode);
    if (pof->fReplaces) copy_user_attributes(pof->prep->szTarget, pof->fd);
    if (fdatasync(pof->fd) != 0) iErr = errno;
  }
  if (iErr) {
    DiscardOutFile(pof);
    return status_of_errno(iErr);
  }
  pof->fd = -1;
  iErr = PmvxCommitReplace(pof->prep);
  release(pof);
  return iErr ? status_of_errno(iErr) : OUTFILE_OK;
}

void DiscardOutFile(POUTFILE pof) {
  if (pof->prep) PmvxAbortReplace(pof->prep);
  pof->fd = -1;
  release(pof);
}
