// The view table as the platform calls it: entries a view leaves NULL, and
// entries past the end of an older view's shorter table, answer with the
// defaults; the entries it has are called.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "pmvx/view.h"
#include "pmvx/win.h"

namespace {

void small_screen(PLONG pcx, PLONG pcy) {
  *pcx = 640;
  *pcy = 480;
}
ULONG g_alarms;
void count_alarm(ULONG) { ++g_alarms; }
ULONG answer_no(HWND, PCSZ, PCSZ, ULONG, ULONG) { return MBID_NO; }

TEST(ViewTable, MissingEntriesTakeTheirDefaults) {
  struct Case {
    const char* pszName;
    ULONG cb;               // 0: the whole table
    bool fEntries;          // screen size and message box entries given
    LONG cxScreen, cyScreen;
    ULONG ulAnswer;         // of a Yes/No message box, whose default is Yes
  } const aCases[] = {
      {"no view at all", 0, false, 1024, 768, MBID_YES},
      {"entries left NULL", 0, false, 1024, 768, MBID_YES},
      {"entries given", 0, true, 640, 480, MBID_NO},
      {"table ends before them", offsetof(PMVXVIEW, pfnMessageBox), true, 1024, 768, MBID_YES},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    PMVXVIEW view{};
    view.cb = c.cb ? c.cb : sizeof view;
    view.pszName = "test";
    view.pfnAlarm = count_alarm;
    if (c.fEntries) {
      view.pfnQueryScreenSize = small_screen;
      view.pfnMessageBox = answer_no;
    }
    bool fInstall = std::string(c.pszName) != "no view at all";
    PmvxSetView(fInstall ? &view : nullptr);
    EXPECT_EQ(PmvxQueryView(), fInstall ? &view : nullptr);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), c.cxScreen);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), c.cyScreen);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, MB_YESNO), c.ulAnswer);
    g_alarms = 0;
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_EQ(g_alarms, fInstall && !c.cb ? 1u : 0u);  // the alarm entry comes after the message box
  }
  PmvxSetView(nullptr);
}

}  // namespace
