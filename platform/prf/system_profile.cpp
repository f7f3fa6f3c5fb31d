// The system profile.  The national settings follow the locale's LC_TIME
// conventions as nl_langinfo reports them: the order of day, month and year
// and their separator from D_FMT, the 12- or 24-hour clock and the time
// separator from T_FMT, the AM and PM strings.  The user's settings file
// (HINI_USERPROFILE) may override any of them under the same names, since
// HINI_PROFILE looks there first.
#include "prf/system_profile.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

struct National {
  int iDate = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  std::string sDate = "-";
  int iTime = 0;  // 0 12-hour clock, 1 24-hour clock
  std::string sTime = ":";
  std::string s1159 = "AM";
  std::string s2359 = "PM";
};

// Reads the locale named by the environment (LC_ALL, LC_TIME, LANG) without
// touching the process's global locale.
National read_national() {
  National n;
  locale_t loc = newlocale(LC_TIME_MASK, "", (locale_t)0);
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", (locale_t)0);
  if (!loc) return n;
  std::string dfmt = nl_langinfo_l(D_FMT, loc);
  std::string tfmt = nl_langinfo_l(T_FMT, loc);
  std::string am = nl_langinfo_l(AM_STR, loc), pm = nl_langinfo_l(PM_STR, loc);
  freelocale(loc);

  // Order of the fields: the first of d, m, y/Y in the format.
  size_t d = dfmt.find("%d"), m = dfmt.find("%m"), y = dfmt.find_first_of("yY");
  if (d == std::string::npos) d = dfmt.find("%e");
  if (y != std::string::npos && y < d && y < m) n.iDate = 2;
  else if (d != std::string::npos && d < m) n.iDate = 1;
  else n.iDate = 0;
  // The separator: the first character after a field that is not a "%".
  for (size_t i = 0; i + 2 < dfmt.size(); ++i)
    if (dfmt[i] == '%' && dfmt[i + 2] != '%') {
      n.sDate.assign(1, dfmt[i + 2]);
      break;
    }
  if (dfmt == "%D") n.sDate.assign(1, '/');
  bool twelve = tfmt.find("%I") != std::string::npos || tfmt.find("%r") != std::string::npos;
  n.iTime = twelve ? 0 : 1;
  size_t h = tfmt.find_first_of("HIk");
  if (h != std::string::npos && h + 1 < tfmt.size() && tfmt[h + 1] != '%') n.sTime.assign(1, tfmt[h + 1]);
  if (tfmt == "%T" || tfmt == "%r") n.sTime.assign(1, ':');
  if (!am.empty()) n.s1159 = am;
  if (!pm.empty()) n.s2359 = pm;
  return n;
}

const National& national() {
  static std::once_flag once;
  static National& n = *new National;
  std::call_once(once, [] { n = read_national(); });
  return n;
}

void put_text(const std::string& s, std::vector<BYTE>* out) {
  out->assign(s.begin(), s.end());
  out->push_back(0);
}

}  // namespace

bool system_profile_value(const char* app, const char* key, std::vector<BYTE>* out) {
  if (strcasecmp(app, "PM_National") == 0) {
    const National& n = national();
    if (strcasecmp(key, "iDate") == 0) return put_text(std::to_string(n.iDate), out), true;
    if (strcasecmp(key, "sDate") == 0) return put_text(n.sDate, out), true;
    if (strcasecmp(key, "iTime") == 0) return put_text(std::to_string(n.iTime), out), true;
    if (strcasecmp(key, "sTime") == 0) return put_text(n.sTime, out), true;
    if (strcasecmp(key, "s1159") == 0) return put_text(n.s1159, out), true;
    if (strcasecmp(key, "s2359") == 0) return put_text(n.s2359, out), true;
    return false;
  }
  if (strcasecmp(app, "PM_ControlPanel") == 0 && strcasecmp(key, "LogoDisplayTime") == 0)
    return put_text(std::to_string(SYSTEM_LOGO_DISPLAY_TIME), out), true;
  return false;
}
