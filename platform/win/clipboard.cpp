// The clipboard: one thread at a time has it open (others wait in
// WinOpenClipbrd, answering sends meanwhile); its data belongs to it and is
// released when it is emptied or replaced.  The view hears of every change
// so that it can mirror the text to the system clipboard.
#include <cstring>
#include <map>

#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

// Keeps one process-wide table of format to handle or pointer, guarded by a mutex, with the id of
// the thread that has it open. Setting, emptying and reading data require that thread to have
// called WinOpenClipbrd; asking for a format's flags does not. Changes raise a flag that
// WinCloseClipbrd turns into a single view callback. The two Pmvx entry points serve the view: one
// copies the bitmap out as 24-bit rows, the other brings text in without that callback.
struct Item {
  uintptr_t data;
  ULONG info;
};

// The mutex guards the other fields. An opener of 0 means closed; cv is notified whenever it
// returns to 0.
struct Clipboard {
  std::mutex m;
  std::condition_variable cv;
  TID opener = 0;
  std::map<ULONG, Item> items;
  bool changed = false;
};

Clipboard& clip() {
  // Allocated once and not deleted, so it stays usable while other statics are destroyed at exit.
  static auto* c = new Clipboard;
  return *c;
}

// Callers first take the item out of the table and drop the mutex, so the freeing calls run
// unlocked. Formats not listed here are dropped without freeing anything.
void release(ULONG fmt, const Item& it) {
  if (it.info & CFI_OWNERFREE) return;  // the owner frees it
  if (fmt == CF_TEXT || fmt == CF_DSPTEXT) {
    if (it.info & CFI_POINTER) DosFreeMem(reinterpret_cast<PVOID>(it.data));
  } else if (fmt == CF_BITMAP || fmt == CF_DSPBITMAP) {
    GpiDeleteBitmap((HBITMAP)it.data);
  } else if (fmt == CF_PALETTE) {
    GpiDeletePalette((HPAL)it.data);
  }
}

// The answer outlives the lock: only the opening thread resets opener, so callers may lock again
// afterwards.
bool opened_here() {
  std::lock_guard<std::mutex> lock(clip().m);
  return clip().opener == current_tid();
}

void not_open() { fail(PMERR_INVALID_PARAMETER, "The clipboard is not open on this thread."); }

}  // namespace
}  // namespace pmvx::win

using namespace pmvx::win;

BOOL WinOpenClipbrd(HAB) {
  Clipboard& c = clip();
  TID self = current_tid();
  std::shared_ptr<Queue> q = current_queue(true);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(c.m);
      // Opening again on the same thread succeeds at once but is not counted; one close ends it.
      if (c.opener == 0 || c.opener == self) {
        c.opener = self;
        return TRUE;
      }
    }
    // Runs without the mutex, since a handler may itself use the clipboard. The 5 ms limit below
    // brings the loop back here to answer new sends even if nobody closes.
    run_sent_messages(*q);
    std::unique_lock<std::mutex> lock(c.m);
    c.cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return c.opener == 0; });
  }
}

BOOL WinCloseClipbrd(HAB) {
  Clipboard& c = clip();
  bool changed;
  {
    std::lock_guard<std::mutex> lock(c.m);
    if (c.opener != current_tid()) {
      not_open();
      return FALSE;
    }
    c.opener = 0;
    changed = c.changed;
    c.changed = false;
  }
  c.cv.notify_all();
  // Called after unlocking, so the view can open and read the clipboard from its callback.
  if (changed) view_current()->pfnClipboardChanged();
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB) {
  if (!opened_here()) {
    not_open();
    return FALSE;
  }
  std::map<ULONG, Item> old;
  {
    std::lock_guard<std::mutex> lock(clip().m);
    old.swap(clip().items);
    clip().changed = true;
  }
  for (auto& [fmt, it] : old) release(fmt, it);
  return TRUE;
}

BOOL WinSetClipbrdData(HAB, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo) {
  if (!opened_here()) {
    not_open();
    return FALSE;
  }
  // Text must carry CFI_POINTER because release frees text only when that flag is set.
  if ((fmt == CF_TEXT || fmt == CF_DSPTEXT) && ulData && !(rgfFmtInfo & CFI_POINTER)) {
    fail(PMERR_INVALID_PARAMETER, "Text goes to the clipboard as a pointer.");
    return FALSE;
  }
  bool had = false;
  Item old{};
  {
    std::lock_guard<std::mutex> lock(clip().m);
    auto it = clip().items.find(fmt);
    if (it != clip().items.end()) {
      had = true;
      old = it->second;
    }
    if (ulData)
      clip().items[fmt] = Item{ulData, rgfFmtInfo};
    else
      clip().items.erase(fmt);
    clip().changed = true;
  }
  // Setting the same handle again must not free what the table still holds. A zero ulData just
  // removes the format and releases its old data.
  if (had && old.data != ulData) release(fmt, old);
  return TRUE;
}

