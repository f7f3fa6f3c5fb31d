// Extended attributes on Linux "user." attributes: enumeration, reading a
// list of names, setting a list of values together, and the file system's
// limits.  A program name N is the Linux attribute "user.N"; names are
// compared without regard to (ASCII) case by listing the file's attributes,
// since Linux keeps "user.a" and "user.A" apart and the program's files do
// not.  Values pass unchanged.
//
// Linux cannot say how large an attribute may be.  FSCTL_MAX_EASIZE answers
// from the file system's type with the limits below, and first looks up an
// attribute of the path: a file system that answers "not supported" (ramfs,
// FAT, tmpfs before Linux 6.6, ext4 mounted without user attributes) has
// none, whatever its type.
//
//   type            largest value                       whole list
//   ext2/3/4        block size - 308 (one attribute     block size
//                   block: 32-byte header, 16-byte
//                   entry, a 255-byte name, end mark)
//   XFS, JFS, ZFS,  65,535 (Linux's own 64 KiB ceiling  no limit of its own
//   tmpfs           less the one byte a 16-bit size
//                   cannot hold)
//   Btrfs           3,690 (what a value beside a        no limit of its own
//                   255-byte name takes in a 4 KiB
//                   node, the smallest node size)
//   ramfs, FAT,     none (answered without looking at the file)
//   exFAT, ISO 9660
//   any other       65,535 when the look-up works; a file system that holds
//                   less refuses the write, which reports it
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dos/fileinfo.h"
#include "pmvx/automation.h"

static_assert(offsetof(GEA2, cbName) == 4 && offsetof(GEA2, szName) == 5, "GEA2 layout");
static_assert(offsetof(GEA2LIST, list) == 4, "GEA2LIST layout");
static_assert(offsetof(FEA2, fEA) == 4 && offsetof(FEA2, cbName) == 5 && offsetof(FEA2, cbValue) == 6 &&
                  offsetof(FEA2, szName) == 8,
              "FEA2 layout");
static_assert(offsetof(FEA2LIST, list) == 4, "FEA2LIST layout");

