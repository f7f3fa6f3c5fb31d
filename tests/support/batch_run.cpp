/*
 * Builds one shell command that runs pmvx-batch in a chosen folder, then returns its exit code and
 * both output streams.
 */
#include "support/batch_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

BatchResult RunBatch(const std::string& args, const std::string& dir, const std::string& env) {
  BatchResult r;
  char szTemp[] = "/tmp/pmvx-batch-run-XXXXXX";
  if (!mkdtemp(szTemp)) return r;
  // The streams are caught here even when dir is given, so the caller's folder gains no extra
  // files.
  std::string sOut = std::string(szTemp) + "/out.txt", sErr = std::string(szTemp) + "/err.txt";
  std::string sDir = dir.empty() ? szTemp : dir;
  std::string cmd = "cd '" + sDir + "' && env -u DPATH -u PMVX_DISPLAY_BITS HOME='" + sDir + "' XDG_CONFIG_HOME='" +
                    sDir + "/config' " + env + " " PMVX_BINARY_DIR "/pmvx-batch " + args + " >'" + sOut + "' 2>'" +
                    sErr + "'";
  int st = system(cmd.c_str());
  // An end by signal has no exit code and stays -1.
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = slurp(sOut);
  r.err = slurp(sErr);
  std::error_code ec;
  std::filesystem::remove_all(szTemp, ec);
  return r;
}
