// The printer queues: every CUPS destination is a queue whose printer device
// is the destination itself.  SplEnumQueue lists them at level 3 with the
// scheduler's default marked as the application default; SplQueryDevice
// describes one device.  Both pack their records and the texts they point to
// into the caller's buffer, and report the size needed when it is too small.
#include <cups/cups.h>

#include <cstring>

#include "spl/spl_internal.h"

namespace spl {

namespace {

QueueFacts facts_of(const cups_dest_t& d) {
  QueueFacts q;
  q.name = d.name;
  auto opt = [&](const char* n) {
    const char* v = cupsGetOption(n, d.num_options, d.options);
    return std::string(v ? v : "");
  };
  q.makeAndModel = opt("printer-make-and-model");
  if (q.makeAndModel.empty()) q.makeAndModel = q.name;
  q.info = opt("printer-info");
  q.location = opt("printer-location");
  q.fDefault = d.is_default != 0;
  // In IPP, printer-state 5 means stopped (3 is idle, 4 processing).
  q.fPaused = opt("printer-state") == "5";
  // The type is a bit mask in decimal text; a missing one parses as 0 and gives a queue without
  // colour.
  unsigned long ulType = strtoul(opt("printer-type").c_str(), nullptr, 10);
  q.fColour = (ulType & CUPS_PRINTER_COLOR) != 0;
  return q;
}

// Packs records at the front of a buffer and texts behind them.
class Packer {
 public:
  // used_ starts behind the records. Without a buffer cb_ is 0, so texts are measured and not
  // copied.
  Packer(PVOID pBuf, ULONG cbBuf, size_t cbRecords)
      : pb_(static_cast<BYTE*>(pBuf)), cb_(pBuf ? cbBuf : 0), used_(cbRecords) {}
  // Where the text will stand (nullptr while sizing).
  PSZ text(const std::string& s) { return static_cast<PSZ>(place(s.c_str(), s.size() + 1)); }
  // used_ grows even when the bytes do not fit, so one pass both fills the buffer and finds the
  // size needed; after the first overflow nothing more is placed. Offsets are rounded up to a
  // multiple of 8: with used_ at 100, the 8 bytes of "PMPRINT" go to offset 104 and used_ becomes
  // 112.
  PVOID place(const void* pv, size_t cb) {
    used_ = (used_ + 7) & ~size_t(7);
    BYTE* p = fits() && used_ + cb <= cb_ ? pb_ + used_ : nullptr;
    if (p) memcpy(p, pv, cb);
    used_ += cb;
    return p;
  }
  bool fits() const { return used_ <= cb_; }
  size_t used() const { return used_; }

 private:
  BYTE* pb_;
  size_t cb_;
  size_t used_;
};

// The pointer returned leads into pstore and holds until that vector is changed or destroyed.
DRIVDATA* make_driver_data(const QueueFacts& q, std::vector<BYTE>* pstore) {
  pstore->assign(size_t(DRIVDATA_SIZE), 0);
  PDRIVDATA pdriv = reinterpret_cast<PDRIVDATA>(pstore->data());
  init_driver_data(pdriv, q.makeAndModel);
  return pdriv;
}

// Does the same work with a null pq, since the texts must pass through the packer for their size
// to be counted. The order of the pk calls sets the layout of the texts.
void fill_queue(PRQINFO3* pq, const QueueFacts& q, Packer* pk) {
  PRQINFO3 r{};
  r.pszName = pk->text(q.name);
  r.uPriority = 5;
  r.fsType = USHORT(q.fDefault ? PRQ3_TYPE_APPDEFAULT : 0);
  r.pszSepFile = pk->text("");
  r.pszPrProc = pk->text("PMPRINT");
  r.pszParms = pk->text("");
  r.pszComment = pk->text(q.info);
  r.fsStatus = USHORT(q.fPaused ? PRQ3_PAUSED : 0);
  r.pszPrinters = pk->text(q.name);
  r.pszDriverName = pk->text(driver_name_of(q));
  std::vector<BYTE> drv;
  make_driver_data(q, &drv);
  r.pDriverData = static_cast<PDRIVDATA>(pk->place(drv.data(), drv.size()));
  if (pq) *pq = r;
}

}  // namespace

std::vector<QueueFacts> list_queues() {
  std::vector<QueueFacts> v;
  on_cups_thread([&] {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // An entry with an instance is a further set of options for a printer, not a queue of its own.
    for (int i = 0; i < n; ++i)
      if (!dests[i].instance) v.push_back(facts_of(dests[i]));
    cupsFreeDests(n, dests);
  });
  return v;
}

// Leaves *pq untouched when the name is unknown: the return inside the lambda ends the thread's
// work, not this function, and f stays false.
bool find_queue(const std::string& name, QueueFacts* pq) {
  bool f = false;
  on_cups_thread([&] {
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!d) return;
    *pq = facts_of(*d);
    cupsFreeDests(1, d);
    f = true;
  });
  return f;
}