namespace {

constexpr char kUserPrefix[] = "user.";
constexpr ULONG kFeaFixed = offsetof(FEA2, szName);   // 8
constexpr ULONG kGeaFixed = offsetof(GEA2, szName);   // 5
constexpr ULONG kMaxValue = 0xFFFF;
constexpr ULONG kNoListLimit = 0xFFFFFFFFu;

// --- faults a test asks for -----------------------------------------------------------

struct Faults {
  std::mutex mutex;
  int iAll = 0;
  int iSet = 0;
  bool fSetAnyName = true;
  std::string sSetName;
};

Faults& faults() {
  static Faults* p = new Faults;  // never destroyed: other threads may still ask
  return *p;
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
    if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

int fault_all() {
  Faults& f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.iAll;
}

int fault_set(const std::string& name) {
  Faults& f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.iAll) return f.iAll;
  if (f.iSet && (f.fSetAnyName || same_name(f.sSetName, name))) return f.iSet;
  return 0;
}

// --- Linux calls -----------------------------------------------------------------------

APIRET ea_error(int err, const char* pszPath) {
  switch (err) {
    case ENOTSUP:
      return ERROR_EAS_NOT_SUPPORTED;
    // ext4 answers ENOSPC both for a full disk and for a full attribute
    // block; either way the value did not fit.
    case ENOSPC:
    case EDQUOT:
    case E2BIG:
      return ERROR_EAS_DIDNT_FIT;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ERANGE:
      return ERROR_BUFFER_OVERFLOW;
    default:
      return dos_path_error(err, pszPath);
  }
}

std::string linux_name(const std::string& name) { return kUserPrefix + name; }

// The file's user attribute names without their prefix, in the file
// system's order.
APIRET list_names(const char* pszPath, std::vector<std::string>* pnames) {
  pnames->clear();
  if (int err = fault_all()) return ea_error(err, pszPath);
  std::vector<char> buf;
  for (;;) {
    ssize_t n = listxattr(pszPath, nullptr, 0);
    if (n < 0) return ea_error(errno, pszPath);
    buf.resize((size_t)n + 1);
    n = listxattr(pszPath, buf.data(), buf.size());
    if (n >= 0) {
      buf.resize((size_t)n);
      break;
    }
    if (errno != ERANGE) return ea_error(errno, pszPath);  // ERANGE: the list grew meanwhile
  }
  const size_t cchPrefix = sizeof kUserPrefix - 1;
  for (size_t i = 0; i < buf.size();) {
    size_t len = strnlen(buf.data() + i, buf.size() - i);
    if (len > cchPrefix && memcmp(buf.data() + i, kUserPrefix, cchPrefix) == 0)
      pnames->emplace_back(buf.data() + i + cchPrefix, len - cchPrefix);
    i += len + 1;
  }
  return NO_ERROR;
}

// The stored spelling of name among names, or "" when there is none.
std::string stored_name(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (same_name(n, name)) return n;
  return std::string();
}

bool valid_name(const char* psz, ULONG cb) {
  return cb > 0 && cb <= CCHMAXEANAME && memchr(psz, '\0', cb) == nullptr;
}

ULONG align4(ULONG n) { return (n + 3) & ~3u; }

// --- setting a list ----------------------------------------------------------------------

struct SetEntry {
  ULONG off;  // of the FEA2 in the list, for oError
  std::string name;
  const BYTE* pbValue;
  ULONG cbValue;
};

// The entries of an FEA2LIST, every one inside its cbList.
APIRET parse_fea2_list(const FEA2LIST* pfl, std::vector<SetEntry>* pentries, PULONG poError) {
  const BYTE* base = reinterpret_cast<const BYTE*>(pfl);
  ULONG cbList = pfl->cbList;
  ULONG off = offsetof(FEA2LIST, list);
  for (;;) {
    *poError = off;
    if (cbList < off || cbList - off < kFeaFixed + 1) return ERROR_EA_LIST_INCONSISTENT;
    const FEA2* pfea = reinterpret_cast<const FEA2*>(base + off);
    ULONG cbEntry = kFeaFixed + pfea->cbName + 1 + pfea->cbValue;
    if (cbList - off < cbEntry || pfea->szName[pfea->cbName] != '\0') return ERROR_EA_LIST_INCONSISTENT;
    if (!valid_name(pfea->szName, pfea->cbName)) return ERROR_INVALID_EA_NAME;
    pentries->push_back(SetEntry{off, std::string(pfea->szName, pfea->cbName),
                                 reinterpret_cast<const BYTE*>(pfea->szName) + pfea->cbName + 1, pfea->cbValue});
    if (pfea->oNextEntryOffset == 0) return NO_ERROR;
    if (pfea->oNextEntryOffset < cbEntry || pfea->oNextEntryOffset > cbList - off) return ERROR_EA_LIST_INCONSISTENT;
    off += pfea->oNextEntryOffset;
  }
}

// What an attribute held before a change, to put back.
struct OldValue {
  std::string lname;
  bool fHad = false;
  std::vector<char> value;
};

int read_old(const char* pszPath, const std::string& lname, OldValue* pold) {
  pold->lname = lname;
  for (;;) {
    ssize_t n = getxattr(pszPath, lname.c_str(), nullptr, 0);
    if (n < 0) return errno == ENODATA ? 0 : errno;
    pold->value.resize((size_t)n);
    n = getxattr(pszPath, lname.c_str(), pold->value.data(), pold->value.size());
    if (n >= 0) {
      pold->value.resize((size_t)n);
      pold->fHad = true;
      return 0;
    }
    if (errno == ENODATA) return 0;
    if (errno != ERANGE) return errno;
  }
}

int put_value(const char* pszPath, const std::string& lname, const void* pv, size_t cb) {
  if (cb == 0) return removexattr(pszPath, lname.c_str()) == 0 || errno == ENODATA ? 0 : errno;
  return setxattr(pszPath, lname.c_str(), pv, cb, 0) == 0 ? 0 : errno;
}

void restore(const char* pszPath, const std::vector<OldValue>& olds) {
  for (auto it = olds.rbegin(); it != olds.rend(); ++it) {
    if (it->fHad)
      setxattr(pszPath, it->lname.c_str(), it->value.data(), it->value.size(), 0);
    else
      removexattr(pszPath, it->lname.c_str());
  }
}

// Makes the file's attributes reach the disk.
int write_through(const char* pszPath) {
  int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;  // unreadable: the change stands, unflushed
  int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return err == EINVAL ? 0 : err;  // a special file that cannot be flushed
}

// --- file system limits -------------------------------------------------------------------

enum LimitRule { LIMIT_NONE, LIMIT_EXT_BLOCK, LIMIT_FIXED };

struct FsLimit {
  __fsword_t type;
  LimitRule rule;
  ULONG cbMaxValue;
  ULONG cbMaxList;
};

const FsLimit kFsLimits[] = {
    {0xEF53, LIMIT_EXT_BLOCK, 0, 0},                         // ext2, ext3, ext4
    {0x58465342, LIMIT_FIXED, kMaxValue, kNoListLimit},     // XFS
    {0x3153464A, LIMIT_FIXED, kMaxValue, kNoListLimit},     // JFS
    {0x2FC12FC1, LIMIT_FIXED, kMaxValue, kNoListLimit},     // ZFS
    {0x01021994, LIMIT_FIXED, kMaxValue, kNoListLimit},     // tmpfs
    {0x9123683E, LIMIT_FIXED, 3690, kNoListLimit},          // Btrfs
    {0x858458F6, LIMIT_NONE, 0, 0},                         // ramfs
    {0x4D44, LIMIT_NONE, 0, 0},                             // FAT
    {0x2011BAB0, LIMIT_NONE, 0, 0},                         // exFAT
    {0x9660, LIMIT_NONE, 0, 0},                             // ISO 9660
};

APIRET query_max_easize(const char* pszRoute, PEASIZEBUF pbuf) {
  if (int err = fault_all()) return ea_error(err, pszRoute);
  struct statfs sfs {};
  if (statfs(pszRoute, &sfs) != 0) return ea_error(errno, pszRoute);
  const FsLimit* plim = nullptr;
  for (const FsLimit& l : kFsLimits)
    if (l.type == sfs.f_type) plim = &l;
  if (plim && plim->rule == LIMIT_NONE) return ERROR_EAS_NOT_SUPPORTED;
  // The attribute asked for is not expected to exist; how the file system
  // answers tells whether it has user attributes.
  if (getxattr(pszRoute, "user.pmvx.probe", nullptr, 0) < 0 && errno != ENODATA)
    return ea_error(errno, pszRoute);
  ULONG cbValue = kMaxValue, cbList = kNoListLimit;
  if (plim && plim->rule == LIMIT_EXT_BLOCK) {
    ULONG bs = (ULONG)std::clamp<long>((long)sfs.f_bsize, 1024, 65536);
    cbValue = std::min<ULONG>(bs - 308, kMaxValue);
    cbList = bs;
  } else if (plim) {
    cbValue = plim->cbMaxValue;
    cbList = plim->cbMaxList;
  }
  pbuf->cbMaxEASize = (USHORT)cbValue;
  pbuf->cbMaxEAListSize = cbList;
  return NO_ERROR;
}

}  // namespace

