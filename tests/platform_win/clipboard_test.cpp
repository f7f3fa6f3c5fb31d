// The clipboard owns what it is given and releases it when emptied or
// replaced; focus moves tell both windows.
#include <gtest/gtest.h>

#include <cstring>

#include "pmvx/dos.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// Makes a shared block that holds the text and its null. After a successful WinSetClipbrdData the
// clipboard owns the block, and the caller must not free it.
PVOID text_block(const char* s) {
  PVOID p = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&p, nullptr, (ULONG)strlen(s) + 1, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE),
            (APIRET)NO_ERROR);
  memcpy(p, s, strlen(s) + 1);
  return p;
}

TEST(Clipboard, TextBelongsToTheClipboard) {
  HAB hab = WinInitialize(0);
  // The address 1 is no real block; the call has to be refused because the clipboard is not open.
  EXPECT_FALSE(WinSetClipbrdData(hab, 1, CF_TEXT, CFI_POINTER));  // not open
  ASSERT_TRUE(WinOpenClipbrd(hab));
  ASSERT_TRUE(WinEmptyClipbrd(hab));
  PVOID first = text_block("C:\\A.GIF\r\n");
  ASSERT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(first), CF_TEXT, CFI_POINTER));
  EXPECT_STREQ(reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)), "C:\\A.GIF\r\n");
  PVOID second = text_block("B");
  ASSERT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(second), CF_TEXT, CFI_POINTER));
  // Setting the second text released the first block, so the address is no longer valid to free.
  // The same check on second further down shows that emptying releases as well.
  EXPECT_EQ(DosFreeMem(first), (APIRET)ERROR_INVALID_PARAMETER);  // released by the clipboard
  EXPECT_TRUE(WinCloseClipbrd(hab));
  // The text is still held after the close, but a query gives 0 until the clipboard is opened
  // again.
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);  // only while open
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_BITMAP), 0u);
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
  EXPECT_EQ(DosFreeMem(second), (APIRET)ERROR_INVALID_PARAMETER);
  WinCloseClipbrd(hab);
  WinTerminate(hab);
}

MRESULT EXPENTRY focus_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The low word of the second parameter is nonzero for the window that gains the focus.
  if (msg == WM_SETFOCUS) Log().Add(hwnd, msg, SHORT1FROMMP(mp2) ? 2 : 1);  // 2 gaining, 1 losing
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Focus, MovingTheFocusTellsBothWindows) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "TestFocus", focus_proc, 0, 0);
  HWND a = WinCreateWindow(HWND_DESKTOP, "TestFocus", "", WS_VISIBLE, 0, 0, 5, 5, 0, HWND_TOP, 1, 0, 0);
  HWND b = WinCreateWindow(HWND_DESKTOP, "TestFocus", "", WS_VISIBLE, 0, 0, 5, 5, 0, HWND_TOP, 2, 0, 0);
  Log().Clear();
  EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, a));
  EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, b));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
  // The old window hears of its loss before the new one hears of its gain: a gains, a loses, b
  // gains.
  ExpectSequence(Log().Take(), {{a, WM_SETFOCUS, 2}, {a, WM_SETFOCUS, 1}, {b, WM_SETFOCUS, 2}});
  WinDestroyWindow(b);
  // Both windows stand alone on the desktop with no owner, so the focus goes to no window and does
  // not return to a.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  WinDestroyWindow(a);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
