// The annotator dialog (6400) and its options dialog (6100), each run on a
// thread of its own while the test looks at it and answers it: the text
// shown and stored, a file system without attributes, a failed write, and
// the attribute name with its default and its limits.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "annotator_fixture.h"
#include "core/annotation.h"
#include "core/message_dialog.h"
#include "pmvx/automation.h"
#include "support/ramfs_run.h"
#include "tools/annotator.h"

namespace {

// Runs the annotator's dialogs on a worker thread and drives them from the test thread through the
// automation calls. A test starts a DialogThread, waits for the dialog's window, reads or fills
// its controls, presses a button and joins to get the dialog's result. What was stored is then
// read back from the file's attribute through the base fixture. The order matters: the dialog's
// thread ends only once its dialog has been answered, so a join before the button press would
// block.
#define WAIT_MS 20000

// The buffer starts as an empty string, so a query that writes nothing gives "".
std::string text_of(HWND hwndDlg, USHORT id) {
  char sz[2048] = "";
  PmvxAutoQueryText(hwndDlg, id, sz, sizeof sz);
  return sz;
}

// Polls until the handle no longer names a window, or gives up after WAIT_MS. The lambda captures
// nothing, so the handle reaches it through the pointer argument.
bool gone(HWND hwnd) {
  return PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)); }, &hwnd,
                         WAIT_MS);
}

// A dialog run on a thread with a message queue of its own.  One that a
// failed check left open is cancelled when the test ends.
class DialogThread {
 public:
  // The thread is started in the body, when fDone_ and ulResult_ already have their initial values
  // although they are declared after thread_. The queue must exist before run() because a PM
  // dialog needs one on its thread. Whatever run captured by reference has to outlive this object.
  explicit DialogThread(std::function<ULONG()> run) {
    thread_ = std::thread([this, run] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      ulResult_ = run();
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
      // Set last, so that the destructor keeps answering dialogs until run() has returned.
      fDone_ = true;
    });
  }
  // After Join the thread is no longer joinable and nothing is left to do. Otherwise a test
  // stopped early, and destroying a joinable std::thread would terminate the whole program.
  ~DialogThread() {
    if (!thread_.joinable()) return;
    while (!fDone_) {
      // The message dialog comes first, since it is shown on top of one of the others and has to
      // be answered before that one can react to Cancel.
      for (ULONG id : {IDD_MESSAGE, IDD_ANNOTATOR, IDD_ANNOTATOR_OPTIONS})
        if (HWND hwnd = PmvxAutoFindDialog(id)) PmvxAutoPressButton(hwnd, id == IDD_MESSAGE ? IDB_MSG_BUTTON1 : DID_CANCEL);
      // A dialog may open just after this round looked for it, so the search is repeated every 200
      // ms until the thread is done.
      PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &fDone_, 200);
    }
    thread_.join();
  }
  // Blocks without a time limit, so the dialog must already have been answered. The join also
  // makes the worker's write to ulResult_ visible here.
  ULONG Join() {
    thread_.join();
    return ulResult_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> fDone_{false};
  // Neither 0 nor 1, the results the tests expect, so a dialog that never ran is not mistaken for
  // one that was answered.
  ULONG ulResult_ = 0xffff;
};

// The message dialog shown now: "caption / text"; it is answered with OK.
std::string answer_message() {
  HWND hwndMsg = NULLHANDLE;
  // A missing message comes back as a text instead of a failure here, so the caller's comparison
  // reports it next to the text it expected.
  if (!PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg)) return "<no message>";
  std::string s = text_of(hwndMsg, IDT_MSG_CAPTION) + " / " + text_of(hwndMsg, IDT_MSG_TEXT);
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
  // Waits for the window to go, so that a later search cannot find the message that was just
  // answered.
  gone(hwndMsg);
  return s;
}

// TRUE makes the query look into submenus too, because Close sits in the submenu of the system
// menu. Only the MIA_DISABLED bit is asked for, so the answer is either that bit or 0.
bool close_disabled(HWND hwndDlg) {
  return LONGFROMMR(WinSendMsg(WinWindowFromID(hwndDlg, FID_SYSMENU), MM_QUERYITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
                               MPFROMSHORT(MIA_DISABLED))) == MIA_DISABLED;
}

