// Printer device contexts and their jobs.
//
// DevOpenDC with OD_QUEUED or OD_INFO takes the printer data (the queue's
// name as logical address, the driver's name and its driver data with the
// job options); both report the queue's page, resolution and colour through
// DevQueryCaps.  A queued one also has a page of device pels, which its
// presentation space draws into.  A job is created in CUPS at
// DEVESC_STARTDOC and its pages are collected in a temporary PDF file,
// which DEVESC_ENDDOC sends as the job's one document; DEVESC_ABORTDOC
// cancels the job, so nothing of it is printed.  The "PDF" driver writes the
// same document to a temporary file beside the one named and renames it into
// place at the end, so a failed or stopped job leaves no half-written file.
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "spl/spl_internal.h"

namespace spl {

namespace {

std::vector<LONG> caps_of(const PageSetup& s) {
  std::vector<LONG> c(CAPS_DEVICE_POLYSET_POINTS + 1, 0);
  LONG lPerMetre = LONG(int64_t(s.lDpi) * 10000 / 254);
  c[CAPS_FAMILY] = 0;
  c[CAPS_IO_CAPS] = 1;      // output only
  c[CAPS_TECHNOLOGY] = 4;   // raster printer
  c[CAPS_DRIVER_VERSION] = 1;
  c[CAPS_WIDTH] = s.cx;
  c[CAPS_HEIGHT] = s.cy;
  c[CAPS_VERTICAL_RESOLUTION] = c[CAPS_HORIZONTAL_RESOLUTION] = lPerMetre;
  c[CAPS_HORIZONTAL_FONT_RES] = c[CAPS_VERTICAL_FONT_RES] = s.lDpi;
  c[CAPS_CHAR_HEIGHT] = c[CAPS_GRAPHICS_CHAR_HEIGHT] = s.lDpi / 6;
  c[CAPS_CHAR_WIDTH] = c[CAPS_GRAPHICS_CHAR_WIDTH] = s.lDpi / 10;
  c[CAPS_HEIGHT_IN_CHARS] = s.cy / std::max<LONG>(1, s.lDpi / 6);
  c[CAPS_WIDTH_IN_CHARS] = s.cx / std::max<LONG>(1, s.lDpi / 10);
  c[CAPS_COLORS] = c[CAPS_PHYS_COLORS] = s.fColour ? 16777216 : 2;
  c[CAPS_COLOR_INDEX] = s.fColour ? 16777215 : 1;
  c[CAPS_COLOR_PLANES] = 1;
  c[CAPS_COLOR_BITCOUNT] = s.fColour ? 24 : 1;
  c[CAPS_COLOR_TABLE_SUPPORT] = 1;
  c[CAPS_BITMAP_FORMATS] = s.fColour ? 4 : 1;
  c[CAPS_RASTER_CAPS] = 1;
  c[CAPS_LINEWIDTH_THICK] = std::max<LONG>(1, s.lDpi / 100);
  return c;
}

std::string field(PDEVOPENDATA p, LONG lCount, int i) {
  return (i < lCount && p[i]) ? std::string(p[i]) : std::string();
}

bool fail_job(const char* pszText) {
  gpi::fail(PMERR_SPL_JOB_FAILED, pszText);
  return false;
}

void cancel_job(const PrinterDevice& d) {
  on_cups_thread([&] { cupsCancelJob2(CUPS_HTTP_DEFAULT, d.queue.c_str(), d.idJob, 0); });
}

bool start_doc(PrinterDevice& d, LONG cbIn, const BYTE* pbIn) {
  if (d.fJob) return fail_job("DevEscape: a job is open already");
  d.title = pbIn && cbIn > 0 ? std::string(reinterpret_cast<const char*>(pbIn), strnlen(reinterpret_cast<const char*>(pbIn), size_t(cbIn)))
                             : std::string();
  if (d.fPdf) {
    std::string tmpl = d.queue + ".XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back(0);
    int fd = mkstemp(path.data());
    if (fd < 0) return fail_job("DevEscape: the PDF file cannot be made in its folder");
    mode_t um = umask(0);
    umask(um);
    fchmod(fd, 0666 & ~um);
    d.pathDoc = path.data();
    d.pfDoc = fdopen(fd, "w+b");
    if (!d.pfDoc) {
      close(fd);
      unlink(d.pathDoc.c_str());
      return fail_job("DevEscape: the PDF file cannot be written");
    }
  } else {
    cups_option_t* opts = nullptr;
    int n = 0;
    for (const auto& o : d.options) n = cupsAddOption(o.first.c_str(), o.second.c_str(), n, &opts);
    on_cups_thread([&] { d.idJob = cupsCreateJob(CUPS_HTTP_DEFAULT, d.queue.c_str(), d.title.c_str(), n, opts); });
    cupsFreeOptions(n, opts);
    if (d.idJob <= 0) return fail_job("DevEscape: CUPS refused the job");
    d.pfDoc = tmpfile();
    if (!d.pfDoc) {
      cancel_job(d);
      return fail_job("DevEscape: no temporary file for the job's pages");
    }
  }
  d.pdf = std::make_unique<PdfWriter>(d.pfDoc);
  d.fJob = true;
  clear_page(*d.page);
  return d.pdf->begin() || fail_job("DevEscape: the job's pages cannot be written");
}

void drop_doc(PrinterDevice& d) {
  if (d.pfDoc) fclose(d.pfDoc);
  d.pfDoc = nullptr;
  if (d.fPdf && !d.pathDoc.empty()) unlink(d.pathDoc.c_str());
  d.pathDoc.clear();
  d.pdf.reset();
  d.fJob = false;
}

bool abort_doc(PrinterDevice& d) {
  if (!d.fJob) return fail_job("DevEscape: no job is open");
  if (!d.fPdf) cancel_job(d);
  drop_doc(d);
  return true;
}

bool new_frame(PrinterDevice& d) {
  if (!d.fJob) return fail_job("DevEscape: no job is open");
  bool f = d.pdf->add_page(*d.page, d.setup);
  clear_page(*d.page);
  return f || fail_job("DevEscape: the page cannot be written");
}

bool send_doc(PrinterDevice& d) {
  rewind(d.pfDoc);
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, d.queue.c_str(), d.idJob, d.title.c_str(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  std::vector<char> buf(1 << 16);
  size_t n;
  bool fOk = true;
  while (fOk && (n = fread(buf.data(), 1, buf.size(), d.pfDoc)) > 0)
    fOk = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buf.data(), n) == HTTP_STATUS_CONTINUE;
  ipp_status_t st = cupsFinishDocument(CUPS_HTTP_DEFAULT, d.queue.c_str());
  return fOk && st <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

bool end_doc(PrinterDevice& d) {
  if (!d.fJob) return fail_job("DevEscape: no job is open");
  // A page drawn since the last new frame ends with the job; a job of no
  // pages still sends one empty page.
  bool fOk = true;
  if (d.page->fWritten || d.pdf->pages() == 0) fOk = d.pdf->add_page(*d.page, d.setup);
  fOk = fOk && d.pdf->finish();
  if (d.fPdf) {
    fOk = fclose(d.pfDoc) == 0 && fOk;
    d.pfDoc = nullptr;
    if (fOk && rename(d.pathDoc.c_str(), d.queue.c_str()) == 0) d.pathDoc.clear();
    else fOk = false;
  } else {
    if (fOk) on_cups_thread([&] { fOk = send_doc(d); });
    if (!fOk) cancel_job(d);
  }
  drop_doc(d);
  clear_page(*d.page);
  return fOk || fail_job("DevEscape: the job could not be sent");
}

}  // namespace

PrinterDevice::~PrinterDevice() {
  if (fJob) abort_doc(*this);
}

void clear_page(gpi::Bitmap& page) {
  // White is all ones in 24 bits and in the one-bit table (black, white).
  memset(page.pbBits, 0xFF, size_t(page.cbRow) * page.cy);
  page.fWritten = false;
  ++page.ulChanges;
}

HDC open_printer_dc(LONG lType, LONG lCount, PDEVOPENDATA pdopData) {
  if (!pdopData || lCount < 2) {
    gpi::fail(PMERR_INVALID_PARAMETER, "DevOpenDC: a printer needs its logical address and driver");
    return NULLHANDLE;
  }
  auto d = std::make_shared<PrinterDevice>();
  d->fInfo = lType == OD_INFO;
  d->queue = field(pdopData, lCount, 0);
  d->fPdf = field(pdopData, lCount, 1) == SPL_PDF_DRIVER;
  if (lCount > 2) d->options = read_options(reinterpret_cast<const DRIVDATA*>(pdopData[2]));
  if (d->queue.empty()) {
    gpi::fail(PMERR_SPL_QUEUE_NOT_FOUND, "DevOpenDC: no queue or file is named");
    return NULLHANDLE;
  }
  if (d->fPdf)
    pdf_page_setup(d->options, &d->setup);
  else if (!queue_page_setup(d->queue, d->options, &d->setup))
    return NULLHANDLE;
  auto dc = std::make_shared<gpi::DeviceContext>();
  dc->kind = gpi::DcKind::printer;
  dc->caps = caps_of(d->setup);
  if (!d->setup.fColour) dc->flSourceBits = 1u << 1;
  if (!d->fInfo) {
    d->page = gpi::make_bitmap(ULONG(d->setup.cx), ULONG(d->setup.cy), d->setup.fColour ? 24 : 1, "DevOpenDC");
    if (!d->page) return NULLHANDLE;
    clear_page(*d->page);
    dc->page = d->page;
  }
  dc->printer = std::move(d);
  return gpi::dcs().add(std::move(dc));
}

void close_printer(gpi::DeviceContext& dc) {
  if (dc.printer && dc.printer->fJob) abort_doc(*dc.printer);
  dc.printer.reset();
}

}  // namespace spl

LONG DevEscape(HDC hdc, LONG lCode, LONG cbInData, PBYTE pbInData, PLONG pcbOutData, PBYTE pbOutData) {
  auto dc = gpi::dcs().get(hdc);
  if (!dc) {
    gpi::fail(PMERR_INVALID_HDC, "DevEscape: not a device context");
    return DEVESC_ERROR;
  }
  if (!dc->printer || dc->printer->fInfo) {
    gpi::fail(PMERR_INVALID_HDC, "DevEscape: not a queued printer device context");
    return DEVESC_ERROR;
  }
  spl::PrinterDevice& d = *dc->printer;
  bool f;
  switch (lCode) {
    case DEVESC_STARTDOC: f = spl::start_doc(d, cbInData, pbInData); break;
    case DEVESC_NEWFRAME: f = spl::new_frame(d); break;
    case DEVESC_ENDDOC: {
      int idJob = d.idJob;
      f = spl::end_doc(d);
      if (f && pcbOutData && pbOutData && *pcbOutData >= 2) {
        USHORT us = USHORT(idJob);
        memcpy(pbOutData, &us, sizeof us);
        *pcbOutData = sizeof us;
      }
      break;
    }
    case DEVESC_ABORTDOC: f = spl::abort_doc(d); break;
    default: return DEVESC_NOTIMPLEMENTED;
  }
  return f ? DEV_OK : DEVESC_ERROR;
}
