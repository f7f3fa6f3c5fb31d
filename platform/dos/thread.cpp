// Threads: a platform id for every thread that uses the platform, threads
// started on a stack the program supplies (pthread_attr_setstack, with a
// guard page inside the block), and the wait for a thread's end, after which
// the program may free that stack.
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "dos/threads.h"
#include "pmvx/dos.h"

namespace {

struct ThreadRecord {
  long ktid = 0;
  bool created = false;  // started by DosCreateThread (joinable)
  bool ended = false;
  bool joining = false;
  pthread_t thread{};
};

std::mutex g_threads_mutex;
std::unordered_map<TID, ThreadRecord>& threads() {
  static auto* m = new std::unordered_map<TID, ThreadRecord>;
  return *m;
}
std::atomic<TID> g_next_tid{1};
thread_local TID t_tid = 0;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PMVX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PMVX_SANITIZED 1
#endif
#endif

// The smallest stack the platform runs a thread on; sanitizer builds need far
// more for the same code.
#ifdef PMVX_SANITIZED
constexpr size_t kMinStack = 4u << 20;
#else
constexpr size_t kMinStack = 64u << 10;
#endif

struct StartBlock {
  TID tid;
  PFNTHREAD pfn;
  PVOID arg;
  void* guard;  // the page below the program's stack, made inaccessible, or NULL
};

size_t page_size() { return (size_t)sysconf(_SC_PAGESIZE); }

void* trampoline(void* pv) {
  StartBlock sb = *static_cast<StartBlock*>(pv);
  delete static_cast<StartBlock*>(pv);
  t_tid = sb.tid;
  dos_register_thread(sb.tid, (long)syscall(SYS_gettid));
  sb.pfn(sb.arg);
  // The block is the program's again once the thread has ended.
  if (sb.guard) mprotect(sb.guard, page_size(), PROT_READ | PROT_WRITE);
  std::lock_guard<std::mutex> lock(g_threads_mutex);
  threads()[sb.tid].ended = true;
  return nullptr;
}

}  // namespace

TID dos_current_tid() {
  if (t_tid == 0) {
    t_tid = g_next_tid.fetch_add(1);
    dos_register_thread(t_tid, (long)syscall(SYS_gettid));
  }
  return t_tid;
}

void dos_register_thread(TID tid, long ktid) {
  std::lock_guard<std::mutex> lock(g_threads_mutex);
  threads()[tid].ktid = ktid;
}

long dos_kernel_tid(TID tid) {
  std::lock_guard<std::mutex> lock(g_threads_mutex);
  auto it = threads().find(tid);
  return it == threads().end() || it->second.ended ? 0 : it->second.ktid;
}

TID DosQueryThreadId(void) { return dos_current_tid(); }

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, PVOID pArg, PVOID pStack, ULONG cbStack) {
  if (!ptid || !pfn) return ERROR_INVALID_PARAMETER;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  // The stack must start on a 16-byte boundary; the end is cut to match.
  // A stack that runs over its end would overwrite whatever lies below the
  // program's block, so the first whole page of the block becomes a guard
  // page that stops the thread instead.
  size_t page = page_size();
  uintptr_t lo = (reinterpret_cast<uintptr_t>(pStack) + page - 1) & ~(uintptr_t)(page - 1);
  uintptr_t hi = (reinterpret_cast<uintptr_t>(pStack) + cbStack) & ~(uintptr_t)15;
  void* guard = nullptr;
  int rc = 0;
  if (pStack && hi > lo + page && hi - lo - page >= kMinStack && hi - lo - page >= (size_t)PTHREAD_STACK_MIN) {
    if (mprotect(reinterpret_cast<void*>(lo), page, PROT_NONE) == 0) guard = reinterpret_cast<void*>(lo);
    rc = pthread_attr_setstack(&attr, reinterpret_cast<void*>(lo + page), hi - lo - page);
  } else {
    rc = pthread_attr_setstacksize(&attr, std::max<size_t>(kMinStack, (size_t)cbStack));
  }
  if (rc != 0) {
    if (guard) mprotect(guard, page, PROT_READ | PROT_WRITE);
    pthread_attr_destroy(&attr);
    return ERROR_INVALID_PARAMETER;
  }
  TID tid = g_next_tid.fetch_add(1);
  auto* sb = new StartBlock{tid, pfn, pArg, guard};
  {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    threads()[tid].created = true;
  }
  pthread_t th;
  rc = pthread_create(&th, &attr, trampoline, sb);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    if (guard) mprotect(guard, page, PROT_READ | PROT_WRITE);
    delete sb;
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    threads().erase(tid);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    threads()[tid].thread = th;
  }
  *ptid = tid;
  return NO_ERROR;
}

APIRET DosWaitThread(PTID ptid, ULONG ulWait) {
  if (!ptid) return ERROR_INVALID_PARAMETER;
  pthread_t th;
  {
    std::lock_guard<std::mutex> lock(g_threads_mutex);
    auto it = threads().find(*ptid);
    if (it == threads().end() || !it->second.created) return ERROR_INVALID_THREADID;
    if (ulWait == DCWW_NOWAIT && !it->second.ended) return ERROR_THREAD_NOT_TERMINATED;
    if (it->second.joining || *ptid == t_tid) return ERROR_INVALID_THREADID;
    it->second.joining = true;
    th = it->second.thread;
  }
  // The join also waits until the thread no longer runs on its stack.
  pthread_join(th, nullptr);
  std::lock_guard<std::mutex> lock(g_threads_mutex);
  threads().erase(*ptid);
  return NO_ERROR;
}
