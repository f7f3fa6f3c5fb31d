// Files for tests: a private folder that goes again at the end, a file read
// whole, and the little-endian words of the formats the program writes.
#pragma once

#include <string>

#include "pmvx/types.h"

// A new folder below /tmp (named after prefix), removed with all it holds by
// the destructor, also where a test made some of it read-only.  path is
// empty when no folder could be made.
struct TempDir {
  explicit TempDir(const char* pszPrefix = "pmvx-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// The whole file's bytes; "" when it cannot be read.
std::string ReadFileString(const std::string& path);

// The 32-bit little-endian word at byte i of s.
ULONG U32At(const std::string& s, size_t i);