std::string driver_name_of(const QueueFacts& q) {
  std::string model = q.makeAndModel;
  for (char& c : model)
    if (c == '.') c = ' ';
  return "CUPS." + model;
}

}  // namespace spl

using namespace spl;

// Hands over the whole list or none. If the records fit but the texts do not, records with null
// texts may already stand in pBuf, and a *pcReturned of 0 tells the caller to ignore them.
SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf, PULONG pcReturned,
                    PULONG pcTotal, PULONG pcbNeeded, PVOID) {
  if (pszComputerName && *pszComputerName) return NERR_DestNotFound;
  if (ulLevel != 3) return ERROR_INVALID_LEVEL;
  std::vector<QueueFacts> queues = list_queues();
  Packer pk(pBuf, cbBuf, queues.size() * sizeof(PRQINFO3));
  PRQINFO3* aq = pk.fits() ? static_cast<PRQINFO3*>(pBuf) : nullptr;
  for (size_t i = 0; i < queues.size(); ++i) fill_queue(aq ? &aq[i] : nullptr, queues[i], &pk);
  if (pcTotal) *pcTotal = ULONG(queues.size());
  if (pcbNeeded) *pcbNeeded = ULONG(pk.used());
  bool fAll = pk.fits() && pBuf;
  if (pcReturned) *pcReturned = fAll ? ULONG(queues.size()) : 0;
  if (queues.empty()) {
    if (pcbNeeded) *pcbNeeded = 0;
    return NO_ERROR;
  }
  return fAll ? NO_ERROR : ERROR_MORE_DATA;
}

// The record is copied last, once its texts are known to fit; a short buffer may hold some texts
// but no record, and *pcbNeeded then has the size to retry with.
SPLERR SplQueryDevice(PCSZ pszComputerName, PCSZ pszPrintDeviceName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf,
                      PULONG pcbNeeded) {
  if (pszComputerName && *pszComputerName) return NERR_DestNotFound;
  if (ulLevel != 3) return ERROR_INVALID_LEVEL;
  QueueFacts q;
  if (!pszPrintDeviceName || !find_queue(pszPrintDeviceName, &q)) return NERR_DestNotFound;
  Packer pk(pBuf, cbBuf, sizeof(PRDINFO3));
  PRDINFO3 r{};
  r.pszPrinterName = pk.text(q.name);
  r.pszUserName = pk.text("");
  r.pszLogAddr = pk.text(q.name);
  r.fsStatus = USHORT(q.fPaused ? PRD_PAUSED : PRD_ACTIVE);
  r.pszStatus = pk.text(q.fPaused ? "paused" : "");
  r.pszComment = pk.text(q.location);
  r.pszDrivers = pk.text(driver_name_of(q));
  if (pcbNeeded) *pcbNeeded = ULONG(pk.used());
  if (!pBuf || !pk.fits()) return ERROR_MORE_DATA;
  memcpy(pBuf, &r, sizeof r);
  return NO_ERROR;
}
