// Threads on a program-supplied stack, mutex semaphores with timeouts and
// counts, WinRequestMutexSem answering sends while it waits, priorities.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "pmvx/dos.h"
#include "pmvx/win.h"

namespace {

// The address range to test against, lo included and hi excluded, and what the thread found. The
// results are atomic because another thread writes them.
struct StackProbe {
  uintptr_t lo, hi;
  std::atomic<bool> inside{false};
  std::atomic<TID> tid{0};
};

void probe_thread(PVOID pv) {
  auto* p = static_cast<StackProbe*>(pv);
  // The address of a local variable shows which stack the thread is running on.
  int local = 0;
  auto at = reinterpret_cast<uintptr_t>(&local);
  p->inside = at >= p->lo && at < p->hi;
  p->tid = DosQueryThreadId();
}

TEST(Threads, RunOnTheStackTheProgramSupplies) {
  const ULONG cb = 8u << 20;  // large enough for every build, sanitizers included
  void* stack = malloc(cb);
  ASSERT_NE(stack, nullptr);
  StackProbe probe{reinterpret_cast<uintptr_t>(stack), reinterpret_cast<uintptr_t>(stack) + cb};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, probe_thread, &probe, stack, cb), (APIRET)NO_ERROR);
  // The wait must come before the stack is touched or freed, since the thread runs on that memory
  // until it ends.
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), (APIRET)NO_ERROR);
  EXPECT_TRUE(probe.inside.load());
  EXPECT_EQ(probe.tid.load(), tid);
  EXPECT_NE(tid, DosQueryThreadId());
  // Writing every byte would crash if any page of the block were still protected.
  memset(stack, 0, cb);  // its guard page is the program's again
  free(stack);           // only now: the thread has ended
  // The first wait has used up the thread's id, so a second one finds no such thread.
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), (APIRET)ERROR_INVALID_THREADID);
}

TEST(Threads, TooSmallAStackIsReplacedNotOverrun) {
  static char tiny[512];
  // The probe gets the range of the tiny buffer, so "inside" staying false proves that the thread
  // ran on another stack.
  StackProbe probe{reinterpret_cast<uintptr_t>(tiny), reinterpret_cast<uintptr_t>(tiny) + sizeof tiny};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, probe_thread, &probe, tiny, sizeof tiny), (APIRET)NO_ERROR);
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), (APIRET)NO_ERROR);
  EXPECT_FALSE(probe.inside.load());
  EXPECT_EQ(DosCreateThread(nullptr, probe_thread, nullptr, nullptr, 0), (APIRET)ERROR_INVALID_PARAMETER);
}

// Runs in a thread of its own so that the test's main thread is not lowered. The class is read
// back, not assumed, and 0xffff marks a failed call.
void set_idle_thread(PVOID pv) {
  auto* cls = static_cast<std::atomic<ULONG>*>(pv);
  APIRET rc = DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MAXIMUM, 0);
  cls->store(rc == NO_ERROR ? DosQueryThreadPriorityClass(0) : 0xffff);
}

TEST(Priority, IdleClassIsSchedIdle) {
  std::atomic<ULONG> cls{0};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, set_idle_thread, &cls, nullptr, 0), (APIRET)NO_ERROR);
  DosWaitThread(&tid, DCWW_WAIT);
  EXPECT_EQ(cls.load(), (ULONG)PRTYC_IDLETIME);
  // Thread id 0 means the calling thread.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0), (APIRET)NO_ERROR);
  EXPECT_EQ(DosQueryThreadPriorityClass(0), (ULONG)PRTYC_REGULAR);
  // The delta may go up to 31, so 32 is the first value refused.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), (APIRET)ERROR_INVALID_PRIORITY);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 9, 0, 0), (APIRET)ERROR_INVALID_PRIORITY);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0x7ffffff0), (APIRET)ERROR_INVALID_THREADID);
}

