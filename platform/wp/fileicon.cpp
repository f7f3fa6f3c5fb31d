// WinLoadFileIcon: the icon of a program the way the desktop finds it.  The
// program's desktop entry (freedesktop Desktop Entry Specification: the
// .desktop files of the applications folders of $XDG_DATA_HOME and
// $XDG_DATA_DIRS whose TryExec or Exec runs it) names its Icon; that icon
// is looked up in the hicolor theme (freedesktop Icon Theme Specification,
// the size nearest 32 pels) and among the pixmaps, as a PNG read with
// libpng.  xdg-open shows the icon of the application the desktop opens
// images with.  A program without an entry is tried under its own name.  The
// picture becomes a 32 x 32 OS/2 colour pointer with its hot spot in the
// middle.
#include <png.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pmvx/wp.h"

namespace {

#define ICON_PELS 32

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    size_t j = s.find(sep, i);
    std::string part = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (!part.empty()) out.push_back(part);
    if (j == std::string::npos) return out;
    i = j + 1;
  }
}

std::string env_or(const char* name, const std::string& fallback) {
  const char* psz = getenv(name);
  return psz && *psz ? psz : fallback;
}

// The data folders, most important first.
std::vector<std::string> data_folders() {
  std::string home = env_or("HOME", "");
  std::vector<std::string> dirs{env_or("XDG_DATA_HOME", home + "/.local/share")};
  for (const std::string& d : split(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) dirs.push_back(d);
  return dirs;
}

bool is_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program a name runs: a name with "/" as it stands, else the first
// executable of that name along PATH.
std::string resolve_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return is_file(name) ? name : std::string();
  for (const std::string& dir : split(env_or("PATH", "/usr/local/bin:/usr/bin:/bin"), ':')) {
    std::string candidate = dir + "/" + name;
    if (is_file(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// The first word of an Exec line, without its quotes.
std::string exec_program(const std::string& exec) {
  size_t i = exec.find_first_not_of(" \t");
  if (i == std::string::npos) return std::string();
  if (exec[i] == '"') {
    size_t j = exec.find('"', i + 1);
    return exec.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
  }
  size_t j = exec.find_first_of(" \t", i);
  return exec.substr(i, j == std::string::npos ? std::string::npos : j - i);
}

bool runs(const std::string& entryProgram, const std::string& program, const std::string& resolved) {
  if (entryProgram.empty()) return false;
  if (base_name(entryProgram) == base_name(program)) return true;
  std::string r = resolve_program(entryProgram);
  return !r.empty() && !resolved.empty() && r == resolved;
}

// The Exec, TryExec and Icon of a desktop entry's main group.
struct Entry {
  std::string exec, tryExec, icon;
};
bool read_entry(const std::string& path, Entry* pe) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  bool fMain = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      if (fMain) break;  // only the main group counts
      fMain = line.rfind("[Desktop Entry]", 0) == 0;
      continue;
    }
    if (!fMain) continue;
    if (line.rfind("Exec=", 0) == 0) pe->exec = line.substr(5);
    else if (line.rfind("TryExec=", 0) == 0) pe->tryExec = line.substr(8);
    else if (line.rfind("Icon=", 0) == 0) pe->icon = line.substr(5);
  }
  return true;
}

// The Icon of a desktop entry that runs the program, or "".
std::string entry_icon(const std::string& path, const std::string& program, const std::string& resolved) {
  Entry e;
  if (!read_entry(path, &e) || e.icon.empty()) return std::string();
  return runs(e.tryExec, program, resolved) || runs(exec_program(e.exec), program, resolved) ? e.icon : std::string();
}

// --- the application a launcher opens images with ------------------------------------------

// The desktop file ids a line "key=a.desktop;b.desktop;" of group [group]
// lists, from the files in order.
std::vector<std::string> listed_ids(const std::vector<std::string>& files, const std::string& group,
                                    const std::string& key) {
  std::vector<std::string> ids;
  for (const std::string& f : files) {
    std::ifstream in(f);
    std::string line;
    bool fIn = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') {
        fIn = line.rfind("[" + group + "]", 0) == 0;
        continue;
      }
      if (fIn && line.rfind(key + "=", 0) == 0)
        for (const std::string& id : split(line.substr(key.size() + 1), ';')) ids.push_back(id);
    }
  }
  return ids;
}

