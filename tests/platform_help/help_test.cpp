// The help manager: the help library shipped with the program against every
// help table, the library reader's faults, finding the library, and help
// requests (F1 on a window, a control or a menu item, Help buttons, the help
// items and keys) resolved to panels, seen through the panels the headless
// view records and the HM_ messages the windows get.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pmvx/automation.h"
#include "pmvx/help.h"
#include "support/headless_environment.h"

namespace {

#define WAIT_MS 10000
#define ID_TEST_MENU 9901
#define ID_MAIN_TABLE 3
#define KEYS_PANEL 20

const std::string kLibrary = std::string(PMVX_SOURCE_DIR) + "/resources/data/PMVX.HLP";

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_RESOURCES);

std::set<ULONG> library_panels(const std::string& path) {
  std::vector<ULONG> ids(4096);
  ULONG c = 0;
  char err[256] = "";
  EXPECT_TRUE(PmvxHelpCheckLibrary(path.c_str(), ids.data(), (ULONG)ids.size(), &c, err, sizeof err)) << err;
  return std::set<ULONG>(ids.begin(), ids.begin() + std::min<ULONG>(c, (ULONG)ids.size()));
}

// Every panel that a help table or subtable names, with where it is named.
std::vector<std::pair<ULONG, std::string>> panels_named_by_tables() {
  std::vector<std::pair<ULONG, std::string>> named;
  ULONG ids[256];
  ULONG c = PmvxQueryHelpTableIds(FALSE, ids, 256);
  for (ULONG t = 0; t < c; ++t) {
    HELPTABLE e[256];
    ULONG n = PmvxQueryHelpTable(ids[t], e, 256);
    for (ULONG i = 0; i < n; ++i)
      named.push_back({e[i].idExtPanel, "table " + std::to_string(ids[t]) + ", window " + std::to_string(e[i].idAppWindow)});
  }
  c = PmvxQueryHelpTableIds(TRUE, ids, 256);
  for (ULONG t = 0; t < c; ++t) {
    HELPSUBITEM s[256];
    ULONG n = PmvxQueryHelpSubTable(ids[t], s, 256);
    for (ULONG i = 0; i < n; ++i)
      named.push_back({s[i].idPanel, "subtable " + std::to_string(ids[t]) + ", item " + std::to_string(s[i].idItem)});
  }
  return named;
}

TEST(HelpLibrary, EveryPanelTheTablesNameIsInTheLibrary) {
  std::set<ULONG> have = library_panels(kLibrary);
  auto named = panels_named_by_tables();
  ASSERT_GT(named.size(), 60u);  // table 3 with subtables 4 and 2100 are registered
  for (const auto& [id, where] : named) EXPECT_TRUE(have.count(id)) << "panel " << id << " named by " << where;
  // The keys help panel the main window answers, and every subtable a table names exists.
  EXPECT_TRUE(have.count(KEYS_PANEL));
  HELPTABLE e[256];
  ULONG n = PmvxQueryHelpTable(ID_MAIN_TABLE, e, 256);
  ULONG ids[256];
  ULONG c = PmvxQueryHelpTableIds(TRUE, ids, 256);
  std::set<ULONG> subtables(ids, ids + c);
  for (ULONG i = 0; i < n; ++i) EXPECT_TRUE(subtables.count(e[i].idSubTable)) << "subtable " << e[i].idSubTable;
}