TEST(Mutex, OwnerCountsOthersTimeOut) {
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, FALSE), (APIRET)NO_ERROR);
  // Created unowned (FALSE), so even the creating thread may not release it yet.
  EXPECT_EQ(DosReleaseMutexSem(h), (APIRET)ERROR_NOT_OWNER);
  EXPECT_EQ(DosRequestMutexSem(h, SEM_INDEFINITE_WAIT), (APIRET)NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(h, 0), (APIRET)NO_ERROR);  // the owner again: counted
  // The other thread only records its results; they are compared after the join, which also makes
  // the plain variables readable here.
  APIRET other = 0, other_now = 0;
  std::thread t([&] {
    other_now = DosRequestMutexSem(h, SEM_IMMEDIATE_RETURN);
    other = DosRequestMutexSem(h, 30);
    // 9999 marks a release that wrongly succeeded in a thread that never got the mutex.
    if (DosReleaseMutexSem(h) != ERROR_NOT_OWNER) other = 9999;
  });
  t.join();
  EXPECT_EQ(other_now, (APIRET)ERROR_TIMEOUT);
  EXPECT_EQ(other, (APIRET)ERROR_TIMEOUT);
  // An owned semaphore cannot be closed. The count is two here, so both releases below are needed
  // before another thread can get it.
  EXPECT_EQ(DosCloseMutexSem(h), (APIRET)ERROR_SEM_BUSY);
  EXPECT_EQ(DosReleaseMutexSem(h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(h), (APIRET)NO_ERROR);
  // This thread releases before it ends, so that the close below finds no owner.
  std::thread t2([&] { other = DosRequestMutexSem(h, 1000); DosReleaseMutexSem(h); });
  t2.join();
  EXPECT_EQ(other, (APIRET)NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(h, 0), (APIRET)ERROR_INVALID_HANDLE);
}

MRESULT EXPENTRY counting_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Adding one proves that the answer came from this procedure: 41 must come back as 42.
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Mutex, WinRequestAnswersSendsWhileWaiting) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "TestMutexWin", counting_proc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "TestMutexWin", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                              nullptr, nullptr);
  HMTX h = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &h, 0, FALSE), (APIRET)NO_ERROR);
  // Keeps the threads in step: 1, the holder has the mutex; 2, this thread is about to wait; 3,
  // the second holder has it; 4, this thread's request has timed out.
  std::atomic<int> stage{0};
  ULONG answer = 0;
  // The holder sends to our window while holding the mutex, then releases:
  // our wait must answer that send or both threads would hang.
  std::thread holder([&] {
    DosRequestMutexSem(h, SEM_INDEFINITE_WAIT);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    // The window belongs to the main thread, so the send returns only when that thread handles it,
    // which it must do from within its mutex wait.
    answer = LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(41), 0));
    DosReleaseMutexSem(h);
  });
  while (stage != 1) std::this_thread::yield();
  // Set before the request, because this thread cannot signal once it is waiting.
  stage = 2;
  EXPECT_EQ(WinRequestMutexSem(h, SEM_INDEFINITE_WAIT), (APIRET)NO_ERROR);
  // The answer is a plain variable, so it may be read only after the join.
  holder.join();
  EXPECT_EQ(answer, 42u);
  // The wait made this thread the owner; without this release the second holder would wait for
  // ever.
  EXPECT_EQ(DosReleaseMutexSem(h), (APIRET)NO_ERROR);
  // Held elsewhere: the request times out.
  std::thread holder2([&] {
    DosRequestMutexSem(h, SEM_INDEFINITE_WAIT);
    stage = 3;
    while (stage != 4) std::this_thread::yield();
    DosReleaseMutexSem(h);
  });
  while (stage != 3) std::this_thread::yield();
  // The second holder does not let go before stage 4, so this request can only time out, however
  // the threads are scheduled.
  EXPECT_EQ(WinRequestMutexSem(h, 20), (APIRET)ERROR_TIMEOUT);
  stage = 4;
  holder2.join();
  DosCloseMutexSem(h);
  // Taken down in the reverse order of creation: window, queue, then the anchor block.
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
