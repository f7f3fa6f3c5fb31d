// Job options as driver data carries them, and the page geometry they and
// the queue give: the media with its margins, the resolution and colour.
#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "spl/spl_internal.h"

namespace spl {

namespace {

// Resolutions beyond this are printed at it: a page of 24-bit pels at
// 600 per inch is already about 100 MB.
constexpr LONG kMaxDpi = 600;
constexpr LONG kMinDpi = 72;

// Copies at most cch - 1 bytes of s without splitting a UTF-8 character.
void copy_cut(char* pszTo, size_t cch, const std::string& s) {
  // cch counts the NUL and must be at least 1, since cch - 1 would wrap at 0. With cch 2 and a
  // two-byte character, n starts at 1 and backs up to 0, leaving an empty string.
  size_t n = std::min(s.size(), cch - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  memcpy(pszTo, s.data(), n);
  pszTo[n] = 0;
}

}  // namespace

// The caller's block must hold DRIVDATA_SIZE bytes. Zeroing all of it leaves abGeneralData empty,
// which read_options takes as no options.
void init_driver_data(PDRIVDATA pdriv, const std::string& device) {
  memset(pdriv, 0, size_t(DRIVDATA_SIZE));
  pdriv->cb = DRIVDATA_SIZE;
  pdriv->lVersion = 1;
  copy_cut(pdriv->szDeviceName, sizeof pdriv->szDeviceName, device);
}

Options read_options(const DRIVDATA* pdriv) {
  Options opts;
  if (!pdriv || pdriv->cb <= LONG(offsetof(DRIVDATA, abGeneralData))) return opts;
  size_t cb = size_t(pdriv->cb) - offsetof(DRIVDATA, abGeneralData);
  const char* p = pdriv->abGeneralData;
  // The scan stops at the NUL or at the end given by cb, so data without a NUL is not read past
  // its block.
  std::string all(p, strnlen(p, cb));
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    size_t eq = line.find('=');
    // Only the first "=" splits the line, so a value may contain more of them; lines with no name
    // or no "=" are dropped.
    if (eq != std::string::npos && eq > 0) opts.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    start = end + 1;
  }
  return opts;
}

bool write_options(PDRIVDATA pdriv, const Options& opts) {
  std::string all;
  for (const auto& o : opts) all += o.first + "=" + o.second + "\n";
  if (pdriv->cb <= LONG(offsetof(DRIVDATA, abGeneralData))) return false;
  size_t cb = size_t(pdriv->cb) - offsetof(DRIVDATA, abGeneralData);
  // One byte is kept for the NUL that ends the text for read_options. Options that do not fit
  // leave the old data unchanged.
  if (all.size() + 1 > cb) return false;
  memset(pdriv->abGeneralData, 0, cb);
  memcpy(pdriv->abGeneralData, all.data(), all.size());
  return true;
}

// The first of several equal names wins. The pointer refers into opts and lasts only while that
// list is unchanged.
const std::string* find_option(const Options& opts, const std::string& name) {
  for (const auto& o : opts)
    if (o.first == name) return &o.second;
  return nullptr;
}

void finish_page_setup(PageSetup* pps) {
  // The clamp comes first because the pel counts below depend on the resolution, and PdfWriter
  // later divides by it.
  pps->lDpi = std::clamp<LONG>(pps->lDpi, kMinDpi, kMaxDpi);
  LONG w = pps->lWidth - pps->lLeft - pps->lRight;
  LONG h = pps->lLength - pps->lBottom - pps->lTop;
  if (w <= 0 || h <= 0) {  // margins that leave nothing: print on the whole sheet
    pps->lLeft = pps->lRight = pps->lBottom = pps->lTop = 0;
    w = pps->lWidth;
    h = pps->lLength;
  }
  // Lengths are in hundredths of a millimetre, 2540 to the inch. A width of 21000 with margins of
  // 1000 leaves 19000, which at 150 per inch gives 1122 pels, rounded down; the 64-bit product
  // keeps large sheets from overflowing.
  pps->cx = LONG(int64_t(w) * pps->lDpi / 2540);
  pps->cy = LONG(int64_t(h) * pps->lDpi / 2540);
}

void pdf_page_setup(const Options& opts, PageSetup* pps) {
  *pps = PageSetup{};
  // A4 with 10 mm margins, kept when the media option is absent or its name is unknown.
  pps->lWidth = 21000;
  pps->lLength = 29700;
  pps->lLeft = pps->lRight = pps->lBottom = pps->lTop = 1000;
  pps->lDpi = 150;
  if (const std::string* pm = find_option(opts, "media")) {
    if (pwg_media_t* m = pwgMediaForPWG(pm->c_str())) {
      pps->lWidth = m->width;
      pps->lLength = m->length;
    }
  }
  if (const std::string* pc = find_option(opts, "print-color-mode")) pps->fColour = *pc != "monochrome";
  finish_page_setup(pps);
}

// The queue's facts as CUPS gives them, on the CUPS thread.  0 done, 1 no
// such queue, 2 no description of it.
int query_page_setup(const std::string& queue, const Options& opts, PageSetup* pps) {
  cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!d) return 1;
  const char* pszType = cupsGetOption("printer-type", d->num_options, d->options);
  // The option is a decimal text holding a set of bits; without it the queue counts as monochrome.
  pps->fColour = pszType && (strtoul(pszType, nullptr, 10) & CUPS_PRINTER_COLOR);
  cups_dinfo_t* di = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d);
  if (!di) {
    cupsFreeDests(1, d);
    return 2;
  }
  cups_size_t size{};
  const std::string* pm = find_option(opts, "media");
  bool fSize = pm && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, d, di, pm->c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
  // The queue's default media is asked for only when the job names none or the named one is not
  // matched. If this fails too, the sizes set by PageSetup{} stay.
  if (!fSize) fSize = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d, di, CUPS_MEDIA_FLAGS_DEFAULT, &size);
  if (fSize && size.width > 0 && size.length > 0) {
    pps->lWidth = size.width;
    pps->lLength = size.length;
    pps->lLeft = size.left;
    pps->lRight = size.right;
    pps->lBottom = size.bottom;
    pps->lTop = size.top;
  }
  ipp_attribute_t* res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, di, "printer-resolution");
  if (res && ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
    ipp_res_t units;
    int y = 0;
    int x = ippGetResolution(res, 0, &y, &units);
    // Converts dots per centimetre to dots per inch: 118 becomes 299. Only the horizontal
    // resolution is used, for both directions.
    pps->lDpi = units == IPP_RES_PER_CM ? LONG(x * 254 / 100) : LONG(x);
  }
  cupsFreeDestInfo(di);
  cupsFreeDests(1, d);
  return 0;
}

bool queue_page_setup(const std::string& queue, const Options& opts, PageSetup* pps) {
  *pps = PageSetup{};
  int r = 0;
  // The lambda writes r and *pps through references, so it must have finished before r is tested
  // below.
  on_cups_thread([&] { r = query_page_setup(queue, opts, pps); });
  if (r == 1) {
    gpi::fail(PMERR_SPL_QUEUE_NOT_FOUND, "DevOpenDC: the queue is not known to CUPS");
    return false;
  }
  if (r == 2) {
    gpi::fail(PMERR_SPL_QUEUE_NOT_FOUND, "DevOpenDC: CUPS does not describe the queue");
    return false;
  }
  // The job can only turn colour off here; asking for colour does not override a queue that
  // reports none.
  if (const std::string* pc = find_option(opts, "print-color-mode"))
    if (*pc == "monochrome") pps->fColour = false;
  finish_page_setup(pps);
  return true;
}

}  // namespace spl
