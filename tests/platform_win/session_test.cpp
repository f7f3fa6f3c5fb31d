// The end of the session: SIGTERM (as the desktop's log-out or kill sends
// it) becomes WM_SESSIONEND at every frame's client, on the client's own
// thread, by way of the signal watcher rather than from the handler.
#include <gtest/gtest.h>

#include <csignal>

#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SESSIONEND) {
    Log().Add(hwnd, msg);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Session, TerminationReachesEveryFramesClient) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "SessionClient", client_proc, 0, 0);
  HWND clients[2] = {};
  HWND frames[2] = {};
  for (int i = 0; i < 2; ++i) {
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU;
    frames[i] = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "SessionClient", "Session", 0, NULLHANDLE, 0, &clients[i]);
    ASSERT_TRUE(frames[i]);
  }
  Log().Clear();
  ASSERT_TRUE(PmvxEndSessionOnSignals());
  raise(SIGTERM);
  QMSG q;
  ASSERT_TRUE(WaitFor([&] {
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    return Log().Count() >= 2;
  }));
  std::vector<LoggedMsg> seen = Log().Take();
  for (HWND c : clients)
    EXPECT_NE(std::find_if(seen.begin(), seen.end(), [&](const LoggedMsg& m) { return m.hwnd == c; }), seen.end());
  for (HWND f : frames) WinDestroyWindow(f);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// An end that comes before the program has its main window reaches the
// window when it is made, so a program told to terminate while it starts
// still ends.
TEST(Session, AnEndBeforeAnyFrameGoesToTheFirstOne) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "SessionClient", client_proc, 0, 0);
  EXPECT_EQ(PmvxEndSession(), 0u);
  Log().Clear();
  ULONG fl = FCF_TITLEBAR;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "SessionClient", "Late", 0, NULLHANDLE, 0, &client);
  ASSERT_TRUE(frame);
  QMSG q;
  while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
  ExpectSequence(Log().Take(), {{client, WM_SESSIONEND}});
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
