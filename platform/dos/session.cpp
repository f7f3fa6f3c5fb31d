// Sessions and file deletion.  A session is a program started with
// posix_spawn in a process session of its own, with the caller's environment
// and standard output, its input from /dev/null; the caller never waits for
// it (a detached thread reaps it when it ends, so no zombie stays).  The
// parameter text is split here into the program's arguments; no shell ever
// sees it, so characters such as ; | $ ` > reach the program as they stand.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pmvx/dos.h"
#include "pmvx/win.h"
#include "win/error_info.h"

extern char** environ;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Blanks separate arguments; double quotes group, with \" and \\ inside a
// group standing for a quote and a backslash.  "" is an empty argument.
std::vector<std::string> split_inputs(const char* psz) {
  std::vector<std::string> args;
  if (!psz) return args;
  const char* p = psz;
  for (;;) {
    while (is_blank(*p)) ++p;
    if (!*p) break;
    std::string arg;
    bool fQuoted = false;
    for (; *p && (fQuoted || !is_blank(*p)); ++p) {
      if (*p == '"') {
        fQuoted = !fQuoted;
      } else if (fQuoted && *p == '\\' && (p[1] == '"' || p[1] == '\\')) {
        arg += *++p;
      } else {
        arg += *p;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

bool is_program(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The program file: a name with "/" as it stands, else the first regular
// file of that name along PATH (empty when there is none).
std::string find_program(const char* pszName) {
  if (strchr(pszName, '/')) return pszName;
  const char* pszPath = getenv("PATH");
  std::string path = pszPath ? pszPath : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + pszName;
    if (is_program(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

APIRET dos_error(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_INVALID_FUNCTION;
  }
}

APIRET session_failed(APIRET rc, const std::string& program, int err) {
  std::string text = "The program " + program + " cannot be started: " + strerror(err) + ".";
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, PMERR_SESSION_NOT_STARTED), text.c_str());
  return rc;
}

APIRET spawn(const std::string& file, const std::vector<std::string>& args, pid_t* ppid) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A session of its own (the program outlives this one and a terminal's
  // signals stay with us), default signal handling and no blocked signals,
  // whatever this process's threads have set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  int err = posix_spawn(ppid, file.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return (APIRET)err;
}

}  // namespace

APIRET DosDelete(PCSZ pszFile) {
  if (!pszFile || !*pszFile) return ERROR_FILE_NOT_FOUND;
  if (strlen(pszFile) >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  struct stat st {};
  if (lstat(pszFile, &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (unlink(pszFile) == 0) return NO_ERROR;
  int err = errno;
  if (err == ENOENT) {
    // Which part is missing: the file itself or a folder on its way.
    std::string dir(pszFile);
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    return stat(dir.c_str(), &st) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return dos_error(err);
}

APIRET DosStartSession(const STARTDATA* psd, PULONG pidSession, PPID ppid) {
  if (pidSession) *pidSession = 0;
  if (ppid) *ppid = 0;
  if (!psd || !psd->PgmName || !*psd->PgmName) {
    set_thread_error(MAKEERRORID(SEVERITY_ERROR, PMERR_SESSION_NOT_STARTED), "No program was named.");
    return ERROR_INVALID_PARAMETER;
  }
  std::string program = psd->PgmName;
  std::string file = find_program(program.c_str());
  if (file.empty() || !is_program(file)) return session_failed(ERROR_FILE_NOT_FOUND, program, ENOENT);
  if (access(file.c_str(), X_OK) != 0) return session_failed(ERROR_ACCESS_DENIED, program, EACCES);

  std::vector<std::string> args{program};
  for (std::string& a : split_inputs(reinterpret_cast<const char*>(psd->PgmInputs))) args.push_back(std::move(a));
  pid_t pid = 0;
  APIRET err = spawn(file, args, &pid);
  if (err != 0) return session_failed(dos_error((int)err), program, (int)err);
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
  }).detach();
  if (pidSession) *pidSession = (ULONG)pid;
  if (ppid) *ppid = (PID)pid;
  return NO_ERROR;
}

LONG PmvxSplitProgramInputs(PCSZ pszInputs, PSZ* apszArgs, ULONG cMax, PSZ pszBuf, ULONG cbBuf) {
  std::vector<std::string> args = split_inputs(pszInputs);
  if (args.size() > cMax) return -1;
  size_t at = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!pszBuf || at + args[i].size() + 1 > cbBuf) return -1;
    memcpy(pszBuf + at, args[i].c_str(), args[i].size() + 1);
    apszArgs[i] = pszBuf + at;
    at += args[i].size() + 1;
  }
  return (LONG)args.size();
}
