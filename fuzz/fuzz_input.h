// Shared by the fuzz targets whose readers take a file name: puts the input
// into a new temporary file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// pszPath is a mkstemp template ("/tmp/name_XXXXXX") and receives the name.
// Returns false, with no file left, when the file cannot be made or written.
inline bool WriteFuzzInput(const uint8_t* data, size_t size, char* pszPath) {
  int fd = mkstemp(pszPath);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  close(fd);
  if (done == size) return true;
  unlink(pszPath);
  return false;
}