// Makes all three dialogs wait for the test instead of being answered by themselves. The policies
// live outside the fixture, so TearDown has to put each of them back for the tests that follow.
class AnnotatorDialog : public AnnotatorFiles {
 protected:
  void SetUp() override {
    AnnotatorFiles::SetUp();
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR, PMVX_AUTO_WAIT);
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR_OPTIONS, PMVX_AUTO_WAIT);
    PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  }
  void TearDown() override {
    PmvxAutoSetDialogPolicy(0, PMVX_AUTO_DEFAULT);
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR, PMVX_AUTO_DEFAULT);
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR_OPTIONS, PMVX_AUTO_DEFAULT);
    PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
    AnnotatorFiles::TearDown();
  }
  // A timeout is recorded without stopping the test, and the handle is then whatever the wait
  // left, NULLHANDLE at the start. Tests that can't go on without a window check it themselves.
  HWND Wait(ULONG idDialog) {
    HWND hwnd = NULLHANDLE;
    EXPECT_TRUE(PmvxAutoWaitDialog(idDialog, WAIT_MS, &hwnd));
    return hwnd;
  }
  // WriteAnnotation takes an array that ends with a null pointer, hence the extra element. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void Write(std::initializer_list<const char*> lines) {
    std::vector<PSZ> v;
    for (const char* l : lines) v.push_back(const_cast<PSZ>(l));
    v.push_back(nullptr);
    ASSERT_TRUE(WriteAnnotation(file_.c_str(), ".COMMENTS", v.data()));
  }
};

TEST_F(AnnotatorDialog, ShowsTheAnnotationAndStoresTheEditedText) {
  Write({"first", "second"});
  {
    DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
    HWND hwnd = Wait(IDD_ANNOTATOR);
    ASSERT_NE(hwnd, NULLHANDLE);
    EXPECT_EQ(text_of(hwnd, IDT_ANNOTATOR_FILE), file_);
    EXPECT_EQ(text_of(hwnd, IDM_ANNOTATOR_TEXT), "first\nsecond");
    EXPECT_TRUE(close_disabled(hwnd));
    EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(hwnd, IDM_ANNOTATOR_TEXT, MLM_QUERYTEXTLIMIT, MPVOID, MPVOID)),
              CCHANNOTATORTEXT);
    // The empty line between the two is dropped on storing: "new\n\nlines" is read back below as
    // two texts, not three.
    ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, "new\n\nlines"));
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
    EXPECT_EQ(run.Join(), 1u);
  }
  EXPECT_EQ(Read(".COMMENTS"), (std::vector<std::string>{"new", "lines"}));
  // Cancel writes nothing, whatever was typed.
  {
    // The name is given in lower case on purpose: the text stored under ".COMMENTS" must be found
    // all the same.
    DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".comments"); });
    HWND hwnd = Wait(IDD_ANNOTATOR);
    EXPECT_EQ(text_of(hwnd, IDM_ANNOTATOR_TEXT), "new\nlines");
    ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, "changed"));
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_CANCEL));
    EXPECT_EQ(run.Join(), 0u);
  }
  EXPECT_EQ(Read(".COMMENTS"), (std::vector<std::string>{"new", "lines"}));
  // A file without the attribute opens with an empty field; OK with it
  // empty stores the empty annotation.
  Clear();
  {
    DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
    HWND hwnd = Wait(IDD_ANNOTATOR);
    EXPECT_EQ(text_of(hwnd, IDM_ANNOTATOR_TEXT), "");
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
    EXPECT_EQ(run.Join(), 1u);
  }
  // The Linux name is "user." followed by the option's name, which itself begins with a dot. The
  // length 6 is given because the zero bytes would otherwise end the string early.
  EXPECT_EQ(Value("user..COMMENTS"), std::string("\xDF\xFF\0\0\0\0", 6));
}

TEST_F(AnnotatorDialog, TwoLinesTypedWithTheKeyboardAreStored) {
  DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
  HWND hwnd = Wait(IDD_ANNOTATOR);
  ASSERT_NE(hwnd, NULLHANDLE);
  // Enter in the field starts a line; Enter on the dialog presses OK.
  ASSERT_TRUE(PmvxAutoTypeText(WinWindowFromID(hwnd, IDM_ANNOTATOR_TEXT), "Harbour at dawn\nfishing boats"));
  ASSERT_TRUE(PmvxAutoSendChar(hwnd, KC_VIRTUALKEY, 0, VK_ENTER));
  EXPECT_EQ(run.Join(), 1u);
  EXPECT_EQ(Read(".COMMENTS"), (std::vector<std::string>{"Harbour at dawn", "fishing boats"}));
}

