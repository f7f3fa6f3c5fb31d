// Message queues: posts and sends in order, cross-thread sends in both
// directions, peeking without removal and the message range filter, WM_QUIT,
// the idle wait, window words and object windows, error information.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pmvx/dos.h"
#include "pmvx/win.h"
#include "platform/win/diagnostics.h"
#include "win_test_support.h"

namespace {

MRESULT EXPENTRY echo_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) {
    Log().Add(hwnd, msg);
    return MRFROMLONG(LONGFROMMP(mp1) + 1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().Clear();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab_, "TestEcho", echo_proc, 0, 0));
    hwnd_ = WinCreateWindow(HWND_OBJECT, "TestEcho", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 7, nullptr,
                            nullptr);
    ASSERT_NE(hwnd_, NULLHANDLE);
  }
  void TearDown() override {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
    }
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  void Pump() {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND hwnd_ = NULLHANDLE;
};

TEST_F(QueueTest, SendRunsAtOncePostsWaitInOrder) {
  WinPostMsg(hwnd_, WM_USER + 1, 0, 0);
  WinPostMsg(hwnd_, WM_USER + 2, 0, 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd_, WM_USER + 3, MPFROMLONG(41), 0)), 42u);
  Pump();
  ExpectSequence(Log().Take(), {{hwnd_, WM_USER + 3}, {hwnd_, WM_USER + 1}, {hwnd_, WM_USER + 2}});
}

struct PeekCase {
  const char* name;
  ULONG first, last;
  ULONG expect;  // the message found first, 0 for none
};

