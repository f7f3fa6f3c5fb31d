// What the spooler's files share: the facts of one CUPS destination, the
// job options kept in driver data, the page geometry a queue's options give,
// and the printer device behind a device context.
#pragma once

#include <cstdio>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "gpi/objects.h"
#include "pmvx/spl.h"

namespace spl {

using Options = std::vector<std::pair<std::string, std::string>>;

// Runs f on a thread of its own and waits for it.  libcups keeps buffers of
// tens of kilobytes on the stack while it talks to the scheduler, more than
// the program's work threads have; its per-thread connection and settings
// start afresh there.
template <class F>
void on_cups_thread(F&& f) {
  std::thread t(std::forward<F>(f));
  t.join();
}

// One destination as the queue services show it.
struct QueueFacts {
  std::string name;
  std::string makeAndModel;  // the device's name
  std::string info;          // the queue's comment
  std::string location;
  bool fDefault = false;
  bool fPaused = false;
  bool fColour = false;
};

// The destinations the scheduler (CUPS_SERVER, or the system's) knows.
std::vector<QueueFacts> list_queues();
// One destination by name; false when there is none.
bool find_queue(const std::string& name, QueueFacts* pq);

// "CUPS.<make and model>", with any "." of the model made a blank so that
// the driver's name is everything before the last ".".
std::string driver_name_of(const QueueFacts& q);

// Job options in driver data: "name=value" lines; a record without any
// gives an empty list.
Options read_options(const DRIVDATA* pdriv);
bool write_options(PDRIVDATA pdriv, const Options& opts);  // false when they do not fit
// A zeroed driver data record of DRIVDATA_SIZE bytes for the device named.
void init_driver_data(PDRIVDATA pdriv, const std::string& device);
const std::string* find_option(const Options& opts, const std::string& name);

// Page geometry of a job: the media in hundredths of millimetres with its
// margins, the resolution, colour, and the printable part in device pels.
struct PageSetup {
  LONG lWidth = 21590, lLength = 27940;  // media, 1/100 mm
  LONG lLeft = 423, lRight = 423, lBottom = 423, lTop = 423;
  LONG lDpi = 300;
  bool fColour = true;
  LONG cx = 0, cy = 0;  // printable area in pels
};
// For a queue with the options given; false (the thread's error set) when
// the scheduler does not answer for it.
bool queue_page_setup(const std::string& queue, const Options& opts, PageSetup* pps);
// For the PDF driver: A4 at 150 pels per inch with margins of 10 mm; the
// options "media" (a PWG name such as na_letter_8.5x11in) and
// "print-color-mode" (monochrome) change it.
void pdf_page_setup(const Options& opts, PageSetup* pps);
// Fills cx and cy from the media, margins and resolution.
void finish_page_setup(PageSetup* pps);

// Writes pages as a PDF file: each page one image, Flate-compressed, of the
// printable area placed at the margins on a page of the media's size.
class PdfWriter {
 public:
  explicit PdfWriter(FILE* pf) : pf_(pf) {}
  bool begin();
  bool add_page(const gpi::Bitmap& page, const PageSetup& ps);
  bool finish();
  int pages() const { return int(pageObjects_.size()); }

 private:
  long offset_of_next();
  bool write(const std::string& s);
  FILE* pf_;
  std::vector<long> offsets_;  // of objects 1..n
  std::vector<int> pageObjects_;
  bool fOk_ = true;
};

// A queued or information printer device context.
struct PrinterDevice {
  bool fInfo = false;
  bool fPdf = false;
  std::string queue;    // a CUPS destination, or the PDF file
  Options options;
  PageSetup setup;
  std::shared_ptr<gpi::Bitmap> page;
  // The open job.
  bool fJob = false;
  int idJob = 0;        // CUPS job id
  std::string title;
  FILE* pfDoc = nullptr;  // the document being written
  std::string pathDoc;    // for the PDF driver: the temporary file beside the target
  std::unique_ptr<PdfWriter> pdf;
  ~PrinterDevice();
};

// Device context services for gpi: DevOpenDC with OD_QUEUED or OD_INFO, and
// the close of a printer device context (an open job is cancelled).
HDC open_printer_dc(LONG lType, LONG lCount, PDEVOPENDATA pdopData);
void close_printer(gpi::DeviceContext& dc);
// Clears a page to white.
void clear_page(gpi::Bitmap& page);

}  // namespace spl
