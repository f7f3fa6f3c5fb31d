// The decoder threads of a build; see decodepool.h.
//
// Files go to the threads in list order through one counter; a file's result
// lives in ring slot (file number mod threads), which is free again once the
// work thread has released the file that used it before, so no more images
// than threads are ever held.  The work thread waits for a file on the
// pool's condition and looks at its own queue for a stop every few
// milliseconds meanwhile.
#include "app/decodepool.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "app/workthread.h"
#include "core/file_list.h"
#include "decoders/common/image.h"
#include "decoders/table.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"

namespace {

#define DECODER_WINDOW_CLASS "PMVEXADecoderWindow"
// How long the work thread waits for a file before it looks for a stop again.
#define STOP_LOOK_MS 10

enum class SlotState { free, running, done };

struct Slot {
  IMAGEINFO iis;
  PDECODERENTRY pde = nullptr;
  ULONG iFile = 0;
  SlotState state = SlotState::free;
};

}  // namespace

struct _DECODEPOOL {
  HWND hwndWork = NULLHANDLE;
  HAB habWork = NULLHANDLE;
  char** ppszFiles = nullptr;
  ULONG cFiles = 0;
  IMAGEINFO iisTemplate{};
  std::vector<Slot> ring;
  std::vector<std::thread> threads;
  std::vector<HWND> windows;  // each thread's object window; NULLHANDLE once it has gone
  ULONG cStarted = 0;         // threads that have made their window (or failed to)
  std::mutex m;
  std::condition_variable cv;
  ULONG iNext = 0;      // the next file to begin
  ULONG iReleased = 0;  // every file before this one has been released
  bool fStop = false;   // no file is begun any more
  bool fStopPosted = false;
};

