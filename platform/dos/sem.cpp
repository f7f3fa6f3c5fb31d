// Mutex semaphores: owned by one thread at a time, requested again by their
// owner without blocking (a count), with a timeout.  A release also calls
// the wakers of waiters that wait on their message queue (WinRequestMutexSem).
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include "dos/threads.h"
#include "pmvx/dos.h"

namespace {

// Keeps each mutex semaphore as an owner and a request count under its own lock m, and finds it by
// handle in a map under g_sems_mutex. Requests wait on cv until try_take succeeds; the release
// that brings count to 0 clears owner, notifies cv and then runs the wakers. Where both locks are
// held, g_sems_mutex is taken first; taking them the other way round could deadlock.
struct MutexSem {
  std::mutex m;
  std::condition_variable cv;
  TID owner = 0;
  ULONG count = 0;
  ULONG opens = 1;
  std::string name;
  std::map<uint64_t, std::function<void()>> wakers;
};

std::mutex g_sems_mutex;
std::map<HMTX, std::shared_ptr<MutexSem>>& sems() {
  static auto* m = new std::map<HMTX, std::shared_ptr<MutexSem>>;
  return *m;
}
HMTX g_next_hmtx = 0x00300000;
std::atomic<uint64_t> g_next_ticket{1};

// The returned shared_ptr keeps the semaphore alive after the map lock is dropped, even if a close
// erases its entry meanwhile.
std::shared_ptr<MutexSem> find_sem(HMTX h) {
  std::lock_guard<std::mutex> lock(g_sems_mutex);
  auto it = sems().find(h);
  return it == sems().end() ? nullptr : it->second;
}

// Takes the semaphore when free or already ours; sem.m is held.
bool try_take(MutexSem& s, TID self) {
  if (s.owner == 0 || s.owner == self) {
    s.owner = self;
    ++s.count;
    return true;
  }
  return false;
}

}  // namespace

APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG, BOOL fState) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  auto s = std::make_shared<MutexSem>();
  if (pszName) s->name = pszName;
  // Ownership is set before the map insert, so no other thread can find the semaphore free first.
  if (fState) {
    s->owner = dos_current_tid();
    s->count = 1;
  }
  std::lock_guard<std::mutex> lock(g_sems_mutex);
  if (!s->name.empty())
    for (auto& [h, other] : sems())
      if (other->name == s->name) return ERROR_INVALID_NAME;  // a name is used once
  HMTX h = g_next_hmtx++;
  sems()[h] = s;
  *phmtx = h;
  return NO_ERROR;
}

APIRET DosOpenMutexSem(PCSZ pszName, PHMTX phmtx) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_sems_mutex);
  for (auto& [h, s] : sems()) {
    // Without a name, *phmtx is an input: the handle to open once more.
    if ((pszName && s->name == pszName) || (!pszName && h == *phmtx)) {
      ++s->opens;
      *phmtx = h;
      return NO_ERROR;
    }
  }
  return pszName ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
}

APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return ERROR_INVALID_HANDLE;
  TID self = dos_current_tid();
  std::unique_lock<std::mutex> lock(s->m);
  if (s->count == 0xffff && s->owner == self) return ERROR_TOO_MANY_SEM_REQUESTS;
  if (ulTimeout == SEM_INDEFINITE_WAIT) {
    // The predicate itself takes the semaphore, so the test and the change of owner are one step
    // under the lock.
    s->cv.wait(lock, [&] { return try_take(*s, self); });
    return NO_ERROR;
  }
  // A timeout of 0 tries without blocking and gives ERROR_TIMEOUT if another thread owns it.
  bool ok = s->cv.wait_for(lock, std::chrono::milliseconds(ulTimeout), [&] { return try_take(*s, self); });
  return ok ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return ERROR_INVALID_HANDLE;
  std::vector<std::function<void()>> wake;
  {
    std::lock_guard<std::mutex> lock(s->m);
    if (s->owner != dos_current_tid() || s->count == 0) return ERROR_NOT_OWNER;
    // After two requests by the owner, the first release leaves count at 1 and wakes nobody.
    if (--s->count > 0) return NO_ERROR;
    s->owner = 0;
    for (auto& [t, f] : s->wakers) wake.push_back(f);
  }
  s->cv.notify_all();
  // Called with s->m unlocked, so a waker may itself call dos_mutex_try or dos_mutex_remove_waker.
  for (auto& f : wake) f();
  return NO_ERROR;
}

APIRET DosCloseMutexSem(HMTX hmtx) {
  std::lock_guard<std::mutex> lock(g_sems_mutex);
  auto it = sems().find(hmtx);
  if (it == sems().end()) return ERROR_INVALID_HANDLE;
  {
    // This lock must end before the erase below, which may destroy the mutex it holds.
    std::lock_guard<std::mutex> slock(it->second->m);
    if (it->second->owner != 0) return ERROR_SEM_BUSY;
  }
  if (--it->second->opens == 0) sems().erase(it);
  return NO_ERROR;
}

APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(s->m);
  if (ppid) *ppid = s->owner ? (PID)getpid() : 0;
  if (ptid) *ptid = s->owner;
  if (pulCount) *pulCount = s->count;
  return NO_ERROR;
}

APIRET dos_mutex_try(HMTX hmtx) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(s->m);
  return try_take(*s, dos_current_tid()) ? NO_ERROR : ERROR_TIMEOUT;
}

// Does not test whether the semaphore is already free, so a waiter should add its waker first and
// then call dos_mutex_try, or it can miss a release in between. The waker stays registered across
// releases until removed.
uint64_t dos_mutex_add_waker(HMTX hmtx, std::function<void()> wake) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return 0;
  std::lock_guard<std::mutex> lock(s->m);
  uint64_t t = g_next_ticket.fetch_add(1);
  s->wakers[t] = std::move(wake);
  return t;
}

void dos_mutex_remove_waker(HMTX hmtx, uint64_t ticket) {
  std::shared_ptr<MutexSem> s = find_sem(hmtx);
  if (!s) return;
  std::lock_guard<std::mutex> lock(s->m);
  s->wakers.erase(ticket);
}
