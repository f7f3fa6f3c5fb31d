/*
 * Starts this test binary again inside a new namespace and reports its exit status. A trial
 * unshare comes first, so that a machine without namespaces is told apart from failing tests.
 */
#include "support/ramfs_run.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Runs a shell command line, returning its exit status and its output.
int run_command(const std::string& sCommand, std::string* psOutput) {
  psOutput->clear();
  FILE* pf = popen((sCommand + " 2>&1").c_str(), "r");
  if (!pf) return -1;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pf)) > 0) psOutput->append(buf, n);
  int status = pclose(pf);
  // A shell ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  // A quote inside closes the string, adds an escaped quote and opens it again.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

const char* RamfsDir(void) { return getenv("PMVX_RAMFS_DIR"); }

int RunTestsOnRamfs(const char* pszFilter, std::string* psOutput) {
  if (run_command("unshare -rm true", psOutput) != 0) return -1;
  char szDir[] = "/tmp/pmvx-ramfs-XXXXXX";
  if (!mkdtemp(szDir)) return -1;
  std::string sSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  // The folder, binary and filter reach the inner script as $0, $1 and $2.
  std::string sCommand = "PMVX_RAMFS_DIR=" + shell_quoted(szDir) + " unshare -rm sh -c " +
                         shell_quoted("mount -t ramfs ramfs \"$0\" || exit 77; exec \"$1\" --gtest_filter=\"$2\"") +
                         " " + shell_quoted(szDir) + " " + shell_quoted(sSelf) + " " + shell_quoted(pszFilter);
  int status = run_command(sCommand, psOutput);
  // The mount existed only in the inner namespace, so the folder is empty here.
  rmdir(szDir);
  return status == 77 ? -1 : status;
}
