// Profiles in files of our own text format:
//
//   [application]
//   key=text value
//   key:hex=0a1b2c...
//
// A text value is everything after the first "=" up to the end of the line,
// stored with its terminating NUL as the profile's data.  A value that is not
// a plain NUL-terminated text (binary records, texts with control characters
// or line breaks) is written in the ":hex" form.  Lines starting with ";" or
// "#" are comments; unknown lines are kept out of the data but do not make
// the file unreadable.  A profile opened with PrfOpenProfile keeps its writes
// and writes the whole file once, when it is closed, so a save of many keys
// is one replacement of the file: a crash leaves the old file or the new one,
// never a mix.  The user profile writes through at once.  The file is
// replaced whole (a symbolic link stays and the file it names is written).
#include "pmvx/prf.h"

#include "pmvx/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "prf/system_profile.h"
#include "win/error_info.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Section {
  std::string name;
  std::vector<std::pair<std::string, Bytes>> keys;  // file order kept
};

struct Profile {
  std::string path;
  std::vector<Section> sections;
  bool fDirty = false;  // written to since it was read or saved
};

std::mutex g_mutex;
std::map<HINI, std::unique_ptr<Profile>> g_profiles;
HINI g_next = 0x100;

bool ieq(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

Section* find_section(Profile& p, const char* app) {
  for (auto& s : p.sections)
    if (ieq(s.name, app)) return &s;
  return nullptr;
}

Bytes* find_key(Section& s, const char* key) {
  for (auto& kv : s.keys)
    if (ieq(kv.first, key)) return &kv.second;
  return nullptr;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_plain_text(const Bytes& b) {
  if (b.empty() || b.back() != 0) return false;
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] < 0x20 || b[i] == 0x7f) return false;
  return true;
}

void parse_line(Profile& p, Section*& cur, std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == ';' || line[0] == '#') return;
  if (line[0] == '[') {
    size_t end = line.find(']');
    if (end == std::string::npos) return;
    std::string name = line.substr(1, end - 1);
    cur = find_section(p, name.c_str());
    if (!cur) {
      p.sections.push_back({name, {}});
      cur = &p.sections.back();
    }
    return;
  }
  size_t eq = line.find('=');
  if (!cur || eq == std::string::npos || eq == 0) return;
  std::string key = line.substr(0, eq);
  std::string value = line.substr(eq + 1);
  Bytes data;
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ":hex") == 0) {
    key.resize(key.size() - 4);
    if (value.size() % 2) return;
    for (size_t i = 0; i < value.size(); i += 2) {
      int hi = hex_value(value[i]), lo = hex_value(value[i + 1]);
      if (hi < 0 || lo < 0) return;
      data.push_back((BYTE)(hi << 4 | lo));
    }
  } else {
    data.assign(value.begin(), value.end());
    data.push_back(0);
  }
  if (Bytes* existing = find_key(*cur, key.c_str()))
    *existing = std::move(data);
  else
    cur->keys.emplace_back(key, std::move(data));
}

bool load_file(Profile& p) {
  FILE* pf = PmvxOpenInputFile(p.path.c_str());
  if (!pf) return errno == ENOENT;  // a new profile starts empty
  Section* cur = nullptr;
  std::string line;
  int ch;
  while ((ch = getc(pf)) != EOF) {
    if (ch != '\n') {
      line.push_back((char)ch);
      continue;
    }
    parse_line(p, cur, line);
    line.clear();
  }
  if (!line.empty()) parse_line(p, cur, line);
  bool fOk = !ferror(pf);
  fclose(pf);
  return fOk;
}

std::string serialise(const Profile& p) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const auto& s : p.sections) {
    if (s.keys.empty()) continue;
    out += "[" + s.name + "]\n";
    for (const auto& [key, data] : s.keys) {
      if (is_plain_text(data)) {
        out += key + "=";
        out.append(reinterpret_cast<const char*>(data.data()), data.size() - 1);
      } else {
        out += key + ":hex=";
        for (BYTE b : data) {
          out += digits[b >> 4];
          out += digits[b & 15];
        }
      }
      out += "\n";
    }
    out += "\n";
  }
  return out;
}

// Replaces the profile's file with its whole text; on any failure the old
// file stays as it was and errno tells why.
bool save_file(const Profile& p) {
  std::string text = serialise(p);
  PMVXREPLACE rep;
  int iErr = PmvxBeginReplace(&rep, p.path.c_str(), 0600);
  const char* q = text.data();
  size_t left = text.size();
  while (!iErr && left) {
    ssize_t n = write(rep.fd, q, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) iErr = n < 0 ? errno : ENOSPC;
    else q += n, left -= (size_t)n;
  }
  if (!iErr && fsync(rep.fd) != 0) iErr = errno;
  if (!iErr) iErr = PmvxCommitReplace(&rep);
  else PmvxAbortReplace(&rep);
  errno = iErr;
  return iErr == 0;
}

void fail(ULONG err, const char* text) { set_thread_error(MAKEERRORID(SEVERITY_ERROR, err), text); }

bool save_or_fail(const Profile& p) {
  if (save_file(p)) return true;
  std::string text = "cannot write profile " + p.path + ": " + strerror(errno);
  fail(PMERR_INVALID_PARAMETER, text.c_str());
  return false;
}

std::unique_ptr<Profile> g_user;

// The user profile, read on first use; g_mutex is held by the caller.
Profile* user_profile_locked() {
  if (!g_user) {
    g_user = std::make_unique<Profile>();
    g_user->path = std::string(PrfQueryDataPath()) + "/settings.ini";
    load_file(*g_user);
  }
  return g_user.get();
}

Profile* lookup(HINI hini) {
  auto it = g_profiles.find(hini);
  return it == g_profiles.end() ? nullptr : it->second.get();
}