// The Icon of the desktop entry with that id ("vendor-app.desktop" may
// also live as vendor/app.desktop).
std::string icon_of_id(const std::string& id) {
  for (const std::string& base : data_folders()) {
    std::string alt = id;
    size_t dash = alt.find('-');
    if (dash != std::string::npos) alt[dash] = '/';
    for (const std::string& name : {id, alt}) {
      Entry e;
      if (read_entry(base + "/applications/" + name, &e) && !e.icon.empty()) return e.icon;
    }
  }
  return std::string();
}

// xdg-open runs whatever the desktop opens a file with: for the images a
// slide group holds, the default application of the image types
// (freedesktop MIME Applications Associations: the mimeapps.list files,
// then the applications that declare the type).
std::string image_opener_icon() {
  std::string home = env_or("HOME", "");
  std::vector<std::string> lists{env_or("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list"};
  for (const std::string& d : split(env_or("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) lists.push_back(d + "/mimeapps.list");
  std::vector<std::string> caches;
  for (const std::string& d : data_folders()) {
    lists.push_back(d + "/applications/mimeapps.list");
    caches.push_back(d + "/applications/mimeinfo.cache");
  }
  for (const char* mime : {"image/jpeg", "image/png", "image/bmp", "image/gif", "image/tiff"}) {
    for (const std::string& id : listed_ids(lists, "Default Applications", mime)) {
      std::string icon = icon_of_id(id);
      if (!icon.empty()) return icon;
    }
    for (const std::string& id : listed_ids(caches, "MIME Cache", mime)) {
      std::string icon = icon_of_id(id);
      if (!icon.empty()) return icon;
    }
  }
  return std::string();
}

std::string find_entry_icon(const std::string& program, const std::string& resolved) {
  for (const std::string& base : data_folders()) {
    std::vector<std::string> folders{base + "/applications"};
    for (size_t k = 0; k < folders.size(); ++k) {
      DIR* d = opendir(folders[k].c_str());
      if (!d) continue;
      std::vector<std::string> names;
      while (dirent* e = readdir(d)) names.push_back(e->d_name);
      closedir(d);
      std::sort(names.begin(), names.end());
      for (const std::string& n : names) {
        if (n == "." || n == "..") continue;
        std::string full = folders[k] + "/" + n;
        if (n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0) {
          std::string icon = entry_icon(full, program, resolved);
          if (!icon.empty()) return icon;
        } else if (k == 0 && n.find('.') == std::string::npos) {
          folders.push_back(full);  // one level of subfolders, as vendors use
        }
      }
    }
  }
  return std::string();
}

// The PNG of an icon name: the hicolor size nearest 32 (larger ones first),
// then the pixmaps.
std::string find_icon_file(std::string name) {
  if (name.empty()) return std::string();
  if (name[0] == '/') return is_file(name) && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? name : "";
  for (const char* ext : {".png", ".svg", ".xpm"})
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) name.resize(name.size() - 4);
  std::string best;
  int bestScore = 1 << 30;
  std::vector<std::string> bases = {env_or("HOME", "") + "/.icons"};
  for (const std::string& d : data_folders()) bases.push_back(d + "/icons");
  for (const std::string& base : bases) {
    DIR* d = opendir((base + "/hicolor").c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      int size = atoi(e->d_name);
      if (size <= 0) continue;
      std::string file = base + "/hicolor/" + e->d_name + "/apps/" + name + ".png";
      int score = size >= ICON_PELS ? size - ICON_PELS : 2 * (ICON_PELS - size) + 1000;
      if (score < bestScore && is_file(file)) best = file, bestScore = score;
    }
    closedir(d);
    if (!best.empty()) return best;
  }
  for (const std::string& d : data_folders())
    if (is_file(d + "/pixmaps/" + name + ".png")) return d + "/pixmaps/" + name + ".png";
  return std::string();
}

// The picture scaled to 32 x 32 by averaging (alpha-weighted), RGBA rows top first.
bool read_icon(const std::string& file, std::vector<BYTE>* prgba) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096) {
    png_image_free(&img);
    return false;
  }
  std::vector<BYTE> src(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, src.data(), 0, nullptr)) return false;
  const ULONG cx = img.width, cy = img.height;
  prgba->assign(ICON_PELS * ICON_PELS * 4, 0);
  for (ULONG y = 0; y < ICON_PELS; ++y)
    for (ULONG x = 0; x < ICON_PELS; ++x) {
      ULONG x0 = x * cx / ICON_PELS, x1 = std::max(x0 + 1, (x + 1) * cx / ICON_PELS);
      ULONG y0 = y * cy / ICON_PELS, y1 = std::max(y0 + 1, (y + 1) * cy / ICON_PELS);
      double sum[4] = {0, 0, 0, 0};
      ULONG n = 0;
      for (ULONG sy = y0; sy < y1 && sy < cy; ++sy)
        for (ULONG sx = x0; sx < x1 && sx < cx; ++sx, ++n) {
          const BYTE* p = &src[(size_t(sy) * cx + sx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += double(p[c]) * p[3];
          sum[3] += p[3];
        }
      BYTE* q = &(*prgba)[(size_t(y) * ICON_PELS + x) * 4];
      if (n == 0 || sum[3] == 0) continue;
      for (int c = 0; c < 3; ++c) q[c] = BYTE(sum[c] / sum[3] + 0.5);
      q[3] = BYTE(sum[3] / n + 0.5);
    }
  return true;
}

void put16(std::vector<BYTE>& v, size_t at, ULONG x) {
  v[at] = BYTE(x);
  v[at + 1] = BYTE(x >> 8);
}
void put32(std::vector<BYTE>& v, size_t at, ULONG x) {
  put16(v, at, x & 0xffff);
  put16(v, at + 2, x >> 16);
}

// An OS/2 colour pointer file: the mask part (1 bit, twice the height: the
// exclusive-or mask below, the and mask above) and a 24-bit colour part,
// both with 12-byte headers and rows bottom first.
std::vector<BYTE> colour_pointer(const std::vector<BYTE>& rgba) {
  const size_t cbMaskRow = ICON_PELS / 8 < 4 ? 4 : ICON_PELS / 8, cbColorRow = (ICON_PELS * 3 + 3) / 4 * 4;
  const size_t offMask = 26 + 6 + 26, offColor = offMask + cbMaskRow * ICON_PELS * 2;
  std::vector<BYTE> v(offColor + cbColorRow * ICON_PELS, 0);
  auto header = [&](size_t at, ULONG offBits, ULONG cy, ULONG bits) {
    v[at] = 'C', v[at + 1] = 'P';
    put32(v, at + 2, ULONG(v.size()));
    put16(v, at + 6, ICON_PELS / 2);
    put16(v, at + 8, ICON_PELS / 2);
    put32(v, at + 10, offBits);
    put32(v, at + 14, 12);
    put16(v, at + 18, ICON_PELS);
    put16(v, at + 20, cy);
    put16(v, at + 22, 1);
    put16(v, at + 24, bits);
  };
  header(0, ULONG(offMask), ICON_PELS * 2, 1);
  v[29] = v[30] = v[31] = 0xff;  // mask colour 1 white
  header(32, ULONG(offColor), ICON_PELS, 24);
  for (ULONG row = 0; row < ICON_PELS; ++row) {
    ULONG y = ICON_PELS - 1 - row;
    for (ULONG x = 0; x < ICON_PELS; ++x) {
      const BYTE* p = &rgba[(size_t(y) * ICON_PELS + x) * 4];
      if (p[3] < 128) {
        v[offMask + (ICON_PELS + row) * cbMaskRow + x / 8] |= BYTE(0x80 >> (x % 8));
        continue;
      }
      BYTE* q = &v[offColor + row * cbColorRow + x * 3];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  }
  return v;
}

}  // namespace

HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL) {
  if (!pszFileName || !*pszFileName) return NULLHANDLE;
  std::string program = pszFileName, resolved = resolve_program(program);
  std::string file = find_icon_file(find_entry_icon(program, resolved));
  if (file.empty() && base_name(program) == "xdg-open") file = find_icon_file(image_opener_icon());
  if (file.empty()) file = find_icon_file(base_name(program));
  std::vector<BYTE> rgba;
  if (file.empty() || !read_icon(file, &rgba)) return NULLHANDLE;
  std::vector<BYTE> ptr = colour_pointer(rgba);
  return PmvxCreatePointer(PTR_FILEICON, ptr.data(), ULONG(ptr.size()));
}

BOOL WinFreeFileIcon(HPOINTER hptr) {
  ULONG id = 0;
  if (!hptr || !PmvxQueryPointerData(hptr, &id, nullptr, nullptr) || id != PTR_FILEICON) return FALSE;
  return WinDestroyPointer(hptr);
}
