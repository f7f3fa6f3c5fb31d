// A view's GUI thread waits in the view's event wait instead of its queue's
// condition variable, and posts from other threads wake it through pfnWake,
// without a wait that spins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// A stand-in for a toolkit's event loop: one "woken" event, coalesced.
struct FakeToolkit {
  std::mutex m;
  std::condition_variable cv;
  bool event = false;
  std::atomic<int> waits{0};
  std::atomic<std::thread::id> gui{};
} g_tk;

BOOL is_gui() { return std::this_thread::get_id() == g_tk.gui.load(); }
void wait_events(LONG ms) {
  ++g_tk.waits;
  std::unique_lock<std::mutex> lock(g_tk.m);
  if (ms < 0)
    g_tk.cv.wait(lock, [] { return g_tk.event; });
  else
    g_tk.cv.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_tk.event; });
  g_tk.event = false;
}
void wake() {
  {
    std::lock_guard<std::mutex> lock(g_tk.m);
    g_tk.event = true;
  }
  g_tk.cv.notify_all();
}

MRESULT EXPENTRY gui_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) {
    Log().Add(hwnd, msg);
    return MRFROMLONG(LONGFROMMP(mp1) * 3);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(ViewWait, GuiThreadWaitsInTheToolkit) {
  PMVXVIEW view{};
  view.cb = sizeof view;
  view.pszName = "fake";
  view.pfnIsGuiThread = is_gui;
  view.pfnWaitEvents = wait_events;
  view.pfnWake = wake;
  PmvxSetView(&view);
  Log().Clear();
  std::atomic<HWND> hwnd{NULLHANDLE}, other{NULLHANDLE};
  std::thread gui([&] {
    g_tk.gui = std::this_thread::get_id();
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TestGui", gui_proc, 0, 0);
    other = WinCreateWindow(HWND_OBJECT, "TestGui", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 2, 0, 0);
    hwnd = WinCreateWindow(HWND_OBJECT, "TestGui", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 1, 0, 0);
    QMSG q;
    // Only hwnd's messages: the one for "other" waits without spinning.
    while (WinGetMsg(hab, &q, hwnd, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  ASSERT_TRUE(WaitFor([&] { return hwnd.load() != NULLHANDLE; }));
  WinPostMsg(other, WM_USER + 2, 0, 0);
  WinPostMsg(hwnd, WM_USER + 1, 0, 0);
  ASSERT_TRUE(WaitFor([] { return Log().Count() == 1; }));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_USER + 3, MPFROMLONG(5), 0)), 15u);
  int before = g_tk.waits.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LT(g_tk.waits.load() - before, 5);  // waiting, not spinning
  WinPostMsg(hwnd, WM_QUIT, 0, 0);
  gui.join();
  PmvxSetView(nullptr);
  ExpectSequence(Log().Take(), {{hwnd, WM_USER + 1}, {hwnd, WM_USER + 3}});
}

}  // namespace