namespace {

MRESULT EXPENTRY DecoderWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void decode_file(HWND hwndObject, PCSZ pszFile, Slot* ps) {
  ps->pde = FindDecoderEntry(pszFile);
  if (!ps->pde) {
    ps->iis.usStatus = UNSUPPORTED_FILE_STATUS;
    return;
  }
  // A name that does not fit is not cut (that could name another file): the
  // decoder gets an empty name and reports that it cannot open the file.
  size_t cch = strlen(pszFile);
  if (cch < sizeof ps->iis.szFileName)
    memcpy(ps->iis.szFileName, pszFile, cch + 1);
  else
    ps->iis.szFileName[0] = '\0';
  ps->iis.usStatus = ps->pde->pfnDecoder(hwndObject, &ps->iis);
}

void decoder_thread(PDECODEPOOL pool, size_t iThread) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND hwnd = NULLHANDLE;
  if (hmq) {
    WinRegisterClass(hab, DECODER_WINDOW_CLASS, DecoderWindowProc, 0, 0);
    hwnd = WinCreateWindow(HWND_OBJECT, DECODER_WINDOW_CLASS, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0, nullptr,
                           nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(pool->m);
    pool->windows[iThread] = hwnd;
    ++pool->cStarted;
  }
  pool->cv.notify_all();
  const ULONG cRing = ULONG(pool->ring.size());
  while (hwnd) {
    Slot* ps;
    ULONG iFile;
    {
      std::unique_lock<std::mutex> lock(pool->m);
      pool->cv.wait(lock, [&] {
        return pool->fStop || (pool->iNext < pool->cFiles && pool->iNext < pool->iReleased + cRing);
      });
      if (pool->fStop) break;
      iFile = pool->iNext++;
      ps = &pool->ring[iFile % cRing];
      ps->iFile = iFile;
      ps->state = SlotState::running;
      ps->iis = pool->iisTemplate;
    }
    decode_file(hwnd, pool->ppszFiles[iFile], ps);
    {
      std::lock_guard<std::mutex> lock(pool->m);
      ps->state = SlotState::done;
    }
    pool->cv.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(pool->m);
    pool->windows[iThread] = NULLHANDLE;
  }
  // A stop still in the queue goes with it.
  if (hwnd) WinDestroyWindow(hwnd);
  if (hmq) WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// A request or a stop waiting in the work thread's queue.
BOOL stop_waiting(PDECODEPOOL pool) {
  QMSG qmsg;
  return WinPeekMsg(pool->habWork, &qmsg, pool->hwndWork, WM_USER, 0, PM_NOREMOVE);
}

// No file is begun any more, and every running decoder is told to stop.
void post_stop(PDECODEPOOL pool) {
  std::vector<HWND> windows;
  {
    std::lock_guard<std::mutex> lock(pool->m);
    pool->fStop = true;
    pool->fStopPosted = true;
    windows = pool->windows;
  }
  pool->cv.notify_all();
  for (HWND hwnd : windows)
    if (hwnd) WinPostMsg(hwnd, UM_STOP, MPVOID, MPVOID);
}

}  // namespace

PDECODEPOOL StartDecodePool(HWND hwndWork, char** ppszFiles, const IMAGEINFO* piisTemplate, ULONG cThreads) {
  ULONG cFiles = 0;
  while (ppszFiles && cFiles < FILELIST_SLOTS && ppszFiles[cFiles]) ++cFiles;
  if (cThreads > cFiles) cThreads = cFiles;
  if (cThreads < 2) return nullptr;
  auto* pool = new (std::nothrow) _DECODEPOOL;
  if (!pool) return nullptr;
  pool->hwndWork = hwndWork;
  pool->habWork = WinQueryAnchorBlock(hwndWork);
  pool->ppszFiles = ppszFiles;
  pool->cFiles = cFiles;
  pool->iisTemplate = *piisTemplate;
  pool->ring.resize(cThreads);
  pool->windows.assign(cThreads, NULLHANDLE);
  for (ULONG i = 0; i < cThreads; ++i) {
    try {
      pool->threads.emplace_back(decoder_thread, pool, size_t(i));
    } catch (...) {
      std::lock_guard<std::mutex> lock(pool->m);
      ++pool->cStarted;  // counts as a thread that could not start
    }
  }
  bool fAny;
  {
    std::unique_lock<std::mutex> lock(pool->m);
    pool->cv.wait(lock, [&] { return pool->cStarted == cThreads; });
    fAny = false;
    for (HWND hwnd : pool->windows) fAny = fAny || hwnd;
  }
  if (!fAny) {
    EndDecodePool(pool);
    return nullptr;
  }
  return pool;
}

PIMAGEINFO WaitDecodedFile(PDECODEPOOL pool, ULONG iFile, PDECODERENTRY* ppde, BOOL* pfStopped) {
  Slot& s = pool->ring[iFile % pool->ring.size()];
  auto ready = [&] { return s.state == SlotState::done && s.iFile == iFile; };
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(pool->m);
      if (ready()) break;
      if (pool->fStopPosted) {
        // After a stop the file ends as soon as its decoder sees it; one that
        // was never begun ends as stopped at once.
        pool->cv.wait(lock, [&] { return ready() || (pool->iNext <= iFile && pool->fStop); });
        if (!ready()) {
          s.iFile = iFile;
          s.iis = pool->iisTemplate;
          s.pde = FindDecoderEntry(pool->ppszFiles[iFile]);
          s.iis.usStatus = s.pde ? s.pde->usStop : UNSUPPORTED_FILE_STATUS;
          s.state = SlotState::done;
        }
        break;
      }
    }
    if (stop_waiting(pool)) {
      post_stop(pool);
      continue;
    }
    // A stop reaches the work thread's queue, not this condition: it is
    // looked for between slices of the wait.
    std::unique_lock<std::mutex> lock(pool->m);
    pool->cv.wait_for(lock, std::chrono::milliseconds(STOP_LOOK_MS), ready);
  }
  *ppde = s.pde;
  *pfStopped = pool->fStopPosted;
  return &s.iis;
}

void ReleaseDecodedFile(PDECODEPOOL pool, ULONG iFile) {
  Slot& s = pool->ring[iFile % pool->ring.size()];
  ReleaseImage(&s.iis);
  {
    std::lock_guard<std::mutex> lock(pool->m);
    s.state = SlotState::free;
    pool->iReleased = iFile + 1;
  }
  pool->cv.notify_all();
}

void EndDecodePool(PDECODEPOOL pool) {
  if (!pool) return;
  post_stop(pool);
  for (std::thread& t : pool->threads) t.join();
  for (Slot& s : pool->ring)
    if (s.state == SlotState::done) ReleaseImage(&s.iis);
  delete pool;
}
