// Inside of the kernel services shared with the window services: the thread
// registry (platform thread ids and their kernel ids) and the mutex
// semaphores' wait, which WinRequestMutexSem drives while it answers sends.
#pragma once

#include <cstdint>
#include <functional>

#include "pmvx/types.h"

// The platform id of the calling thread, given on first use.
TID dos_current_tid();
// Tells the registry the kernel id of a thread (done by dos_current_tid).
void dos_register_thread(TID tid, long ktid);
// The kernel id of a running thread, 0 when it is unknown or has ended.
long dos_kernel_tid(TID tid);

// One try at a mutex for the calling thread: NO_ERROR when it is now owned,
// ERROR_TIMEOUT when another thread owns it, another code for a bad handle.
APIRET dos_mutex_try(HMTX hmtx);
// Adds or removes a function that a release of the mutex calls (to wake a
// waiter that waits on something else, such as its message queue).
// Returns a ticket for the removal, 0 for a bad handle.
uint64_t dos_mutex_add_waker(HMTX hmtx, std::function<void()> wake);
void dos_mutex_remove_waker(HMTX hmtx, uint64_t ticket);
