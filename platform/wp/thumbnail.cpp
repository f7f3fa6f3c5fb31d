// WinSetFileIcon: a file's icon published as its thumbnail under the
// freedesktop Thumbnail Managing Standard.  The icon data (an OS/2 colour
// icon, alone or as the first image of a bitmap array) becomes an RGBA
// picture, transparent where the and mask shows the desktop, and is written
// with libpng to $XDG_CACHE_HOME/thumbnails/normal/<MD5 of the URI>.png with
// the Thumb::URI and Thumb::MTime text chunks that readers check it by.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pmvx/wp.h"
#include "win/error_info.h"
#include "wp/md5.h"

namespace {

// --- the file's URI ------------------------------------------------------------------------

// The absolute name with "." and ".." taken out, as the desktop names files.
std::string absolute_name(const char* pszFile) {
  std::string in = pszFile;
  if (in.empty() || in[0] != '/') {
    // With a null buffer getcwd allocates the string itself, so it is released with free below;
    // after a failure cwd is null, "/" stands in for it and free does nothing.
    char* cwd = getcwd(nullptr, 0);
    in = std::string(cwd ? cwd : "/") + "/" + in;
    free(cwd);
  }
  std::vector<std::string> parts;
  size_t i = 0;
  // The "<=" lets i reach the end of the string, where substr still works and yields an empty part
  // that is dropped. "/a/./b/../c" leaves the parts a and c, so "/a/c".
  while (i <= in.size()) {
    size_t j = in.find('/', i);
    if (j == std::string::npos) j = in.size();
    std::string part = in.substr(i, j - i);
    // Works on the text alone: symbolic links are not followed, and a ".." above the root is
    // ignored, so "/../a" becomes "/a".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// RFC 3986 percent-encoding of a path: unreserved characters, "/" and the
// sub-delimiters ! $ & ' ( ) * + , = with : and @ stay; every other byte
// (UTF-8 included) becomes %XX, as GLib and the file managers write it.
std::string file_uri(const std::string& path) {
  static const char kKeep[] = "-._~!$&'()*+,=:@/";
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The unsigned type keeps bytes from 0x80 up positive, so that c >> 4 stays within the 16 digits
  // of hex.
  for (unsigned char c : path) {
    // strchr also finds the terminating null, hence the test of c before it. A space (0x20) is not
    // in kKeep and becomes %20.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c && strchr(kKeep, c))) {
      uri += char(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

std::string cache_folder() {
  const char* psz = getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored, as the XDG Base Directory rules ask.
  if (psz && psz[0] == '/') return psz;
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.cache";
}

// Storing, clearing and querying a thumbnail take the folder from here, and so agree on its name.
std::string thumbnail_folder() { return cache_folder() + "/thumbnails/normal"; }

// --- the icon data -------------------------------------------------------------------------

struct Reader {
  const BYTE* pb;
  size_t cb;
  // Once cleared it stays cleared. A read past the end returns 0 instead of touching memory, so
  // callers can do a run of reads and test ok once at the end.
  bool ok = true;
  ULONG u16(size_t off) {
    if (off + 2 > cb) return ok = false, 0;
    return ULONG(pb[off]) | ULONG(pb[off + 1]) << 8;
  }
  // Little-endian, low half first; built on u16, so each half has its own bounds check.
  ULONG u32(size_t off) { return u16(off) | u16(off + 2) << 16; }
  BYTE u8(size_t off) {
    if (off >= cb) return ok = false, 0;
    return pb[off];
  }
};

// The offsets count from the start of the whole icon data, not from the part's own header, also
// when the icon sits in a bitmap array.
struct Part {
  ULONG offBits = 0, cx = 0, cy = 0, bits = 0;
  size_t offColors = 0, cbColor = 0, offNext = 0;
};

// One bitmap file header of an icon ("CI" or "IC") and its info header.
bool read_part(Reader& r, size_t off, Part* p) {
  ULONG type = r.u16(off);
  if (type != 0x4943 && type != 0x4349) return false;  // "CI", "IC"
  p->offBits = r.u32(off + 10);
  ULONG cbFix = r.u32(off + 14);
  // The 12-byte info header has 16-bit sizes and 3-byte colours; the longer ones have 32-bit sizes
  // and 4-byte colours, which moves the bit count from 24 to 28.
  if (cbFix == 12) {
    p->cx = r.u16(off + 18), p->cy = r.u16(off + 20), p->bits = r.u16(off + 24), p->cbColor = 3;
  } else if (cbFix >= 16 && cbFix <= 64) {
    p->cx = r.u32(off + 18), p->cy = r.u32(off + 22), p->bits = r.u16(off + 28), p->cbColor = 4;
  } else {
    return false;
  }
  p->offColors = off + 14 + cbFix;
  ULONG cColors = p->bits <= 8 ? 1u << p->bits : 0;
  // The next header follows the colour table, not the bits. For a 1-bit mask at 0 with a 12-byte
  // info header that is 14 + 12 + 2 * 3 = 32. A 24-bit part has no table.
  p->offNext = p->offColors + cColors * p->cbColor;
  // The height may be twice the width's limit because a mask part stacks two masks. These limits
  // also keep the offsets computed from the sizes small.
  return r.ok && p->cx > 0 && p->cx <= 256 && p->cy > 0 && p->cy <= 512 &&
         (p->bits == 1 || p->bits == 4 || p->bits == 8 || p->bits == 24);
}

ULONG index_at(Reader& r, const Part& p, ULONG x, ULONG y) {
  // Rows are padded to whole 4-byte units: 20 pels of 4 bits are 80 bits, (80 + 31) / 32 * 4 = 12
  // bytes.
  size_t stride = (size_t(p.cx) * p.bits + 31) / 32 * 4;
  BYTE b = r.u8(p.offBits + y * stride + size_t(x) * p.bits / 8);
  // The leftmost pel is in the highest bit: x = 10 reads byte 1 and shifts it right by 5.
  if (p.bits == 1) return (b >> (7 - x % 8)) & 1;
  if (p.bits == 4) return x % 2 ? b & 15 : b >> 4;
  return b;
}

// The picture, top row first, four bytes (R, G, B, A) a pel.
bool icon_to_rgba(const BYTE* pb, size_t cb, std::vector<BYTE>* prgba, ULONG* pcx, ULONG* pcy) {
  Reader r{pb, cb};
  size_t off = r.u16(0) == 0x4142 ? 14 : 0;  // "BA": its first image
  Part mask, color;
  // A height below 2 would halve to a picture of no rows.
  if (!read_part(r, off, &mask) || mask.bits != 1 || mask.cy < 2) return false;
  ULONG cx = mask.cx, cy = mask.cy / 2;
  // The colour part is required and must match one half of the mask, since both are read below
  // with the same x and y.
  if (!read_part(r, mask.offNext, &color) || color.cx != cx || color.cy != cy) return false;
  // Starts fully transparent, so a pel with just its and bit set needs no further work.
  prgba->assign(size_t(cx) * cy * 4, 0);
  for (ULONG y = 0; y < cy && r.ok; ++y) {
    BYTE* row = prgba->data() + size_t(cy - 1 - y) * cx * 4;  // bottom-up rows
    for (ULONG x = 0; x < cx; ++x) {
      // The exclusive-or mask fills the first cy rows and the and mask the next cy, hence y + cy.
      ULONG bXor = index_at(r, mask, x, y), bAnd = index_at(r, mask, x, y + cy);
      BYTE* px = row + size_t(x) * 4;
      if (bAnd) {
        if (bXor) px[3] = 255;  // an inverting pel: black on any desktop
        continue;
      }
      if (color.bits == 24) {
        size_t stride = (size_t(cx) * 24 + 31) / 32 * 4, at = color.offBits + y * stride + size_t(x) * 3;
        px[0] = r.u8(at + 2), px[1] = r.u8(at + 1), px[2] = r.u8(at);
      } else {
        // The pel's index picks a table entry stored blue, green, red: index 5 with 3-byte colours
        // is at offColors + 15.
        size_t at = color.offColors + index_at(r, color, x, y) * color.cbColor;
        px[0] = r.u8(at + 2), px[1] = r.u8(at + 1), px[2] = r.u8(at);
      }
      px[3] = 255;
    }
  }
  *pcx = cx, *pcy = cy;
  return r.ok;
}

// --- the PNG -------------------------------------------------------------------------------

// libpng reports its errors by longjmp, so this function holds nothing with
// a destructor.
bool write_png(FILE* pf, const BYTE* rgba, ULONG cx, ULONG cy, png_text* ptext, int ctext) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a call below comes back here with setjmp nonzero, and the structures are
  // released. The caller still owns pf and closes it.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, pf);
  png_set_IHDR(png, info, cx, cy, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The texts must be set before png_write_info, which writes them ahead of the picture, where
  // readers find them without decoding it.
  png_set_text(png, info, ptext, ctext);
  png_write_info(png, info);
  for (ULONG y = 0; y < cy; ++y) png_write_row(png, rgba + size_t(y) * cx * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

BOOL failed(const std::string& text) {
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, PMERR_ICON_NOT_STORED), text.c_str());
  return FALSE;
}

// Makes each missing folder of path with mode 0700.
bool make_folders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    // Stops at each "/" and at the end: "/a/b" makes "/a", then "/a/b".
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file of that name, so the result is checked to be a
  // folder.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL store_thumbnail(const std::string& path, const std::vector<BYTE>& rgba, ULONG cx, ULONG cy) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return failed("The file " + path + " does not exist.");
  std::string uri = file_uri(path), folder = thumbnail_folder();
  if (!make_folders(folder))
    return failed("The thumbnail folder " + folder + " cannot be made: " + strerror(errno) + ".");
  std::string target = folder + "/" + pmvx::wp::md5_hex(uri) + ".png";
  // The temporary file lies in the target's folder so that rename can replace the target in one
  // step; readers see the old picture or the finished one, not half of one.
  std::string temp = target + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, and temp is what rename and unlink use
  // afterwards.
  int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return failed("The thumbnail " + target + " cannot be written: " + strerror(errno) + ".");
  FILE* pf = fdopen(fd, "wb");
  // These strings must outlive write_png, because the text entries hold pointers into them.
  std::string mtime = std::to_string((long long)st.st_mtime), size = std::to_string((long long)st.st_size);
  png_text text[4] = {};
  const char* keys[4] = {"Thumb::URI", "Thumb::MTime", "Thumb::Size", "Software"};
  const char* values[4] = {uri.c_str(), mtime.c_str(), size.c_str(), "PM Vexa"};
  for (int i = 0; i < 4; ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = const_cast<char*>(keys[i]);
    text[i].text = const_cast<char*>(values[i]);
  }
  bool ok = pf && write_png(pf, rgba.data(), cx, cy, text, 4);
  // The flush brings out write errors still held in the buffer, while errno can be saved before
  // fclose changes it.
  ok = pf && fflush(pf) == 0 && ok;
  int err = errno;
  // fclose also closes fd; fd is closed directly when fdopen gave no stream.
  if (pf ? fclose(pf) != 0 : close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    unlink(temp.c_str());
    return failed("The thumbnail " + target + " cannot be written: " + strerror(err) + ".");
  }
  return TRUE;
}

}  // namespace

BOOL WinSetFileIcon(PCSZ pszFileName, const ICONINFO* pIcnInfo) {
  if (!pszFileName || !*pszFileName || !pIcnInfo) return failed("No file or icon was given.");
  std::string path = absolute_name(pszFileName);
  if (pIcnInfo->fFormat == ICON_CLEAR) {
    std::string target = thumbnail_folder() + "/" + pmvx::wp::md5_hex(file_uri(path)) + ".png";
    // Clearing an icon that was never set counts as success. The file itself need not exist, since
    // its name alone gives the thumbnail's.
    if (unlink(target.c_str()) != 0 && errno != ENOENT) return failed("The thumbnail " + target + " stays.");
    return TRUE;
  }
  if (pIcnInfo->fFormat != ICON_DATA || !pIcnInfo->pIconData || pIcnInfo->cbIconData == 0)
    return failed("Only icon data can be set as a file's icon.");
  std::vector<BYTE> rgba;
  ULONG cx = 0, cy = 0;
  if (!icon_to_rgba(static_cast<const BYTE*>(pIcnInfo->pIconData), pIcnInfo->cbIconData, &rgba, &cx, &cy))
    return failed("The icon data is not an icon.");
  return store_thumbnail(path, rgba, cx, cy);
}

BOOL PmvxQueryThumbnailPath(PCSZ pszFileName, PSZ pszThumb, ULONG cchThumb, PSZ pszUri, ULONG cchUri) {
  if (!pszFileName) return FALSE;
  std::string uri = file_uri(absolute_name(pszFileName));
  std::string thumb = thumbnail_folder() + "/" + pmvx::wp::md5_hex(uri) + ".png";
  // ">=" leaves room for the terminating null: 10 characters need a buffer of 11. Both sizes are
  // checked before either copy, so a failure writes nothing.
  if ((pszThumb && thumb.size() >= cchThumb) || (pszUri && uri.size() >= cchUri)) return FALSE;
  if (pszThumb) memcpy(pszThumb, thumb.c_str(), thumb.size() + 1);
  if (pszUri) memcpy(pszUri, uri.c_str(), uri.size() + 1);
  return TRUE;
}
