// Runs pmvx-batch as a person would from a shell, for the tests of the batch
// tool and of what it decodes.
#pragma once

#include <string>

struct BatchResult {
  int rc = -1;      // the exit code, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
  std::string All() const { return out + err; }
};

// Runs pmvx-batch with args (shell words, quoted where they must be) in the
// folder dir, with HOME and XDG_CONFIG_HOME inside it, no DPATH and no
// PMVX_DISPLAY_BITS unless env (settings such as "PMVX_DISPLAY_BITS=8") gives
// one.  An empty dir runs it in a folder of its own, removed afterwards.
BatchResult RunBatch(const std::string& args, const std::string& dir = "", const std::string& env = "");