// A field filled to its limit is stored whole, up to its last character.
TEST_F(AnnotatorDialog, AFullFieldIsStoredWhole) {
  std::string sFull(CCHANNOTATORTEXT, 'w');
  DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
  HWND hwnd = Wait(IDD_ANNOTATOR);
  // Six characters more than the field may hold; the field has to cut them off.
  ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, (sFull + "beyond").c_str()));
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
  EXPECT_EQ(run.Join(), 1u);
  std::string v = Value("user..COMMENTS");
  // Ten bytes stand before the text in the stored value. This exact size shows that no character
  // of the full field was lost and that nothing of "beyond" got in.
  ASSERT_EQ(v.size(), 10u + CCHANNOTATORTEXT);
  EXPECT_EQ(v.substr(10), sFull);
}

// What the dialog shows on a file whose file system has no user attributes:
// the message, then only Cancel works.
void expect_no_attributes(const std::string& file) {
  // The message has to be answered before the annotator dialog is looked for. The reference to
  // file holds, because the thread ends before this function returns.
  DialogThread run([&file] { return RunAnnotator(HWND_DESKTOP, file.c_str(), ".COMMENTS"); });
  EXPECT_EQ(answer_message(),
            "Annotator Error / Cannot store annotation text with the file - the drive containing the file does not "
            "support extended attributes.");
  HWND hwnd = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_ANNOTATOR, WAIT_MS, &hwnd));
  EXPECT_FALSE(PmvxAutoIsEnabled(hwnd, DID_OK));
  EXPECT_FALSE(PmvxAutoIsEnabled(hwnd, IDM_ANNOTATOR_TEXT));
  EXPECT_TRUE(PmvxAutoIsEnabled(hwnd, DID_CANCEL));
  EXPECT_TRUE(PmvxAutoIsEnabled(hwnd, IDB_ANNOTATOR_HELP));
  // The press itself is refused, so the dialog is still open for the Cancel that follows.
  EXPECT_FALSE(PmvxAutoPressButton(hwnd, DID_OK));
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_CANCEL));
  EXPECT_EQ(run.Join(), 0u);
}

TEST_F(AnnotatorDialog, WithoutAttributesOnlyCancelWorks) {
  // ENOTSUP is the error Linux gives where a file system has no such attributes. The base
  // fixture's TearDown removes the fault again by setting error 0.
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_ALL, nullptr, ENOTSUP);
  expect_no_attributes(file_);
}

// Does its work only when OnlyCancelWorks starts it by name with a ramfs folder; in a plain run it
// skips. It is not built on the fixture, so it sets the dialog policies itself.
TEST(AnnotatorOnRamfs, Inside) {
  const char* pszDir = RamfsDir();
  if (!pszDir) GTEST_SKIP() << "runs inside the namespace of AnnotatorOnRamfs.OnlyCancelWorks";
  std::string file = std::string(pszDir) + "/photo.bmp";
  std::ofstream(file) << "BM";
  PmvxAutoSetDialogPolicy(IDD_ANNOTATOR, PMVX_AUTO_WAIT);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  expect_no_attributes(file);
  PSZ apsz[] = {const_cast<PSZ>("x"), nullptr};
  EXPECT_FALSE(WriteAnnotation(file.c_str(), ".COMMENTS", apsz));
}

TEST(AnnotatorOnRamfs, OnlyCancelWorks) {
  if (RamfsDir()) GTEST_SKIP();
  std::string out;
  int status = RunTestsOnRamfs("AnnotatorOnRamfs.Inside", &out);
  if (status == -1) GTEST_SKIP() << "no user namespaces here: " << out;
  EXPECT_EQ(status, 0) << out;
  // A skipped test ends with status 0 as well, so only this line of the output proves that the
  // inner test really ran.
  EXPECT_NE(out.find("[       OK ] AnnotatorOnRamfs.Inside"), std::string::npos) << out;
}

TEST_F(AnnotatorDialog, AFailedWriteSaysSoAndKeepsTheOldText) {
  Write({"old"});
  std::string old = Value("user..COMMENTS");
  // Only setting fails. Reading still works, so the dialog opens normally and the trouble appears
  // at OK.
  PmvxAutoFaultAttributes(PMVX_EA_FAULT_SET, nullptr, ENOSPC);
  DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
  HWND hwnd = Wait(IDD_ANNOTATOR);
  ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, "new"));
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
  EXPECT_EQ(answer_message(),
            "Annotator Error / Cannot store the annotation text with the file - the drive containing the file may be "
            "full or read-only.");
  // The result is 1 even though nothing was stored: it tells that OK was pressed, not that the
  // write succeeded.
  EXPECT_EQ(run.Join(), 1u);
  EXPECT_EQ(Value("user..COMMENTS"), old);
}