// The result still belongs to the clipboard and lasts only until the format is replaced or
// emptied.
uintptr_t WinQueryClipbrdData(HAB, ULONG fmt) {
  if (!opened_here()) {
    not_open();
    return 0;
  }
  std::lock_guard<std::mutex> lock(clip().m);
  auto it = clip().items.find(fmt);
  return it == clip().items.end() ? 0 : it->second.data;
}

BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, PULONG prgfFmtInfo) {
  std::lock_guard<std::mutex> lock(clip().m);
  auto it = clip().items.find(fmt);
  if (it == clip().items.end()) return FALSE;
  if (prgfFmtInfo) *prgfFmtInfo = it->second.info;
  return TRUE;
}

BOOL PmvxViewQueryClipboardImage(PULONG pcx, PULONG pcy, PBYTE pb, ULONG cb) {
  HAB hab = current_hab();
  if (!WinOpenClipbrd(hab)) return FALSE;
  HBITMAP hbm = (HBITMAP)WinQueryClipbrdData(hab, CF_BITMAP);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  BOOL fOk = hbm && GpiQueryBitmapInfoHeader(hbm, &bmih);
  // Rows are padded to 4 bytes: 5 pixels give (120 + 31) / 32 * 4 = 16 bytes.
  ULONG cbRow = (bmih.cx * 24 + 31) / 32 * 4;
  // The size is reported even with a null pb, so a caller can size its buffer first.
  if (fOk) {
    if (pcx) *pcx = bmih.cx;
    if (pcy) *pcy = bmih.cy;
  }
  if (fOk && pb) {
    // Multiplied in 64 bits so a large bitmap cannot wrap past the check. A failure leaves hdc and
    // hps null, which skips the read and the cleanup.
    fOk = uint64_t(cbRow) * bmih.cy <= cb;
    // The bitmap is read through a presentation space of its own; it is
    // selected nowhere while the clipboard holds it.
    HDC hdc = fOk ? DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE) : NULLHANDLE;
    SIZEL sizl = {32767, 32767};
    HPS hps = hdc ? GpiCreatePS(hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC) : NULLHANDLE;
    fOk = hps && GpiSetBitmap(hps, hbm) != HBM_ERROR;
    if (fOk) {
      BITMAPINFO2 bmi{};
      bmi.cbFix = BITMAPINFOHEADER2_SIZE;
      bmi.cx = bmih.cx;
      bmi.cy = bmih.cy;
      bmi.cPlanes = 1;
      bmi.cBitCount = 24;
      fOk = GpiQueryBitmapBits(hps, 0, LONG(bmih.cy), pb, &bmi) == LONG(bmih.cy);
      GpiSetBitmap(hps, NULLHANDLE);
    }
    if (hps) GpiDestroyPS(hps);
    if (hdc) DevCloseDC(hdc);
  }
  WinCloseClipbrd(hab);
  return fOk;
}

void PmvxViewClipboardImportText(PCSZ pszText) {
  if (!pszText) return;
  size_t n = strlen(pszText) + 1;
  PVOID block = nullptr;
  // Copied before opening, so a failed allocation leaves the old contents in place.
  if (DosAllocSharedMem(&block, nullptr, (ULONG)n, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != NO_ERROR)
    return;
  memcpy(block, pszText, n);
  // Taken like a program's own copy: open, empty, set, close.
  HAB hab = current_hab();
  WinOpenClipbrd(hab);
  std::map<ULONG, Item> old;
  {
    // Swap and insert share one lock, so a format query never sees an empty table in between.
    std::lock_guard<std::mutex> lock(clip().m);
    old.swap(clip().items);
    clip().items[CF_TEXT] = Item{reinterpret_cast<uintptr_t>(block), CFI_POINTER};
  }
  for (auto& [fmt, it] : old) release(fmt, it);
  std::lock_guard<std::mutex> lock(clip().m);
  clip().opener = 0;  // closed without telling the view, which sent the text
  clip().cv.notify_all();
}
