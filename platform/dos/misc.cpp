// Memory blocks and the date and time.
#include <sched.h>
#include <sys/mman.h>
#include <time.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "pmvx/dos.h"

namespace {

// Blocks are whole pages, as the program expects of committed memory; the
// size is kept for the release.
std::mutex g_mem_mutex;
std::unordered_map<void*, size_t>& blocks() {
  static auto* m = new std::unordered_map<void*, size_t>;
  return *m;
}

}  // namespace

// The flags are ignored: each block is readable, writable and zero-filled. cb is recorded as
// requested, and munmap rounds it up to whole pages itself.
APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG) {
  if (!ppb || cb == 0) return ERROR_INVALID_PARAMETER;
  void* p = mmap(nullptr, cb, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    *ppb = nullptr;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  std::lock_guard<std::mutex> lock(g_mem_mutex);
  blocks()[p] = cb;
  *ppb = p;
  return NO_ERROR;
}

// The name is ignored; the block is the same private mapping that DosAllocMem makes.
APIRET DosAllocSharedMem(PVOID* ppb, PCSZ, ULONG cb, ULONG flag) { return DosAllocMem(ppb, cb, flag); }

APIRET DosFreeMem(PVOID pb) {
  size_t cb = 0;
  {
    // The record goes before the mapping does. In the other order, another thread could be given
    // the same address by mmap, and its new record would be erased here.
    std::lock_guard<std::mutex> lock(g_mem_mutex);
    auto it = blocks().find(pb);
    if (it == blocks().end()) return ERROR_INVALID_PARAMETER;
    cb = it->second;
    blocks().erase(it);
  }
  munmap(pb, cb);
  return NO_ERROR;
}

APIRET DosGetDateTime(PDATETIME pdt) {
  if (!pdt) return ERROR_INVALID_PARAMETER;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  pdt->hours = (UCHAR)t.tm_hour;
  pdt->minutes = (UCHAR)t.tm_min;
  pdt->seconds = (UCHAR)t.tm_sec;
  // Nanoseconds to hundredths: 987654321 gives 98, and the result stays within 0 to 99.
  pdt->hundredths = (UCHAR)(ts.tv_nsec / 10000000);
  pdt->day = (UCHAR)t.tm_mday;
  pdt->month = (UCHAR)(t.tm_mon + 1);
  pdt->year = (USHORT)(t.tm_year + 1900);
  // Minutes west of UTC, as the platform counts the zone.
  pdt->timezone = (SHORT)(-t.tm_gmtoff / 60);
  pdt->weekday = (UCHAR)t.tm_wday;
  return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
  timespec ts{(time_t)(msec / 1000), (long)(msec % 1000) * 1000000L};
  // nanosleep writes the time left back into ts, so a sleep interrupted by a signal goes on with
  // the remainder. 1500 ms starts as 1 s and 500000000 ns.
  while (nanosleep(&ts, &ts) != 0) {
  }
  return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  if (iStart != QSV_NUMPROCESSORS || iLast != QSV_NUMPROCESSORS || !pBuf || cbBuf < sizeof(ULONG))
    return ERROR_INVALID_PARAMETER;
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the processors the calling thread may run on, which can be fewer than the machine has;
  // if the query fails, the answer is 1.
  int c = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  *static_cast<PULONG>(pBuf) = c > 0 ? ULONG(c) : 1;
  return NO_ERROR;
}
