// Dialogs driven through a real X server by a person's keys: run by
// scripts/xvfb-keyboard.sh, which starts Xvfb with openbox, runs this test
// with PMVX_X11_DRIVE=1 on the xcb platform and presses keys with xdotool.
// Without PMVX_X11_DRIVE (the ordinary test run) it is skipped.
//
// What the script does, and what this test expects of it:
//  1. "Keyboard check": types "Hello world" into the entry field (it has the
//     keyboard when the dialog opens), Tab to the slider, Right three times,
//     Enter (the default button).
//  2. A message box of one button: Enter.
//  3. A message box with OK and Cancel: Esc.
//  4. "Message": a dialog of one shown button (the program's message dialog
//     has this form): Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/view/qt/qtview.h"
#include "pmvx/view.h"
#include "pmvx/win.h"

namespace {

std::vector<ULONG> g_notices;  // MAKEULONG(id, code) of the slider and the field

MRESULT EXPENTRY dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) {
    g_notices.push_back(LONGFROMMP(mp1));
    printf("notice id %u code %u\n", SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    fflush(stdout);
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

SLDCDATA g_slider = {sizeof(SLDCDATA), 11, 0, 0, 0};
const DLGITEMDEF kItems[] = {
    {WC_STATIC, 5, "~Title:", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC, 6, 60, 30, 8, nullptr},
    {WC_ENTRYFIELD, 30, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_MARGIN, 40, 60, 120, 10, nullptr},
    {WC_SLIDER, 50, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP, 6, 30, 160, 24, &g_slider},
    {WC_BUTTON, DID_OK, "~OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 40, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 52, 6, 40, 12, nullptr},
};
const DLGTEMPLATEDEF kDialog = {4740, "Keyboard check", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 100, 100, 180,
                                80, kItems, sizeof kItems / sizeof kItems[0]};

const DLGITEMDEF kMessageItems[] = {
    {WC_STATIC, 10, "The file is not a proper PM Vexa data file.", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER, 6, 24,
     200, 8, nullptr},
    {WC_BUTTON, 1, "~OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, 2, "~Stop", WS_TABSTOP | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
};
const DLGTEMPLATEDEF kMessage = {4741, "Message", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 100, 100, 212, 40,
                                 kMessageItems, 3};

void step(const char* what) {
  printf("step %s\n", what);
  fflush(stdout);
}

TEST(X11Keyboard, DialogsAndMessageBoxesAnswerTheKeyboard) {
  if (!getenv("PMVX_X11_DRIVE")) GTEST_SKIP() << "run by scripts/xvfb-keyboard.sh under an X server";
  static int argc = 1;
  static char arg0[] = "test_view_qt_x11";
  static char* argv[] = {arg0, nullptr};
  ASSERT_TRUE(PmvxQtInstall(&argc, argv));
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // The dialogs belong to a main window, as the program's do.
  WinRegisterClass(hab, "X11KeyboardClient", WinDefWindowProc, 0, 0);
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "X11KeyboardClient", "Main", 0, NULLHANDLE, 0, &client);
  ASSERT_TRUE(frame);
  WinSetWindowPos(frame, NULLHANDLE, 20, 20, 600, 500, SWP_MOVE | SWP_SIZE | SWP_SHOW);

  step("dialog");
  HWND dlg = WinCreateDlg(HWND_DESKTOP, frame, dlg_proc, &kDialog, nullptr);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(WinProcessDlg(dlg), ULONG(DID_OK));
  char text[64];
  WinQueryDlgItemText(dlg, 30, sizeof text, text);
  EXPECT_STREQ(text, "Hello world");
  LONG pos = LONGFROMMR(
      WinSendDlgItemMsg(dlg, 50, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(std::count(g_notices.begin(), g_notices.end(), MAKEULONG(50, SLN_CHANGE)), 3);
  EXPECT_EQ(std::count(g_notices.begin(), g_notices.end(), MAKEULONG(30, EN_CHANGE)), 11);
  WinDestroyWindow(dlg);

  step("box-enter");
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "The file is not a proper PM Vexa data file.", "PM Vexa", 0,
                          MB_OK | MB_ERROR),
            ULONG(MBID_OK));
  step("box-esc");
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Replace the slide group?", "PM Vexa", 0, MB_OKCANCEL),
            ULONG(MBID_CANCEL));
  step("message-esc");
  HWND msg = WinCreateDlg(HWND_DESKTOP, frame, WinDefDlgProc, &kMessage, nullptr);
  ASSERT_TRUE(msg);
  EXPECT_EQ(WinProcessDlg(msg), 1u);
  WinDestroyWindow(msg);
  step("done");
  WinDestroyWindow(frame);

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  PmvxQtShutdown();
}

}  // namespace