TEST(HelpLibrary, FaultsAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;  // a part of the message; nullptr: the library reads
  } cases[] = {
      {":panel 1 One\nText [[2]].\n:panel 2 Two\n:using\n- item\n  continued\n== Head\n", nullptr},
      {"", "no panel"},
      {"Text first\n:panel 1 One\n", "line 1: text before"},
      {":panel 1 One\n:panel 1 Again\n", "line 2: panel 1 is defined twice"},
      {":panel 0 Zero\n", "line 1: a panel id"},
      {":panel 65536 Big\n", "line 1: a panel id"},
      {":panel 12x Bad\n", "line 1: a panel id"},
      {":panel 5\n", "line 1: panel 5 has no title"},
      {":panel 1 One\nSee [[7]].\n", "line 2: a link to panel 7"},
      {":panel 1 One\nSee [[1|]].\n", "line 2: a link with an empty text"},
      {":panel 1 One\nSee [[1 and more\n", "line 2: a link \"[[\" without"},
      {":panel 1 One\n:frobnicate\n", "line 2: unknown directive"},
      {":index early\n", "line 1: \":index\" before"},
      {":panel 1 One\n:using\n:panel 2 Two\n:using\n", "line 4: :using is given twice"},
  };
  char dir[] = "/tmp/pmvx-helplib-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/T.HLP";
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    char err[256] = "";
    ULONG n = 0;
    BOOL ok = PmvxHelpCheckLibrary(path.c_str(), nullptr, 0, &n, err, sizeof err);
    if (!c.error) {
      EXPECT_TRUE(ok) << c.text << ": " << err;
      EXPECT_EQ(n, 2u);
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(std::string(err).find(c.error), std::string::npos) << c.text << ": have \"" << err << "\"";
    }
  }
  EXPECT_FALSE(PmvxHelpCheckLibrary((std::string(dir) + "/MISSING.HLP").c_str(), nullptr, 0, nullptr, nullptr, 0));
  std::filesystem::remove_all(dir);
}

// --- instances and requests --------------------------------------------------------------

struct Heard {
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
};
std::vector<Heard> g_heard;
BOOL g_subitem_answer = FALSE;
PFNWP g_frame_default = nullptr;

// The test frame answers the help manager as a program window does: it keeps
// what it hears, answers HM_HELPSUBITEM_NOT_FOUND as told and gives the keys
// help panel.
MRESULT EXPENTRY frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == HM_ERROR || msg == HM_HELPSUBITEM_NOT_FOUND || msg == HM_QUERY_KEYS_HELP || msg == HM_EXT_HELP_UNDEFINED) {
    g_heard.push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    if (msg == HM_HELPSUBITEM_NOT_FOUND) return MRFROMLONG(g_subitem_answer);
    if (msg == HM_QUERY_KEYS_HELP) return MRFROMSHORT(KEYS_PANEL);
    return 0;
  }
  return g_frame_default(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 410, "~New...", MIS_TEXT, 0, 0},
    {1, 445, "E~xit", MIS_TEXT, 0, 0},
    {1, 999, "Not in the table", MIS_TEXT, 0, 0},
    {0, 900, "~Help", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 901, "~Using help...", MIS_TEXT, 0, 0},
    {1, SC_HELPEXTENDED, "~General help", MIS_TEXT | MIS_HELP, 0, 0},
    {1, SC_HELPKEYS, "~Keys help", MIS_TEXT | MIS_HELP, 0, 0},
    {1, SC_HELPINDEX, "Help ~index", MIS_TEXT | MIS_HELP, 0, 0},
};
const MENURESOURCE kMenus[] = {{ID_TEST_MENU, kMenu, sizeof kMenu / sizeof kMenu[0]}};

const DLGITEMDEF kDlgItems[] = {
    {WC_BUTTON, 50, "Sort in ascending order", WS_VISIBLE | BS_AUTOCHECKBOX, 6, 40, 120, 10, nullptr},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 40, 12, nullptr},
    {WC_BUTTON, 3, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 100, 6, 40, 12, nullptr},
};

class HelpRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinSetMenuResources(kMenus, 1);
    WinRegisterClass(hab_, "PMVXHelpTestClient", client_proc, 0, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "PMVXHelpTestClient", "Test", 0, NULLHANDLE,
                                ID_TEST_MENU, &client_);
    ASSERT_TRUE(frame_);
    WinSetWindowUShort(frame_, QWS_ID, 1);  // the main frame's id in help table 3
    g_frame_default = WinSubclassWindow(frame_, frame_proc);
    PmvxHelpSetSearchPath((std::string(PMVX_SOURCE_DIR) + "/resources/data").c_str());
    help_ = create_instance("PMVX.HLP", &rc_);
    ASSERT_TRUE(help_);
    EXPECT_EQ(rc_, 0u);
    EXPECT_TRUE(WinAssociateHelpInstance(help_, frame_));
    g_heard.clear();
    g_subitem_answer = FALSE;
    PmvxAutoClearEvents();
  }
  void TearDown() override {
    if (help_) WinDestroyHelpInstance(help_);
    PmvxHelpSetSearchPath(nullptr);
    if (frame_) WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  HWND create_instance(const char* name, ULONG* prc) {
    HELPINIT hi{};
    hi.cb = sizeof hi;
    hi.idHelpTable = ID_MAIN_TABLE;
    hi.pszHelpWindowTitle = const_cast<PSZ>("PM Vexa");
    hi.pszHelpLibraryName = const_cast<PSZ>(name);
    HWND h = WinCreateHelpInstance(hab_, &hi);
    *prc = hi.ulReturnCode;
    return h;
  }

  // Dispatches messages until a help panel is recorded (its id) or, when
  // none comes, until the window heard `until`; 0 when no panel was shown.
  ULONG panel_after(ULONG until = HM_ERROR) {
    struct W {
      ULONG until;
    } w{until};
    PmvxAutoWaitFor(
        [](PVOID pv) -> BOOL {
          ULONG u = static_cast<W*>(pv)->until;
          if (PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, 0)) return TRUE;
          for (const Heard& h : g_heard)
            if (h.msg == u) return TRUE;
          return FALSE;
        },
        &w, WAIT_MS);
    PMVXEVENT ev[8];
    ULONG c = PmvxAutoQueryEvents(ev, 8);
    for (ULONG i = 0; i < c && i < 8; ++i)
      if (ev[i].ulKind == PMVX_EV_HELP_PANEL) return ev[i].id;
    return 0;
  }
  bool heard(ULONG msg, ULONG mp1) const {
    for (const Heard& h : g_heard)
      if (h.msg == msg && h.mp1 == mp1) return true;
    return false;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE, help_ = NULLHANDLE;
  ULONG rc_ = 0;
};

TEST_F(HelpRequests, KeysAndMenuItemsReachTheirPanels) {
  struct Case {
    const char* what;
    int kind;  // 0 a key on the client, 1 F1 on a highlighted menu item, 2 a menu item chosen
    USHORT key;
    ULONG want;
  } cases[] = {
      {"F1 on the main window", 0, VK_F1, 10},
      {"F2 general help", 0, VK_F2, 10},
      {"F9 keys help", 0, VK_F9, KEYS_PANEL},
      {"F11 help index", 0, VK_F11, PMVX_HELP_INDEX_PAGE},
      {"F1 on New", 1, 410, 110},
      {"F1 on Exit", 1, 445, 170},
      {"F1 on the File menu", 1, 400, 100},
      {"F1 on General help", 1, SC_HELPEXTENDED, 520},
      {"F1 on Keys help", 1, SC_HELPKEYS, 530},
      {"General help chosen", 2, SC_HELPEXTENDED, 10},
      {"Keys help chosen", 2, SC_HELPKEYS, KEYS_PANEL},
      {"Help index chosen", 2, SC_HELPINDEX, PMVX_HELP_INDEX_PAGE},
  };
  for (const Case& c : cases) {
    PmvxAutoClearEvents();
    g_heard.clear();
    BOOL fPosted = c.kind == 0   ? PmvxAutoSendChar(client_, KC_VIRTUALKEY, 0, c.key)
                   : c.kind == 1 ? PmvxAutoMenuItemHelp(frame_, c.key)
                                 : PmvxAutoChooseMenuItem(frame_, c.key);
    ASSERT_TRUE(fPosted) << c.what;
    EXPECT_EQ(panel_after(), c.want) << c.what;
    EXPECT_FALSE(heard(HM_ERROR, HMERR_HELPITEM_NOT_FOUND)) << c.what;
  }
  PmvxAutoClearEvents();
  g_heard.clear();
  ASSERT_TRUE(PmvxAutoSendChar(client_, KC_VIRTUALKEY, 0, VK_F9));
  EXPECT_EQ(panel_after(), (ULONG)KEYS_PANEL);
  EXPECT_TRUE(heard(HM_QUERY_KEYS_HELP, 0));
}