// --- entry points ----------------------------------------------------------------------

APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf,
                        PULONG pulCount, ULONG ulInfoLevel) {
  if (ulRefType != ENUMEA_REFTYPE_PATH || !pvFile || !pvBuf || !pulCount || ulEntry == 0)
    return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != ENUMEA_LEVEL_NO_VALUE) return ERROR_INVALID_LEVEL;
  const char* pszPath = static_cast<const char*>(pvFile);
  std::vector<std::string> names;
  if (APIRET rc = list_names(pszPath, &names)) return rc;
  BYTE* base = static_cast<BYTE*>(pvBuf);
  ULONG cWanted = *pulCount, cGiven = 0, off = 0;
  PDENA2 pprev = nullptr;
  for (size_t i = ulEntry - 1; i < names.size() && cGiven < cWanted; ++i) {
    const std::string& name = names[i];
    ssize_t cbValue = getxattr(pszPath, linux_name(name).c_str(), nullptr, 0);
    if (cbValue < 0) {
      if (errno != ENODATA) return ea_error(errno, pszPath);
      cbValue = 0;  // removed since the listing
    }
    ULONG cbEntry = kFeaFixed + (ULONG)name.size() + 1;
    if (off > cbBuf || cbBuf - off < cbEntry) {
      if (cGiven == 0) return ERROR_BUFFER_OVERFLOW;
      break;
    }
    PDENA2 pd = reinterpret_cast<PDENA2>(base + off);
    pd->oNextEntryOffset = 0;
    pd->fEA = 0;
    pd->cbName = (BYTE)name.size();
    pd->cbValue = (USHORT)std::min<ssize_t>(cbValue, kMaxValue);
    memcpy(pd->szName, name.c_str(), name.size() + 1);
    if (pprev) pprev->oNextEntryOffset = (ULONG)(reinterpret_cast<BYTE*>(pd) - reinterpret_cast<BYTE*>(pprev));
    pprev = pd;
    off = align4(off + cbEntry);
    ++cGiven;
  }
  *pulCount = cGiven;
  return NO_ERROR;
}