// Finds the value of a key, for the handle given; HINI_PROFILE looks in the
// user profile, then the system profile.  Returns false when absent.
bool query_value(HINI hini, PCSZ app, PCSZ key, Bytes* out) {
  if (!app || !key) return false;
  if (hini == HINI_SYSTEMPROFILE) return system_profile_value(app, key, out);
  if (hini == HINI_PROFILE)
    return query_value(HINI_USERPROFILE, app, key, out) || system_profile_value(app, key, out);
  std::lock_guard<std::mutex> lock(g_mutex);
  Profile* p = hini == HINI_USERPROFILE ? user_profile_locked() : lookup(hini);
  if (!p) {
    if (hini != HINI_USERPROFILE) fail(PMERR_INVALID_PARAMETER, "invalid profile handle");
    return false;
  }
  Section* s = find_section(*p, app);
  Bytes* v = s ? find_key(*s, key) : nullptr;
  if (!v) return false;
  *out = *v;
  return true;
}

bool write_value(HINI hini, PCSZ app, PCSZ key, const Bytes* data) {
  if (!app || !*app) {
    fail(PMERR_INVALID_PARAMETER, "no application name");
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  Profile* p = hini == HINI_USERPROFILE || hini == HINI_PROFILE ? user_profile_locked() : lookup(hini);
  if (!p) {
    fail(PMERR_INVALID_PARAMETER, "invalid profile handle");
    return false;
  }
  bool fWriteThrough = hini == HINI_USERPROFILE || hini == HINI_PROFILE;
  Profile copy = fWriteThrough ? *p : Profile{};
  Profile& target = fWriteThrough ? copy : *p;
  Section* s = find_section(target, app);
  if (!key) {
    if (s) s->keys.clear();
  } else if (!data) {
    if (s)
      for (auto it = s->keys.begin(); it != s->keys.end(); ++it)
        if (ieq(it->first, key)) {
          s->keys.erase(it);
          break;
        }
  } else {
    if (!s) {
      target.sections.push_back({app, {}});
      s = &target.sections.back();
    }
    if (Bytes* v = find_key(*s, key))
      *v = *data;
    else
      s->keys.emplace_back(key, *data);
  }
  if (!fWriteThrough) {
    p->fDirty = true;
    return true;
  }
  if (!save_or_fail(copy)) return false;
  *p = std::move(copy);
  return true;
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  if (!pszFileName || !*pszFileName) {
    fail(PMERR_INVALID_PARAMETER, "no profile name");
    return NULLHANDLE;
  }
  auto p = std::make_unique<Profile>();
  p->path = pszFileName;
  struct stat st;
  if (stat(pszFileName, &st) == 0 && !S_ISREG(st.st_mode)) {
    fail(PMERR_INVALID_PARAMETER, "profile is not a regular file");
    return NULLHANDLE;
  }
  if (!load_file(*p)) {
    std::string text = std::string("cannot read profile ") + pszFileName + ": " + strerror(errno);
    fail(PMERR_INVALID_PARAMETER, text.c_str());
    return NULLHANDLE;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  HINI h = g_next++;
  g_profiles[h] = std::move(p);
  return h;
}

BOOL PrfCloseProfile(HINI hini) {
  std::unique_ptr<Profile> p;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_profiles.find(hini);
    if (it == g_profiles.end()) {
      fail(PMERR_INVALID_PARAMETER, "invalid profile handle");
      return FALSE;
    }
    p = std::move(it->second);
    g_profiles.erase(it);
  }
  return !p->fDirty || save_or_fail(*p);
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  Bytes v;
  std::string text;
  if (query_value(hini, pszApp, pszKey, &v)) {
    size_t n = strnlen(reinterpret_cast<const char*>(v.data()), v.size());
    text.assign(reinterpret_cast<const char*>(v.data()), n);
  } else if (pszDefault) {
    text = pszDefault;
  } else {
    return 0;
  }
  size_t n = text.size();
  if (n > cchBufferMax - 1) {
    n = cchBufferMax - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // keep characters whole
  }
  memcpy(pBuffer, text.data(), n);
  static_cast<char*>(pBuffer)[n] = '\0';
  return (ULONG)n + 1;
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  Bytes v;
  if (!query_value(hini, pszApp, pszKey, &v)) return sDefault;
  v.push_back(0);
  const char* p = reinterpret_cast<const char*>(v.data());
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  long long n = 0;
  while (*p >= '0' && *p <= '9' && n < 0x100000000ll) n = n * 10 + (*p++ - '0');
  if (neg) n = -n;
  return (LONG)(ULONG)(unsigned long long)n;  // like a C conversion: wraps to 32 bits
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  Bytes v;
  if (!pulReqLen || !query_value(hini, pszApp, pszKey, &v)) return FALSE;
  *pulReqLen = (ULONG)v.size();
  return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
  Bytes v;
  if (!pulBufferLength || !query_value(hini, pszApp, pszKey, &v)) return FALSE;
  ULONG n = v.size() < *pulBufferLength ? (ULONG)v.size() : *pulBufferLength;
  if (n) memcpy(pBuffer, v.data(), n);
  *pulBufferLength = n;
  return TRUE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  if (!pszData) return write_value(hini, pszApp, pszKey, nullptr);
  Bytes b(pszData, pszData + strlen(pszData) + 1);
  return write_value(hini, pszApp, pszKey, &b);
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen) {
  if (!pData) return write_value(hini, pszApp, pszKey, nullptr);
  const BYTE* pb = static_cast<const BYTE*>(pData);
  Bytes b(pb, pb + cchDataLen);
  return write_value(hini, pszApp, pszKey, &b);
}
