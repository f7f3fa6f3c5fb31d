// The objects behind the graphics handles: device contexts, presentation
// spaces, bitmaps, palettes and regions, each kept in a table of its own and
// handed out as a 32-bit handle whose top four bits say its kind.
//
// Objects are shared between threads only the way the program's message
// protocol allows (a work thread's bitmap is borrowed by the main thread while
// the work thread waits), so only the tables are locked; an object that is
// looked up stays alive while the caller holds it, even if another thread
// deletes its handle meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpi/color.h"
#include "pmvx/gpi.h"
#include "win/error_info.h"

namespace spl {
struct PrinterDevice;  // spl/spl_internal.h
}

namespace gpi {

enum class Kind : ULONG { dc = 1, ps = 2, bitmap = 3, palette = 4, region = 5, font = 6 };

// Largest bitmap side in pels and largest pixel store in bytes.  A file that
// claims more gets a failing GpiCreateBitmap instead of exhausting the machine.
constexpr ULONG kMaxBitmapSide = 32768;
constexpr size_t kMaxBitmapBytes = size_t(1) << 30;

// Pixel store of a bitmap (and of a window's backing store): rows bottom
// first, each padded to 4 bytes, packed pixels leftmost in the high bits,
// 24-bit pixels blue, green, red -- the layout GpiSetBitmapBits uses, so rows
// travel without reshuffling.
struct Bitmap {
  ULONG cx = 0;
  ULONG cy = 0;
  USHORT cBitCount = 24;
  ULONG cbRow = 0;
  BYTE* pbBits = nullptr;  // calloc'ed, cbRow * cy bytes
  ColorTable colors;       // 2^cBitCount entries for 1 to 8 bits, empty for 24
  BITMAPINFOHEADER2 hdr{}; // the creation header's descriptive fields
  HPS hpsSelected = NULLHANDLE;
  uint64_t ulChanges = 0;  // bumped by every write, for views that mirror it
  bool fWritten = false;   // something set, drew or copied pels into it

  Bitmap() = default;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap();

  BYTE* row(ULONG y) { return pbBits + size_t(y) * cbRow; }
  const BYTE* row(ULONG y) const { return pbBits + size_t(y) * cbRow; }
  const ColorMatcher& matcher() const;
  void set_colors(const ColorTable& table);

 private:
  mutable std::unique_ptr<ColorMatcher> matcher_;
};

// Makes a zeroed pixel store; nullptr with the thread's error set when the
// size is beyond the ceiling or the memory is not there.
std::shared_ptr<Bitmap> make_bitmap(ULONG cx, ULONG cy, USHORT cBitCount, const char* pszCaller);

struct Palette {
  ULONG flOptions = 0;
  std::vector<ULONG> entries;  // 0x00RRGGBB
};

struct Region {
  std::vector<RECTL> rects;  // disjoint or not; a pel is inside when any holds it
};

struct Surface;  // a client window's backing store (surface.h)
struct LogicalFont;  // fonts.h

struct PresentationSpace {
  HDC hdc = NULLHANDLE;
  SIZEL sizel{};
  ULONG flOptions = 0;
  HBITMAP hbm = NULLHANDLE;
  std::shared_ptr<Bitmap> bitmap;     // selected bitmap of a memory PS
  std::shared_ptr<Surface> surface;   // target of a window PS
  HPAL hpal = NULLHANDLE;
  std::shared_ptr<Palette> palette;
  LONG lColor = CLR_DEFAULT;
  LONG lBackColor = CLR_DEFAULT;
  LONG lImageColor = CLR_DEFAULT;
  LONG lImageBackColor = CLR_DEFAULT;
  LONG lMix = FM_DEFAULT;
  LONG lBackMix = BM_DEFAULT;
  POINTL ptlCurrent{};
  bool fClip = false;
  HRGN hrgnClip = NULLHANDLE;
  Region clip;          // in device pels, when fClip
  RECTL rclPaint{};     // window painting: the invalid rectangle
  bool fPaintClip = false;
  bool fCache = false;  // made by WinGetPS or WinBeginPaint, gone at release
  std::map<LONG, std::shared_ptr<LogicalFont>> fonts;  // by lcid
  LONG lcidCurrent = LCID_DEFAULT;
  SIZEF sizfxCharBox{};
  bool fCharBoxSet = false;
};

enum class DcKind { memory, window, printer };

struct DeviceContext {
  DcKind kind = DcKind::memory;
  HWND hwnd = NULLHANDLE;
  HPS hps = NULLHANDLE;
  // Source formats a blit into this device takes: bit (1 << bits per pel).
  // A device that takes only some (a printer's) makes GpiBitBlt fail so
  // that the caller converts the image itself.
  ULONG flSourceBits = (1u << 1) | (1u << 4) | (1u << 8) | (1u << 24);
  // A printer's: its device (the page presentation spaces draw into, the
  // job) and the capabilities DevQueryCaps reports instead of the display's.
  std::shared_ptr<spl::PrinterDevice> printer;
  std::shared_ptr<Bitmap> page;
  std::vector<LONG> caps;
};

// One table per kind.  Handles carry the kind in their top four bits and a
// counter below; a handle is never reused within a run of 2^28 creations.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(Kind kind) : kind_(static_cast<ULONG>(kind)) {}

  ULONG add(std::shared_ptr<T> p) {
    std::lock_guard<std::mutex> lock(m_);
    ULONG h;
    do {
      next_ = (next_ + 1) & 0x0FFFFFFF;
      if (next_ == 0) next_ = 1;
      h = (kind_ << 28) | next_;
    } while (map_.count(h));
    map_.emplace(h, std::move(p));
    return h;
  }
  std::shared_ptr<T> get(ULONG h) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> remove(ULONG h) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(h);
    if (it == map_.end()) return nullptr;
    auto p = std::move(it->second);
    map_.erase(it);
    return p;
  }
  size_t size() {
    std::lock_guard<std::mutex> lock(m_);
    return map_.size();
  }

 private:
  ULONG kind_;
  ULONG next_ = 0;
  std::mutex m_;
  std::unordered_map<ULONG, std::shared_ptr<T>> map_;
};

HandleTable<DeviceContext>& dcs();
HandleTable<PresentationSpace>& pss();
HandleTable<Bitmap>& bitmaps();
HandleTable<Palette>& palettes();
HandleTable<Region>& regions();

// Records a failure of a call as the thread's error (severity error).
void fail(USHORT usError, const char* pszText);

// Looks up a presentation space; sets PMERR_INVALID_HPS when there is none.
std::shared_ptr<PresentationSpace> ps_or_fail(HPS hps, const char* pszCaller);

// The pixels a presentation space draws into: its bitmap or its window's
// backing store; nullptr when it has neither.
Bitmap* target_of(PresentationSpace& ps);

// Marks the target of ps changed (window stores tell their view).
void touch_target(PresentationSpace& ps);

// The display as the platform presents it.
USHORT display_bit_count();
bool display_has_palette_manager();
void display_size(LONG* pcx, LONG* pcy);

}  // namespace gpi