APIRET dos_query_eas(const char* pszPath, PVOID pInfoBuf, ULONG cbInfoBuf) {
  if (cbInfoBuf < sizeof(EAOP2)) return ERROR_INVALID_PARAMETER;
  PEAOP2 peaop = static_cast<PEAOP2>(pInfoBuf);
  PGEA2LIST pgl = peaop->fpGEA2List;
  PFEA2LIST pfl = peaop->fpFEA2List;
  if (!pgl || !pfl) return ERROR_INVALID_PARAMETER;
  peaop->oError = 0;
  std::vector<std::string> names;
  if (APIRET rc = list_names(pszPath, &names)) return rc;
  const BYTE* gbase = reinterpret_cast<const BYTE*>(pgl);
  BYTE* fbase = reinterpret_cast<BYTE*>(pfl);
  const ULONG cbRoom = pfl->cbList;
  ULONG goff = offsetof(GEA2LIST, list), foff = offsetof(FEA2LIST, list), fend = foff;
  PFEA2 pprev = nullptr;
  for (;;) {
    peaop->oError = goff;
    if (pgl->cbList < goff || pgl->cbList - goff < kGeaFixed + 1) return ERROR_EA_LIST_INCONSISTENT;
    const GEA2* pgea = reinterpret_cast<const GEA2*>(gbase + goff);
    ULONG cbGea = kGeaFixed + pgea->cbName + 1;
    if (pgl->cbList - goff < cbGea || pgea->szName[pgea->cbName] != '\0') return ERROR_EA_LIST_INCONSISTENT;
    if (!valid_name(pgea->szName, pgea->cbName)) return ERROR_INVALID_EA_NAME;
    std::string name(pgea->szName, pgea->cbName);
    ULONG cbHead = kFeaFixed + pgea->cbName + 1;
    if (foff > cbRoom || cbRoom - foff < cbHead) return ERROR_BUFFER_OVERFLOW;
    PFEA2 pfea = reinterpret_cast<PFEA2>(fbase + foff);
    ULONG cbValue = 0;
    std::string stored = stored_name(names, name);
    if (!stored.empty()) {
      std::string lname = linux_name(stored);
      ssize_t n = getxattr(pszPath, lname.c_str(), nullptr, 0);
      if (n < 0 && errno != ENODATA) return ea_error(errno, pszPath);
      if (n > (ssize_t)kMaxValue) return ERROR_EA_VALUE_UNSUPPORTABLE;
      if (n > 0) {
        if ((ULONG)n > cbRoom - foff - cbHead) return ERROR_BUFFER_OVERFLOW;
        n = getxattr(pszPath, lname.c_str(), reinterpret_cast<BYTE*>(pfea) + cbHead, cbRoom - foff - cbHead);
        if (n < 0 && errno != ENODATA) return ea_error(errno, pszPath);
        cbValue = n < 0 ? 0 : (ULONG)n;
      }
    }
    pfea->oNextEntryOffset = 0;
    pfea->fEA = 0;
    pfea->cbName = pgea->cbName;
    pfea->cbValue = (USHORT)cbValue;
    memcpy(pfea->szName, pgea->szName, pgea->cbName + 1u);
    if (pprev) pprev->oNextEntryOffset = (ULONG)(reinterpret_cast<BYTE*>(pfea) - reinterpret_cast<BYTE*>(pprev));
    pprev = pfea;
    fend = foff + cbHead + cbValue;
    foff = align4(fend);
    if (pgea->oNextEntryOffset == 0) break;
    if (pgea->oNextEntryOffset < cbGea || pgea->oNextEntryOffset > pgl->cbList - goff)
      return ERROR_EA_LIST_INCONSISTENT;
    goff += pgea->oNextEntryOffset;
  }
  pfl->cbList = fend;
  peaop->oError = 0;
  return NO_ERROR;
}

APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf, ULONG flOptions) {
  if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
  if (!*pszPathName) return ERROR_INVALID_NAME;
  if (strlen(pszPathName) >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  if (ulInfoLevel != FIL_QUERYEASIZE) return ERROR_INVALID_LEVEL;
  if (cbInfoBuf < sizeof(EAOP2)) return ERROR_INVALID_PARAMETER;
  PEAOP2 peaop = static_cast<PEAOP2>(pInfoBuf);
  if (!peaop->fpFEA2List) return ERROR_INVALID_PARAMETER;
  std::vector<SetEntry> entries;
  if (APIRET rc = parse_fea2_list(peaop->fpFEA2List, &entries, &peaop->oError)) return rc;
  std::vector<std::string> names;
  if (APIRET rc = list_names(pszPathName, &names)) return rc;
  std::vector<OldValue> olds;
  for (const SetEntry& e : entries) {
    peaop->oError = e.off;
    std::string stored = stored_name(names, e.name);
    OldValue old;
    int err = read_old(pszPathName, linux_name(stored.empty() ? e.name : stored), &old);
    if (!err) err = fault_set(e.name);
    if (!err) err = put_value(pszPathName, old.lname, e.pbValue, e.cbValue);
    if (err) {
      restore(pszPathName, olds);
      return ea_error(err, pszPathName);
    }
    if (stored.empty() && e.cbValue) names.push_back(e.name);  // a later entry of the same name finds it
    olds.push_back(std::move(old));
  }
  if (flOptions & DSPI_WRTTHRU) {
    if (int err = write_through(pszPathName)) {
      restore(pszPathName, olds);
      return ea_error(err, pszPathName);
    }
  }
  peaop->oError = 0;
  return NO_ERROR;
}

APIRET DosFSCtl(PVOID pData, ULONG cbData, PULONG pcbData, PVOID pParms, ULONG cbParms, PULONG pcbParms,
                ULONG function, PCSZ pszRoute, HFILE hFile, ULONG method) {
  if (function != FSCTL_MAX_EASIZE) return ERROR_INVALID_FUNCTION;
  if (method != FSCTL_PATHNAME || !pszRoute || !*pszRoute || !pData) return ERROR_INVALID_PARAMETER;
  if (pcbData) *pcbData = sizeof(EASIZEBUF);
  if (pcbParms) *pcbParms = 0;
  if (cbData < sizeof(EASIZEBUF)) return ERROR_BUFFER_OVERFLOW;
  return query_max_easize(pszRoute, static_cast<PEASIZEBUF>(pData));
}

void PmvxAutoFaultAttributes(ULONG ulKind, PCSZ pszName, int iErrno) {
  Faults& f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (ulKind == PMVX_EA_FAULT_ALL) {
    f.iAll = iErrno;
  } else if (ulKind == PMVX_EA_FAULT_SET) {
    f.iSet = iErrno;
    f.fSetAnyName = pszName == nullptr;
    f.sSetName = pszName ? pszName : "";
  }
}
