/*
 * Gives the tools' tests a recording script, a helper that reads a message box, and PNG files of
 * one colour. WriteRecorder and WaitRecord are a pair joined by a rename: the script fills a side
 * file and moves it into place, so the record's existence means it is complete. MessageShownBy
 * runs the code under test on a second thread while the caller's thread polls for the dialog,
 * reads and closes it, then joins.
 */
#include "tools_support.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/message_dialog.h"
#include "pmvx/automation.h"

namespace fs = std::filesystem;

#define WAIT_MS 60000

void WriteRecorder(const std::string& path) {
  // The first script line creates the side file even without arguments, so such a start still
  // leaves an (empty) record.
  std::ofstream(path) << "#!/bin/sh\n"
                         ": > \"$PMVX_RECORD.part\"\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$PMVX_RECORD.part\"; done\n"
                         "mv \"$PMVX_RECORD.part\" \"$PMVX_RECORD\"\n";
  chmod(path.c_str(), 0755);
}

bool WaitRecord(const std::string& record, std::vector<std::string>* pArgs) {
  auto exists = [](PVOID pv) -> BOOL { return access(static_cast<const std::string*>(pv)->c_str(), F_OK) == 0; };
  if (!PmvxAutoWaitFor(exists, const_cast<std::string*>(&record), WAIT_MS)) return false;
  pArgs->clear();
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) pArgs->push_back(line);
  return true;
}

namespace {

MRESULT EXPENTRY owner_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Watch {
  std::atomic<bool> done{false};
};

// Without the done flag, a function that shows no message would cost the full wait of 60000 ms.
BOOL dialog_or_done(PVOID pv) {
  return static_cast<Watch*>(pv)->done || PmvxAutoFindDialog(IDD_MESSAGE) != NULLHANDLE;
}

}  // namespace

std::string MessageShownBy(const std::function<void(HWND)>& fn) {
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Watch watch;
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "PMVXToolsTestOwner", owner_proc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PMVXToolsTestOwner", "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP,
                                1, nullptr, nullptr);
    fn(hwnd);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    // Set last, after the window and queue are gone; the join below keeps watch and fn alive until
    // then.
    watch.done = true;
  });
  std::string shown;
  if (PmvxAutoWaitFor(dialog_or_done, &watch, WAIT_MS)) {
    HWND hwndMsg = PmvxAutoFindDialog(IDD_MESSAGE);
    if (hwndMsg) {
      CHAR szCaption[256] = "", szText[1024] = "";
      PmvxAutoQueryText(hwndMsg, IDT_MSG_CAPTION, szCaption, sizeof szCaption);
      PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
      shown = std::string(szCaption) + "|" + szText;
      PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
    }
  }
  t.join();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  return shown;
}

void WriteSolidPng(const std::string& path, unsigned w, unsigned h, unsigned rgb) {
  // Widening w first makes the product a size_t, so it cannot wrap at 32 bits.
  std::vector<png_byte> pels(size_t(w) * h * 4);
  for (size_t i = 0; i < pels.size(); i += 4) {
    pels[i] = png_byte(rgb >> 16), pels[i + 1] = png_byte(rgb >> 8), pels[i + 2] = png_byte(rgb), pels[i + 3] = 255;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  fs::create_directories(fs::path(path).parent_path());
  png_image_write_to_file(&img, path.c_str(), 0, pels.data(), 0, nullptr);
}
