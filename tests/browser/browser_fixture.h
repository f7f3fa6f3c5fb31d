// What the browser's tests share: the headless program run on a thread of
// its own with a private profile, pictures whose every pel is known, the
// browser frames that are open, their state, scroll bars and pels.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/bitmaps.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "core/progress.h"
#include "app/program.h"
#include "app/workthread.h"
#include "browser/browser_internal.h"
#include "decoders/table.h"
#include "output/bmpexport.h"
#include "output/print.h"
#include "platform/gpi/diagnostics.h"
#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "pmvx/view.h"
#include "slides/slidedraw.h"
#include "support/bmp_file.h"
#include "support/headless_environment.h"
#include "support/program_run.h"

namespace fs = std::filesystem;


inline const ::testing::Environment* const g_env = AddHeadlessEnvironment(HEADLESS_NO_LOGO);

#define WAIT_MS 20000

// The test pictures: a colour for every pel, with a red last column so that
// the far edge can be recognised.
inline ULONG pattern(ULONG x, ULONG yTop, ULONG cx) {
  if (x == cx - 1) return 0xFF0000;
  return ((x * 7) & 0xFF) << 16 | ((yTop * 11) & 0xFF) << 8 | ((x + yTop) % 2 ? 0x40 : 0xC0);
}

// A Windows 3.0 bitmap file of 24 bits per pel painted with pattern().
inline void write_picture(const fs::path& path, ULONG cx, ULONG cy) {
  WriteWindowsBitmap(path.string(), cx, cy, 24, {}, [cx](ULONG x, ULONG y) { return pattern(x, y, cx); });
}

// A client window's pels: colour at (x, y), origin bottom left.
struct Pels {
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> bits;
  ULONG at(ULONG x, ULONG y) const {
    const BYTE* p = &bits[size_t(y) * ((cx * 3 + 3) / 4 * 4) + x * 3];
    return ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
  }
};

inline Pels read_pels(HWND hwnd) {
  Pels pels;
  gpi_query_window_pels(hwnd, &pels.cx, &pels.cy, nullptr, 0);
  pels.bits.resize(size_t((pels.cx * 3 + 3) / 4 * 4) * pels.cy);
  gpi_query_window_pels(hwnd, &pels.cx, &pels.cy, pels.bits.data(), ULONG(pels.bits.size()));
  return pels;
}

inline BOOL wait(const std::function<bool()>& cond) {
  return PmvxAutoWaitFor([](PVOID pv) -> BOOL { return (*static_cast<const std::function<bool()>*>(pv))(); },
                         const_cast<std::function<bool()>*>(&cond), WAIT_MS);
}

// Empties the platform's clipboard (it is the process's, shared by the tests).
inline void empty_clipboard() {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinOpenClipbrd(hab);
  WinEmptyClipbrd(hab);
  WinCloseClipbrd(hab);
}

inline HWND client_of(HWND hwndFrame) { return WinWindowFromID(hwndFrame, FID_CLIENT); }
inline PSTATVAR state_of(HWND hwndFrame) { return static_cast<PSTATVAR>(WinQueryWindowPtr(client_of(hwndFrame), QWL_USER)); }

struct Bar {
  SHORT sPos = 0, sFirst = 0, sLast = 0;
  BOOL fEnabled = FALSE;
};
inline Bar query_bar(HWND hwndFrame, ULONG id) {
  Bar b;
  HWND hwnd = WinWindowFromID(hwndFrame, id);
  USHORT usVisible, usTotal;
  PmvxViewQueryScrollBar(hwnd, &b.sPos, &b.sFirst, &b.sLast, &usVisible, &usTotal);
  b.fEnabled = WinIsWindowEnabled(hwnd);
  return b;
}

// Where in the main window's client the middle of slide i of the first row
// is: the slide group is drawn from the client's lower left corner.
inline POINTL slide_point(LONG i) {
  Bar v = query_bar(dsplopts.hwndFrame, FID_VERTSCROLL);
  LONG yBitmap = (LONG)dsplopts.cy - (LONG)dsplopts.hdr.cySlide / 2;
  POINTL ptl = {i * (LONG)dsplopts.hdr.cxSlide + 10, yBitmap - (v.sLast - v.sPos)};
  return ptl;
}

class Browser : public ProgramFolderTest {
 protected:

  std::string Pic(const std::string& name) { return (dir_ / "pics" / name).string(); }
  void AddFixture(const char* rel, const std::string& name) {
    fs::copy_file(fs::path(PMVX_TEST_DATA) / rel, dir_ / "pics" / name);
  }

  void Start(std::vector<std::string> words) {
    ASSERT_TRUE(run_.Start(std::move(words)));
  }

  // The open browser frames, newest first.
  static std::vector<HWND> Browsers() {
    HWND ahwnd[64];
    ULONG c = PmvxAutoListWindows(ahwnd, 64);
    std::vector<HWND> v;
    for (ULONG i = 0; i < c && i < 64; i++) {
      CHAR sz[16] = "";
      PmvxAutoQueryText(ahwnd[i], 0, sz, sizeof sz);
      if (strncmp(sz, "PM Vexa - ", 10) == 0) v.push_back(ahwnd[i]);
    }
    return v;
  }
  // Waits for the n-th browser to have shown its image; returns its frame.
  HWND WaitBrowser(size_t n = 1) {
    HWND hwnd = NULLHANDLE;
    wait([&] {
      std::vector<HWND> v = Browsers();
      if (v.size() < n) return false;
      PSTATVAR p = state_of(v[0]);
      if (!p || p->fBusy || p->iis.cx == 0) return false;
      hwnd = v[0];
      return true;
    });
    return hwnd;
  }
  static LONG Menu(HWND hwndFrame, USHORT id) { return PmvxAutoQueryMenuItem(hwndFrame, id, nullptr, 0); }
  static bool Enabled(HWND hwndFrame, USHORT id) { return !(Menu(hwndFrame, id) & MIA_DISABLED); }

  // Chooses a zoom item and returns once the browser has handled it: a
  // message sent to its window runs after the command it is in.
  void Zoom(HWND hwndFrame, USHORT id) {
    ASSERT_TRUE(PmvxAutoChooseMenuItem(hwndFrame, id)) << id;
    ASSERT_TRUE(wait([&] { return (Menu(hwndFrame, id) & MIA_CHECKED) != 0; })) << id;
    WinSendMsg(client_of(hwndFrame), WM_NULL, MPVOID, MPVOID);
  }
};