// A value shown only in part (here its line break as dots) is not written
// back by an OK that changed nothing; a changed text is.
TEST_F(AnnotatorDialog, APartlyShownValueStaysUnlessTheTextChanges) {
  // The literal is split because \x00 would otherwise take the "a" as another hex digit. Four
  // bytes and the four characters a, CR, LF, b make the 8.
  std::string foreign("\xFD\xFF\x04\x00" "a\r\nb", 8);
  ASSERT_EQ(setxattr(file_.c_str(), "user..COMMENTS", foreign.data(), foreign.size(), 0), 0);
  // The pass without typing must come first, since the second one replaces the foreign value. The
  // cast gives both list elements the same type.
  for (const char* pszTyped : {(const char*)nullptr, "a b"}) {
    DialogThread run([this] { return RunAnnotator(HWND_DESKTOP, file_.c_str(), ".COMMENTS"); });
    HWND hwnd = Wait(IDD_ANNOTATOR);
    EXPECT_EQ(text_of(hwnd, IDM_ANNOTATOR_TEXT), "a..b");
    if (pszTyped) {
      ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, pszTyped));
    }
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
    EXPECT_EQ(run.Join(), 1u);
    if (!pszTyped) {
      EXPECT_EQ(Value("user..COMMENTS"), foreign);
    }
  }
  EXPECT_EQ(Read(".COMMENTS"), std::vector<std::string>{"a b"});
}

TEST_F(AnnotatorDialog, OptionsSetTheAttributeName) {
  std::string s128(CCHMAXANNOTATIONEANAME, 'n'), s129(CCHMAXANNOTATIONEANAME + 1, 'n');
  struct Case {
    const char* name;
    bool fDefault;        // press "~Default" first
    const char* pszTyped;  // then type this (nullptr: nothing)
    USHORT idButton;
    const char* pszRefusal;  // the message OK shows, which keeps the dialog open
    ULONG ulResult;
    std::string want;
  } cases[] = {
      {"default then cancel", true, nullptr, DID_CANCEL, nullptr, 0, "my.notes"},
      {"default then OK", true, nullptr, DID_OK, nullptr, 1, ".COMMENTS"},
      {"a name typed", false, "Other.Name", DID_OK, nullptr, 1, "Other.Name"},
      {"128 characters", false, s128.c_str(), DID_OK, nullptr, 1, s128},
      {"129 characters", false, s129.c_str(), DID_OK,
       "Annotator Tool Options / The extended attribute name is too long - it can hold at most 128 characters.", 0,
       "my.notes"},
      {"no name", false, "", DID_OK,
       "Annotator Tool Options / Please enter the name of the extended attribute that holds the annotations.", 0,
       "my.notes"},
  };
  for (const Case& c : cases) {
    // Starts afresh for each case, so finding "my.notes" at the end shows that the caller's buffer
    // was left alone. The extra element holds the terminating zero of a name of full length.
    CHAR szName[CCHMAXANNOTATIONEANAME + 1] = "my.notes";
    DialogThread run([&szName] { return RunAnnotatorOptions(HWND_DESKTOP, szName); });
    HWND hwnd = Wait(IDD_ANNOTATOR_OPTIONS);
    ASSERT_NE(hwnd, NULLHANDLE) << c.name;
    EXPECT_EQ(text_of(hwnd, IDE_ANNOTATOR_EANAME), "my.notes") << c.name;
    EXPECT_TRUE(close_disabled(hwnd)) << c.name;
    if (c.fDefault) {
      ASSERT_TRUE(PmvxAutoPressButton(hwnd, IDB_ANNOTATOR_DEFAULT)) << c.name;
      // The dialog works on its own thread, so the new text may arrive a little after the press.
      // Going on at once could let the default overwrite a name typed next.
      ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return text_of(*(HWND*)pv, IDE_ANNOTATOR_EANAME) == ".COMMENTS"; },
                                  &hwnd, WAIT_MS))
          << c.name;
    }
    if (c.pszTyped) {
      ASSERT_TRUE(PmvxAutoSetText(hwnd, IDE_ANNOTATOR_EANAME, c.pszTyped)) << c.name;
    }
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, c.idButton)) << c.name;
    if (c.pszRefusal) {
      EXPECT_EQ(answer_message(), c.pszRefusal) << c.name;
      EXPECT_TRUE(WinIsWindow(NULLHANDLE, hwnd)) << c.name;
      // A refused OK leaves the dialog running, so it needs Cancel before the join; that is why
      // refused cases expect result 0.
      ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_CANCEL)) << c.name;
    }
    EXPECT_EQ(run.Join(), c.ulResult) << c.name;
    EXPECT_EQ(std::string(szName), c.want) << c.name;
  }
}

}  // namespace
