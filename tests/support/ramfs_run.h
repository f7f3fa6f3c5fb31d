// For tests of a file system without user extended attributes: the test
// binary runs some of its own tests again inside a user and mount namespace
// of its own (unshare -rm, no privileges needed) with a ramfs mounted on a
// fresh folder, whose path the inner run finds in PMVX_RAMFS_DIR.
#pragma once

#include <string>

// The ramfs folder when this process is the inner run, else nullptr.
const char* RamfsDir(void);

// Runs the tests of this binary that match the gtest filter in the namespace
// and returns their exit status (0: all passed); *psOutput receives what they
// wrote.  Returns -1 when this machine cannot make such a namespace (user
// namespaces switched off), with the reason in *psOutput.
int RunTestsOnRamfs(const char* pszFilter, std::string* psOutput);
