/*
 * Makes and removes temporary folders and reads files back as raw bytes.
 */
#include "support/test_files.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

TempDir::TempDir(const char* pszPrefix) {
  std::string tmpl = std::string("/tmp/") + pszPrefix + "-XXXXXX";
  if (mkdtemp(tmpl.data())) path = tmpl;
}

TempDir::~TempDir() {
  if (path.empty()) return;
  std::error_code ec;
  // The mode changes before ++it steps into the folder, so one without read permission can be
  // entered too.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_directory(ec)) chmod(it->path().c_str(), 0700);
  chmod(path.c_str(), 0700);
  fs::remove_all(path, ec);
}

std::string ReadFileString(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

ULONG U32At(const std::string& s, size_t i) {
  // Without unsigned char a byte from 0x80 up could be sign-extended and set all the higher bits.
  auto b = [&](size_t k) { return ULONG(static_cast<unsigned char>(s[i + k])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}