TEST_F(HelpRequests, AnItemWithoutAPanelAsksTheWindow) {
  // Answered (TRUE): the window said it itself; nothing is shown.
  g_subitem_answer = TRUE;
  ASSERT_TRUE(PmvxAutoMenuItemHelp(frame_, 999));
  EXPECT_EQ(panel_after(HM_HELPSUBITEM_NOT_FOUND), 0u);
  EXPECT_TRUE(heard(HM_HELPSUBITEM_NOT_FOUND, (USHORT)HLPM_MENU));
  // Not answered: the window's extended help.
  g_heard.clear();
  g_subitem_answer = FALSE;
  ASSERT_TRUE(PmvxAutoMenuItemHelp(frame_, 999));
  EXPECT_EQ(panel_after(), 10u);
}

TEST_F(HelpRequests, DisplayHelpShowsPanelsAndReportsMissingOnes) {
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(0), MPFROMSHORT(HM_RESOURCEID))), 0u);
  EXPECT_EQ(panel_after(), 30u);  // the library's Using help panel
  PmvxAutoClearEvents();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(2313), MPFROMSHORT(HM_RESOURCEID))), 0u);
  EXPECT_EQ(panel_after(), 2313u);
  PmvxAutoClearEvents();
  // A panel the library lacks: the associated window hears HM_ERROR, help stays.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(4444), MPFROMSHORT(HM_RESOURCEID))),
            (ULONG)HMERR_HELPITEM_NOT_FOUND);
  EXPECT_TRUE(heard(HM_ERROR, HMERR_HELPITEM_NOT_FOUND));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, 0), 0u);
  // Pages as the view reads them: titles, links between panels, the index.
  char title[128], html[8192];
  ASSERT_GT(PmvxHelpQueryPage(help_, 110, title, sizeof title, html, sizeof html), 0u);
  EXPECT_STREQ(title, "New");
  EXPECT_NE(std::string(html).find("<a href=\"panel:800\">New dialog</a>"), std::string::npos) << html;
  ASSERT_GT(PmvxHelpQueryPage(help_, PMVX_HELP_INDEX_PAGE, title, sizeof title, html, sizeof html), 0u);
  EXPECT_NE(std::string(html).find("<a href=\"panel:2220\">negative image</a>"), std::string::npos);
  EXPECT_EQ(PmvxHelpQueryPage(help_, 4444, title, sizeof title, html, sizeof html), 0u);
}

TEST_F(HelpRequests, DialogsShowTheirOwnPanel) {
  DLGTEMPLATEDEF t{4800, "Slide Group Options", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 0, 200, 80, kDlgItems, 3};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, frame_, dialog_proc, &t, nullptr);
  ASSERT_TRUE(dlg);
  WinShowWindow(dlg, TRUE);
  // F1 on a control: its empty subtable has no panel and the dialog does not
  // answer HM_HELPSUBITEM_NOT_FOUND, so the dialog's panel comes.
  ASSERT_TRUE(PmvxAutoSendChar(WinWindowFromID(dlg, 50), KC_VIRTUALKEY, 0, VK_F1));
  EXPECT_EQ(panel_after(), 850u);
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoPressButton(dlg, 3));  // the Help button
  EXPECT_EQ(panel_after(), 850u);
  PmvxAutoClearEvents();
  // Keys help in a dialog: the dialog does not know the panel, its owner does.
  ASSERT_TRUE(PmvxAutoSendChar(dlg, KC_VIRTUALKEY, 0, VK_F9));
  EXPECT_EQ(panel_after(), (ULONG)KEYS_PANEL);
  WinDestroyWindow(dlg);

  // A dialog the table does not name: the program hears HM_ERROR.
  PmvxAutoClearEvents();
  g_heard.clear();
  t.idDialog = 4700;
  dlg = WinCreateDlg(HWND_DESKTOP, frame_, dialog_proc, &t, nullptr);
  ASSERT_TRUE(dlg);
  WinShowWindow(dlg, TRUE);
  ASSERT_TRUE(PmvxAutoPressButton(dlg, 3));
  EXPECT_EQ(panel_after(), 0u);
  EXPECT_TRUE(heard(HM_ERROR, HMERR_HELPITEM_NOT_FOUND));
  WinDestroyWindow(dlg);
}

