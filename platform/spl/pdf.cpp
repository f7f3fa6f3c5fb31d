// A small PDF 1.4 writer for printed pages: objects 1 and 2 are the catalog
// and the page tree (written last, when the pages are known); each page is a
// page object, its content stream and one image.  Images are the page's pels
// top row first, Flate-compressed: DeviceRGB of 8 bits for colour pages,
// DeviceGray of 1 bit (1 white) for monochrome ones.
#include <zlib.h>

#include <cinttypes>
#include <cstring>

#include "spl/spl_internal.h"

namespace spl {

namespace {

std::string num(double v) {
  char sz[32];
  snprintf(sz, sizeof sz, "%.2f", v);
  return sz;
}

double points(LONG lHundredthsMm) { return lHundredthsMm * 72.0 / 2540.0; }

// The page's pels as the image wants them, Flate-compressed.
bool compress_page(const gpi::Bitmap& page, std::vector<BYTE>* pout) {
  z_stream z{};
  if (deflateInit(&z, 6) != Z_OK) return false;
  size_t cbOut = page.cBitCount == 24 ? size_t(page.cx) * 3 : (size_t(page.cx) + 7) / 8;
  std::vector<BYTE> row(cbOut);
  std::vector<BYTE> buf(1 << 16);
  pout->clear();
  bool fOk = true;
  for (ULONG i = 0; i < page.cy && fOk; ++i) {
    const BYTE* src = page.row(page.cy - 1 - i);
    if (page.cBitCount == 24) {
      for (ULONG x = 0; x < page.cx; ++x) {
        row[x * 3] = src[x * 3 + 2];
        row[x * 3 + 1] = src[x * 3 + 1];
        row[x * 3 + 2] = src[x * 3];
      }
    } else {
      // One bit per pel: the index is the grey value when entry 1 is white.
      bool fWhiteIsOne = page.colors.size() == 2 && page.colors[1] == 0xFFFFFF;
      for (size_t k = 0; k < cbOut; ++k) row[k] = fWhiteIsOne ? src[k] : BYTE(~src[k]);
    }
    z.next_in = row.data();
    z.avail_in = uInt(cbOut);
    int flush = i + 1 == page.cy ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buf.data();
      z.avail_out = uInt(buf.size());
      int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) fOk = false;
      pout->insert(pout->end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    } while (fOk && z.avail_out == 0);
  }
  deflateEnd(&z);
  return fOk;
}

}  // namespace

long PdfWriter::offset_of_next() { return ftell(pf_); }

bool PdfWriter::write(const std::string& s) {
  if (fOk_ && fwrite(s.data(), 1, s.size(), pf_) != s.size()) fOk_ = false;
  return fOk_;
}

bool PdfWriter::begin() {
  offsets_.assign(2, 0);  // catalog and pages come at the end
  return write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

bool PdfWriter::add_page(const gpi::Bitmap& page, const PageSetup& ps) {
  std::vector<BYTE> data;
  if (!compress_page(page, &data)) return fOk_ = false;
  int nImage = int(offsets_.size()) + 1, nContent = nImage + 1, nPage = nImage + 2;
  offsets_.push_back(offset_of_next());
  write(std::to_string(nImage) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.cx) +
        " /Height " + std::to_string(page.cy) +
        (page.cBitCount == 24 ? " /ColorSpace /DeviceRGB /BitsPerComponent 8"
                              : " /ColorSpace /DeviceGray /BitsPerComponent 1") +
        " /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n");
  if (fOk_ && fwrite(data.data(), 1, data.size(), pf_) != data.size()) fOk_ = false;
  write("\nendstream\nendobj\n");
  double w = page.cx * 72.0 / ps.lDpi, h = page.cy * 72.0 / ps.lDpi;
  std::string content =
      "q " + num(w) + " 0 0 " + num(h) + " " + num(points(ps.lLeft)) + " " + num(points(ps.lBottom)) + " cm /Im0 Do Q\n";
  offsets_.push_back(offset_of_next());
  write(std::to_string(nContent) + " 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
        "endstream\nendobj\n");
  offsets_.push_back(offset_of_next());
  write(std::to_string(nPage) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(points(ps.lWidth)) +
        " " + num(points(ps.lLength)) + "] /Resources << /XObject << /Im0 " + std::to_string(nImage) +
        " 0 R >> >> /Contents " + std::to_string(nContent) + " 0 R >>\nendobj\n");
  pageObjects_.push_back(nPage);
  return fOk_;
}

bool PdfWriter::finish() {
  offsets_[0] = offset_of_next();
  write("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  offsets_[1] = offset_of_next();
  std::string kids;
  for (int n : pageObjects_) kids += std::to_string(n) + " 0 R ";
  write("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects_.size()) +
        " >>\nendobj\n");
  long xref = offset_of_next();
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (long off : offsets_) {
    char sz[24];
    snprintf(sz, sizeof sz, "%010ld 00000 n \n", off);
    table += sz;
  }
  write(table + "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
  if (fflush(pf_) != 0) fOk_ = false;
  return fOk_;
}

}  // namespace spl
