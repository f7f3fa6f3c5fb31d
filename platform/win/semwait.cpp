// WinRequestMutexSem: a mutex request that keeps answering the messages sent
// to the calling thread while it waits.  The waiter sleeps on its own queue,
// which both a send and the mutex's release wake.
#include <chrono>

#include "dos/threads.h"
#include "pmvx/dos.h"
#include "win/internal.h"

using namespace pmvx::win;

APIRET WinRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  std::shared_ptr<Queue> q = current_queue(true);
  APIRET rc = dos_mutex_try(hmtx);
  if (rc != ERROR_TIMEOUT || ulTimeout == SEM_IMMEDIATE_RETURN) return rc;
  uint64_t ticket = dos_mutex_add_waker(hmtx, [q] { q->notify(); });
  if (ticket == 0) return ERROR_INVALID_HANDLE;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ulTimeout);
  for (;;) {
    run_sent_messages(*q);
    rc = dos_mutex_try(hmtx);
    if (rc != ERROR_TIMEOUT) break;
    std::unique_lock<std::mutex> lock(q->m);
    if (!q->sent.empty()) continue;
    if (q->woken.exchange(false)) continue;
    if (ulTimeout == SEM_INDEFINITE_WAIT) {
      q->cv.wait(lock, [&] { return q->woken.load(); });
    } else if (!q->cv.wait_until(lock, until, [&] { return q->woken.load(); })) {
      lock.unlock();
      rc = dos_mutex_try(hmtx);
      break;
    }
    q->woken.store(false);
  }
  dos_mutex_remove_waker(hmtx, ticket);
  return rc;
}