TEST_F(HelpRequests, WithoutAnInstanceKeysStayKeysAndNothingIsShown) {
  ASSERT_TRUE(WinAssociateHelpInstance(NULLHANDLE, frame_));
  EXPECT_EQ(WinQueryHelpInstance(client_), NULLHANDLE);
  ASSERT_TRUE(PmvxAutoSendChar(client_, KC_VIRTUALKEY, 0, VK_F1));
  ASSERT_TRUE(PmvxAutoChooseMenuItem(frame_, SC_HELPEXTENDED));
  WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(110), MPVOID);  // still shows: the instance lives
  EXPECT_EQ(panel_after(), 110u);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, 10), 0u);
  // Destroying closes the help window.
  ASSERT_TRUE(WinDestroyHelpInstance(help_));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_HELP_CLOSED, 0), 1u);
  EXPECT_FALSE(WinDestroyHelpInstance(help_));
  help_ = NULLHANDLE;
}

TEST_F(HelpRequests, TheLibraryIsFoundOnTheSearchPathOrNotAtAll) {
  char dir[] = "/tmp/pmvx-helpdir-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  PmvxHelpSetSearchPath((std::string("/nonexistent:") + dir).c_str());
  ULONG rc = 0;
  EXPECT_EQ(create_instance("PMVX.HLP", &rc), NULLHANDLE);
  EXPECT_EQ(rc, (ULONG)HMERR_OPEN_LIB_FILE);
  // In the second folder of the path.
  std::filesystem::copy_file(kLibrary, std::string(dir) + "/PMVX.HLP");
  HWND h = create_instance("PMVX.HLP", &rc);
  ASSERT_TRUE(h);
  EXPECT_EQ(rc, 0u);
  char path[4096];
  PmvxHelpQueryLibrary(h, path, sizeof path);
  EXPECT_EQ(std::string(path), std::string(dir) + "/PMVX.HLP");
  WinDestroyHelpInstance(h);
  // A damaged library is refused as one that cannot be read.
  std::ofstream(std::string(dir) + "/PMVX.HLP", std::ios::trunc) << ":panel 1 One\nSee [[2]].\n";
  EXPECT_EQ(create_instance("PMVX.HLP", &rc), NULLHANDLE);
  EXPECT_EQ(rc, (ULONG)HMERR_INVALID_LIB_FILE);
  // A missing help table still gives an instance, with a return code.
  std::filesystem::copy_file(kLibrary, std::string(dir) + "/PMVX.HLP",
                             std::filesystem::copy_options::overwrite_existing);
  HELPINIT hi{};
  hi.cb = sizeof hi;
  hi.idHelpTable = 77;
  hi.pszHelpLibraryName = const_cast<PSZ>("PMVX.HLP");
  h = WinCreateHelpInstance(hab_, &hi);
  ASSERT_TRUE(h);
  EXPECT_EQ(hi.ulReturnCode, (ULONG)HMERR_HELPTABLE_UNDEFINE);
  WinDestroyHelpInstance(h);
  std::filesystem::remove_all(dir);
}

}  // namespace