TEST_F(QueueTest, PeekFiltersByRangeAndLeavesTheMessage) {
  const PeekCase cases[] = {
      {"all", 0, 0, WM_CLOSE},
      {"user and above (wrapped range)", WM_USER, 0, WM_USER + 12},
      {"plain range", WM_USER + 12, WM_USER + 12, WM_USER + 12},
      {"below user", 0, WM_USER - 1, WM_CLOSE},
      {"nothing in range", WM_USER + 13, WM_USER + 20, 0},
  };
  WinPostMsg(hwnd_, WM_CLOSE, 0, 0);
  WinPostMsg(hwnd_, WM_USER + 12, 0, 0);
  for (const PeekCase& c : cases) {
    for (int pass = 0; pass < 2; ++pass) {  // PM_NOREMOVE leaves it for the next look
      QMSG q{};
      BOOL found = WinPeekMsg(hab_, &q, hwnd_, c.first, c.last, PM_NOREMOVE);
      EXPECT_EQ(found != 0, c.expect != 0) << c.name;
      if (found) {
        EXPECT_EQ(q.msg, c.expect) << c.name;
      }
    }
  }
  QMSG q{};
  ASSERT_TRUE(WinPeekMsg(hab_, &q, hwnd_, WM_USER, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, (ULONG)WM_USER + 12);
  EXPECT_FALSE(WinPeekMsg(hab_, &q, hwnd_, WM_USER, 0, PM_NOREMOVE));
  ASSERT_TRUE(WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, (ULONG)WM_CLOSE);
}

TEST_F(QueueTest, PeekFiltersByWindow) {
  HWND other = WinCreateWindow(HWND_OBJECT, "TestEcho", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 8, nullptr,
                               nullptr);
  WinPostMsg(other, WM_USER + 5, 0, 0);
  QMSG q{};
  EXPECT_FALSE(WinPeekMsg(hab_, &q, hwnd_, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(WinPeekMsg(hab_, &q, other, 0, 0, PM_NOREMOVE));
  WinDestroyWindow(other);
  // The message of a destroyed window is dropped at dispatch.
  Pump();
  EXPECT_TRUE(Log().Take().empty());
}

TEST_F(QueueTest, QuitEndsGetMsg) {
  WinPostMsg(hwnd_, WM_USER + 1, 0, 0);
  WinPostMsg(hwnd_, WM_QUIT, 0, 0);
  QMSG q;
  int n = 0;
  while (WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab_, &q);
    ++n;
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}

TEST_F(QueueTest, WindowWordsAndTree) {
  EXPECT_TRUE(WinSetWindowULong(hwnd_, QWL_USER, 0xCAFEu));
  EXPECT_EQ(WinQueryWindowULong(hwnd_, QWL_USER), 0xCAFEu);
  int x = 0;
  EXPECT_TRUE(WinSetWindowPtr(hwnd_, QWL_USER, &x));
  EXPECT_EQ(WinQueryWindowPtr(hwnd_, QWL_USER), &x);
  EXPECT_FALSE(WinSetWindowULong(hwnd_, 4096, 1));  // outside the words
  EXPECT_EQ(WinQueryWindowUShort(hwnd_, QWS_ID), 7);
  EXPECT_TRUE(WinSetWindowUShort(hwnd_, QWS_ID, 4100));
  EXPECT_EQ(WinQueryWindowUShort(hwnd_, QWS_ID), 4100);
  EXPECT_EQ(WinQueryWindow(hwnd_, QW_PARENT), HWND_OBJECT);
  EXPECT_EQ(WinQueryAnchorBlock(hwnd_), hab_);
  PID pid = 0;
  TID tid = 0;
  EXPECT_TRUE(WinQueryWindowProcess(hwnd_, &pid, &tid));
  EXPECT_EQ(tid, DosQueryThreadId());
  EXPECT_FALSE(WinIsWindowVisible(hwnd_));
}

TEST_F(QueueTest, FailingCallsRecordTheirError) {
  ERRORID cleared = WinGetLastError(hab_);
  (void)cleared;
  EXPECT_FALSE(WinPostMsg(0x7fff0000, WM_USER, 0, 0));
  PERRINFO pei = WinGetErrorInfo(hab_);
  ASSERT_NE(pei, nullptr);
  EXPECT_EQ(ERRORIDERROR(pei->idError), PMERR_INVALID_HWND);
  EXPECT_EQ(ERRORIDSEV(pei->idError), SEVERITY_ERROR);
  ULONG off = 0;
  memcpy(&off, reinterpret_cast<BYTE*>(pei) + pei->offaoffszMsg, sizeof off);
  EXPECT_GT(strlen(reinterpret_cast<char*>(pei) + off), 0u);
  WinFreeErrorInfo(pei);
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "NoSuchClass", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr),
            NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_CLASS);
}

TEST_F(QueueTest, StringsAreCutWithoutSplittingACharacter) {
  static const STRINGRESOURCE strs[] = {{9990, "Gr\xC3\xBC\xC3\x9F" "e"}};
  WinSetStringResources(strs, 1);
  char buf[16];
  EXPECT_EQ(WinLoadString(hab_, 0, 9990, sizeof buf, buf), 7);
  EXPECT_STREQ(buf, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(WinLoadString(hab_, 0, 9990, 4, buf), 2);  // "Gr" and not half of the next
  EXPECT_STREQ(buf, "Gr");
  EXPECT_EQ(WinLoadString(hab_, 0, 9991, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
}

// --- threads -------------------------------------------------------------------------------

// A thread with a queue and one window; it runs its loop until WM_QUIT.
struct LoopThread {
  std::thread th;
  std::atomic<HWND> hwnd{NULLHANDLE};
  std::atomic<bool> ready{false};

  explicit LoopThread(PFNWP pfn) {
    th = std::thread([this, pfn] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      WinRegisterClass(hab, "TestLoop", pfn, 0, 0);
      hwnd = WinCreateWindow(HWND_OBJECT, "TestLoop", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0, nullptr, nullptr);
      ready = true;
      QMSG q;
      while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
      WinDestroyWindow(hwnd);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    while (!ready) std::this_thread::yield();
  }
  ~LoopThread() {
    WinPostMsg(hwnd, WM_QUIT, 0, 0);
    th.join();
  }
};

// Answers WM_USER by sending WM_USER+1 back to the window in mp2 (if any).
MRESULT EXPENTRY ping_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    HWND back = HWNDFROMMP(mp2);
    ULONG r = back ? LONGFROMMR(WinSendMsg(back, WM_USER + 1, mp1, 0)) : 0;
    return MRFROMLONG(r + 1);
  }
  if (msg == WM_USER + 1) return MRFROMLONG(LONGFROMMP(mp1) * 10);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(QueueThreads, SendsBothWaysAtOnceDoNotDeadlock) {
  LoopThread a(ping_proc), b(ping_proc);
  std::atomic<int> done{0};
  std::vector<std::thread> senders;
  // Each loop thread's window sends to the other's while the other sends to
  // it: the send of each waits while answering the other's.
  for (int i = 0; i < 2; ++i) {
    senders.emplace_back([&, i] {
      HWND from = i ? a.hwnd.load() : b.hwnd.load();
      HWND to = i ? b.hwnd.load() : a.hwnd.load();
      for (int n = 0; n < 200; ++n) {
        ULONG r = 0;
        // Run the send on the loop thread that owns "from", through a send
        // to it that makes it send on.
        r = LONGFROMMR(WinSendMsg(to, WM_USER, MPFROMLONG(n), MPFROMHWND(from)));
        EXPECT_EQ(r, (ULONG)n * 10 + 1);
      }
      ++done;
    });
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(done.load(), 2);
}

// An idle loop goes into its wait once and stays there: no polling, no
// waking on a timeout of its own.
TEST(QueueThreads, IdleQueueStaysInItsWait) {
  LoopThread t(ping_proc);
  ASSERT_TRUE(WaitFor([&] { return win_queue_waits(t.hwnd) >= 1; }));
  ULONG cWaits = win_queue_waits(t.hwnd);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(win_queue_waits(t.hwnd), cWaits);
  // A post wakes it, and it goes back into the wait.
  WinPostMsg(t.hwnd, WM_USER + 9, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return win_queue_waits(t.hwnd) > cWaits; }));
}

TEST(QueueThreads, PostFromAnotherThreadWakesTheLoop) {
  LoopThread t(echo_proc);
  Log().Clear();
  std::thread poster([&] { WinPostMsg(t.hwnd, WM_USER + 9, 0, 0); });
  poster.join();
  ASSERT_TRUE(WaitFor([] { return Log().Count() == 1; }));
}

}  // namespace
