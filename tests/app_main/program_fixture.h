// The fixture of the tests that run the whole program through the headless
// view: a private folder with its own pics/, one program run, and the
// commands the tests drive it with.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "app/filedlg.h"
#include "app/logo.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "core/progress.h"
#include "pmvx/automation.h"
#include "support/decode_host.h"
#include "support/program_run.h"
#include "pmvx/gpi.h"
#include "pmvx/help.h"
#include "pmvx/prf.h"
#include "pmvx/view.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

#define WAIT_MS 20000

// --- running the program ------------------------------------------------------------

inline BOOL idle_with_slides(PVOID pv) {
  return !dsplopts.fBusy && dsplopts.cSlidesDone == *static_cast<USHORT*>(pv) && dsplopts.cSlides != 0;
}
inline BOOL build_done(PVOID) { return !dsplopts.fBusy; }

// The slide group bitmap as 24-bit pels, top row first, red, green, blue.
inline std::vector<BYTE> GroupRGB(ULONG* pcx, ULONG* pcy) {
  PBYTE pb = QueryBitmapRGB(dsplopts.hpsSave, dsplopts.hbmSave, pcx, pcy);
  std::vector<BYTE> rgb;
  if (pb) rgb.assign(pb, pb + size_t(*pcx) * *pcy * 3);
  free(pb);
  return rgb;
}

// The image fixtures a build uses, copied into a folder of their own.
const char* const kImages[] = {"bmp/nb_win24.bmp", "gif/by_256.gif", "bmp/im_win24.bmp"};

class Program : public ProgramFolderTest {
 protected:

  // Copies fixture i as name into the folder pics.
  void AddImage(int i, const std::string& name) {
    fs::copy_file(fs::path(PMVX_TEST_DATA) / kImages[i % 3], dir_ / "pics" / name);
  }
  void AddJunk(const std::string& name) { std::ofstream(dir_ / "pics" / name) << "not an image at all"; }

  void Start(std::vector<std::string> words) { ASSERT_TRUE(run_.Start(std::move(words), WAIT_MS)); }
  void WaitBuilt(USHORT cFiles) { ASSERT_TRUE(PmvxAutoWaitFor(idle_with_slides, &cFiles, WAIT_MS)); }
  // Closes the main window and waits for the program to end.
  void Close() {
    ASSERT_TRUE(PmvxAutoCloseWindow(dsplopts.hwndFrame));
    run_.thread.join();
  }
  // Returns once the main thread has handled every message posted before:
  // a posted Ctrl+T command comes after them in its queue.
  void Sync() {
    dsplopts.fMainWindowPaletteMgr = FALSE;
    WinPostMsg(dsplopts.hwndClient, WM_COMMAND, MPFROMSHORT(MI_PALETTEMGR_OPT), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fMainWindowPaletteMgr; }, nullptr, WAIT_MS));
  }
  LONG Menu(USHORT id) { return PmvxAutoQueryMenuItem(dsplopts.hwndFrame, id, nullptr, 0); }
  bool Enabled(USHORT id) { return Menu(id) >= 0 && !(Menu(id) & MIA_DISABLED); }
  std::string Pics() { return (dir_ / "pics").string(); }
};
