// Loading and saving the program's options in PMVX.INI.
//
// The file is looked for in the current directory and then along DPATH (the
// platform's data path when DPATH is not set).  A new options file is made in
// the first directory of that path, not in the current directory: a file left
// in whatever directory the program happened to start in would not be found
// by the next start from elsewhere, and the saved options would be lost.
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/options.h"
#include "core/debuglog.h"
#include "core/string_ids.h"
#include "pmvx/prf.h"

namespace {

// The kind decides how many bytes set_number and number_text copy and how the number is spelled in
// the file. OPT_LONG and OPT_ADDER are set alike and differ only in their text: signed for the
// first, unsigned for the second.
enum OptionKind { OPT_USHORT, OPT_LONG, OPT_BOOL, OPT_ADDER, OPT_TEXT };

// One key of the options file.  Numbers default to lDefault; texts to
// pszDefault.  The table is in the order the keys are written.
struct OptionKey {
  const char* pszKey;
  OptionKind kind;
  // Byte offset from the start of DSPLOPTS, which lets one loop over the table reach every field
  // through field_of.
  size_t offField;
  size_t cbField;  // texts: the buffer's size
  // Zero and unused for texts, just as pszDefault is null for numbers.
  LONG lDefault;
  const char* pszDefault;
};

// The size is left 0 because numbers take theirs from the kind. The kind must therefore match the
// field's real type: OPT_LONG on a USHORT field would write over its neighbour.
#define NUM(key, kind, field, def) {key, kind, offsetof(DSPLOPTS, field), 0, def, nullptr}
// The field must be a char array, not a pointer, since sizeof gives the limit for reading and
// copying the text.
#define TXT(key, field, def) {key, OPT_TEXT, offsetof(DSPLOPTS, field), sizeof(DSPLOPTS::field), 0, def}
// The offset is built by hand for an element of the tool array: its start, plus i whole TOOLDEF
// records, plus the member's place in the record. Here i counts from 0 while the key names count
// from 1, so "PV_ExternalProgramName3" goes with i = 2.
#define TOOLTXT(key, i, member, def)                                                          \
  {key, OPT_TEXT, offsetof(DSPLOPTS, tool) + (i) * sizeof(TOOLDEF) + offsetof(TOOLDEF, member), \
   sizeof(TOOLDEF::member), 0, def}

// A default of -1000 for the two palette options means "what the display has".
constexpr LONG DEFAULT_FROM_DISPLAY = -1000;

// Defaults, loading and saving all loop over this table, so a new option needs just a field and a
// row here. A row put in or taken out above PV_ToolSelected also moves the index below.
const OptionKey akeys[] = {
    NUM("PV_ImageBoxWidth", OPT_USHORT, usImageBoxWidth, 145),
    NUM("PV_ImageBoxHeight", OPT_USHORT, usImageBoxHeight, 145),
    NUM("PV_ImageDisplayWidth", OPT_USHORT, usImageDisplayWidth, 800),
    NUM("PV_WorkThreadPriority", OPT_USHORT, usWorkThreadPriority, PRIORITY_IDLE),
    NUM("PV_ProgressDlgOption", OPT_USHORT, usProgressDlgOption, PROGRESS_OUTSIDE),
    NUM("PV_ImageScaleKeepAspectOption", OPT_BOOL, fImageScaleKeepAspect, 1),
    NUM("PV_ThumbnailQualityOption", OPT_USHORT, usThumbnailQuality, QUALITY_LOWER),
    NUM("PV_ImageLabelOption", OPT_USHORT, usImageLabelOption, 13),
    NUM("PV_SortOption", OPT_USHORT, usSortOption, SORT_NAME),
    NUM("PV_SortAscending", OPT_BOOL, fSortAscending, 1),
    NUM("PV_SortCaseSensitive", OPT_BOOL, fSortCaseSensitive, 0),
    NUM("PV_SlideLightColor", OPT_LONG, lSlideLightColor, CLR_WHITE),
    NUM("PV_SlideMiddleColor", OPT_LONG, lSlideMiddleColor, CLR_PALEGRAY),
    NUM("PV_SlideDarkColor", OPT_LONG, lSlideDarkColor, CLR_DARKGRAY),
    NUM("PV_SlideLabelColor", OPT_LONG, lSlideLabelColor, CLR_BLACK),
    NUM("PV_ImageBoxHeightAdder", OPT_ADDER, lImageBoxHeightAdder, 17),
    NUM("PV_ImageBoxWidthAdder", OPT_ADDER, lImageBoxWidthAdder, 16),
    NUM("PV_MainWindowPaletteMgr", OPT_BOOL, fMainWindowPaletteMgr, DEFAULT_FROM_DISPLAY),
    // "PV_MainWindowProperties" (binary) is written here.
    NUM("PV_ToolSelected", OPT_USHORT, usToolSelected, 810),
    NUM("PV_InternalBrowserPaletteMgr", OPT_BOOL, fInternalBrowserPaletteMgr, DEFAULT_FROM_DISPLAY),
    TXT("PV_AnnotationEAName", szAnnotationEAName, ".COMMENTS"),
    TOOLTXT("PV_ExternalProgramTitle1", 0, szTitle, "External tool 1: Image Viewer"),
    TOOLTXT("PV_ExternalProgramName1", 0, szProgram, "xdg-open"),
    TOOLTXT("PV_ExternalProgramParms1", 0, szParms, ""),
    TOOLTXT("PV_ExternalProgramTitle2", 1, szTitle, "External tool 2: GIMP Image Editor"),
    TOOLTXT("PV_ExternalProgramName2", 1, szProgram, "gimp"),
    TOOLTXT("PV_ExternalProgramParms2", 1, szParms, ""),
    TOOLTXT("PV_ExternalProgramTitle3", 2, szTitle, "External tool 3: Show in Files"),
    TOOLTXT("PV_ExternalProgramName3", 2, szProgram, "nautilus"),
    TOOLTXT("PV_ExternalProgramParms3", 2, szParms, "--select"),
    TOOLTXT("PV_ExternalProgramTitle4", 3, szTitle, "External tool 4"),
    TOOLTXT("PV_ExternalProgramName4", 3, szProgram, ""),
    TOOLTXT("PV_ExternalProgramParms4", 3, szParms, ""),
    NUM("PV_PrintDitherType", OPT_USHORT, usPrintDitherType, DITHER_ORDERED),
    NUM("PV_ParallelDecoding", OPT_BOOL, fParallelDecoding, 1),
};
// Counted from 0: the rows from PV_ImageBoxWidth to PV_MainWindowPaletteMgr are 0 to 17, which
// makes PV_ToolSelected 18. SaveProgramOptions writes the window record just before this row, so
// the number must follow any change to the rows above it.
const size_t ikeyBeforeWindowProperties = 18;  // PV_ToolSelected

// These three keys stay out of the table because they need their own handling: the version decides
// whether the file is used at all, and the other two hold packed binary records.
const char szVersionKey[] = "PV_ProgramOptionsVersion";
const char szFattrsKey[] = "PV_FATTRS";
const char szSwpKey[] = "PV_MainWindowProperties";

BYTE* field_of(PDSPLOPTS p, const OptionKey& k) { return reinterpret_cast<BYTE*>(p) + k.offField; }

// Stores l in the width of the field. A USHORT keeps only the low 16 bits, and any nonzero value
// for a BOOL becomes 1. The bytes are copied with memcpy because the field is known only by its
// offset.
void set_number(PDSPLOPTS p, const OptionKey& k, LONG l) {
  BYTE* pb = field_of(p, k);
  switch (k.kind) {
    case OPT_USHORT: { USHORT us = (USHORT)l; memcpy(pb, &us, sizeof us); break; }
    case OPT_LONG:
    case OPT_ADDER: memcpy(pb, &l, sizeof l); break;
    case OPT_BOOL: { BOOL f = l != 0; memcpy(pb, &f, sizeof f); break; }
    case OPT_TEXT: break;
  }
}

// The text that set_number's value is saved as. The buffer of 24 holds even a 64-bit number with
// its sign and terminator. Texts give an empty string, as SaveProgramOptions writes them directly
// from their buffers.
std::string number_text(PDSPLOPTS p, const OptionKey& k) {
  const BYTE* pb = field_of(p, k);
  char sz[24];
  switch (k.kind) {
    // Written as a signed number: 40000 becomes "-25536". The cast in set_number brings that back
    // to 40000, so the value survives the round trip.
    case OPT_USHORT: { USHORT us; memcpy(&us, pb, sizeof us); snprintf(sz, sizeof sz, "%d", (int)(SHORT)us); break; }
    case OPT_LONG: { LONG l; memcpy(&l, pb, sizeof l); snprintf(sz, sizeof sz, "%ld", (long)l); break; }
    case OPT_ADDER: { ULONG ul; memcpy(&ul, pb, sizeof ul); snprintf(sz, sizeof sz, "%lu", (unsigned long)ul); break; }
    case OPT_BOOL: { BOOL f; memcpy(&f, pb, sizeof f); snprintf(sz, sizeof sz, "%ld", (long)(LONG)f); break; }
    case OPT_TEXT: sz[0] = 0; break;
  }
  return sz;
}

// Reads fPaletteMgrAvail, so query_display must have run on the record before. No ordinary option
// may have -1000 as its real default, since it would be replaced by the display's value.
LONG default_of(PDSPLOPTS p, const OptionKey& k) {
  return k.lDefault == DEFAULT_FROM_DISPLAY ? (LONG)p->fPaletteMgrAvail : k.lDefault;
}

// Cuts the text to cb - 1 characters and still ends it with a zero.
void copy_text(char* dst, size_t cb, const char* src) {
  snprintf(dst, cb, "%s", src);
}

// The outline record used when no bitmap "Helv" font fits.
void outline_fattrs(FATTRS* pf) {
  memset(pf, 0, sizeof *pf);
  pf->usRecordLength = FATTRS_RECORD_SIZE;
  copy_text(pf->szFacename, sizeof pf->szFacename, "Helv");
  // The same 18 that is passed to FindLabelFont as the greatest line height, so the outline font
  // keeps to the size asked for.
  pf->lMaxBaselineExt = 18;
  pf->lAveCharWidth = 18;
  pf->fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
}

// Used when there is no options file, when it cannot be opened, or when its version differs. It
// fills the same fields as read_keys, so that either one leaves a complete record.
void set_defaults(PDSPLOPTS p) {
  for (const auto& k : akeys) {
    if (k.kind == OPT_TEXT)
      copy_text(reinterpret_cast<char*>(field_of(p, k)), k.cbField, k.pszDefault);
    else
      set_number(p, k, default_of(p, k));
  }
  memset(&p->swp, 0, sizeof p->swp);
  if (!FindLabelFont(p->hwndClient, "Helv", 18, 0, &p->fattrs)) outline_fattrs(&p->fattrs);
}

// A key missing from the file takes its default from the table, so a file with only some of the
// keys still gives a full set of options.
void read_keys(HINI hini, PDSPLOPTS p) {
  for (const auto& k : akeys) {
    if (k.kind == OPT_TEXT) {
      char* dst = reinterpret_cast<char*>(field_of(p, k));
      PrfQueryProfileString(hini, OPTIONS_APP_NAME, k.pszKey, k.pszDefault, dst, (ULONG)k.cbField);
    } else {
      set_number(p, k, PrfQueryProfileInt(hini, OPTIONS_APP_NAME, k.pszKey, default_of(p, k)));
    }
  }
  BYTE ab[FATTRS_RECORD_SIZE];
  ULONG cb = sizeof ab;
  // The call puts the number of bytes read into cb. A record of any length other than 56 is not
  // unpacked, and the label font is then chosen as in set_defaults.
  if (PrfQueryProfileData(hini, OPTIONS_APP_NAME, szFattrsKey, ab, &cb) && cb == sizeof ab)
    UnpackFattrs(ab, &p->fattrs);
  else if (!FindLabelFont(p->hwndClient, "Helv", 18, 0, &p->fattrs))
    outline_fattrs(&p->fattrs);
  BYTE abSwp[SWP_RECORD_SIZE];
  // The query above has changed cb, so it must be set to the new buffer's size again.
  cb = sizeof abSwp;
  // Cleared first, so a missing record or one of the wrong length leaves a position of all zeros.
  memset(&p->swp, 0, sizeof p->swp);
  if (PrfQueryProfileData(hini, OPTIONS_APP_NAME, szSwpKey, abSwp, &cb) && cb == sizeof abSwp)
    UnpackSwp(abSwp, &p->swp);
}

void query_display(PDSPLOPTS p) {
  HPS hps = WinGetPS(p->hwndClient);
  HDC hdc = hps ? GpiQueryDevice(hps) : NULLHANDLE;
  // A cached presentation space has no device context of its own: the
  // display's capabilities are then asked of a memory context.
  HDC hdcMemory = NULLHANDLE;
  // Both a null handle and -1, the error value, count as having no device context.
  if (!hdc || hdc == HDC(-1))
    hdc = hdcMemory = DevOpenDC(WinQueryAnchorBlock(p->hwndClient), OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  // These values stand if no context can be had at all: no palette manager and 24 bits a pixel.
  LONG lGraphics = 0, lBits = 24;
  if (hdc) {
    DevQueryCaps(hdc, CAPS_ADDITIONAL_GRAPHICS, 1, &lGraphics);
    DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &lBits);
  }
  // Only the memory context opened here is closed; one that came from the presentation space goes
  // back with it.
  if (hdcMemory) DevCloseDC(hdcMemory);
  if (hps) WinReleasePS(hps);
  p->fPaletteMgrAvail = (lGraphics & CAPS_PALETTE_MANAGER) ? TRUE : FALSE;
  p->usDisplayBitCount = (USHORT)lBits;
}

std::string options_file_name(HAB hab) {
  char sz[64] = "PMVX.INI";
  WinLoadString(hab, NULLHANDLE, IDS_OPTIONS_FILE, sizeof sz, sz);
  return sz;
}

// Where a new options file goes: the first directory of DPATH, or the data
// path; the directory is made (mode 0700) when it is missing.
std::string new_options_path(const std::string& name) {
  const char* dpath = getenv("DPATH");
  std::string dir;
  // Takes the text before the first ":" or ";", so "/data/a:/data/b" gives "/data/a". An unset or
  // empty DPATH, or one that begins with a separator, leaves dir empty and the data path is used.
  if (dpath && *dpath) {
    std::string d = dpath;
    dir = d.substr(0, d.find_first_of(":;"));
  }
  if (dir.empty()) dir = PrfQueryDataPath();
  // Makes each parent in turn, as mkdir makes one level only: "/a/b" tries "/a" and then "/a/b".
  // Starting at 1 passes over the leading "/".
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') {
      std::string part = dir.substr(0, i);
      // A directory that already exists is no error. Any other failure ends the loop, but the path
      // is still returned, so the trouble comes out when SaveProgramOptions opens or closes the
      // profile.
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
  return dir + "/" + name;
}

// When the search fails, *path gets the bare file name, which SaveProgramOptions then passes to
// new_options_path.
bool find_options_file(HAB hab, std::string* path) {
  std::string name = options_file_name(hab);
  char sz[CCHMAXPATHNAME];
  if (DosSearchPath(SEARCH_IGNORENETERRS | SEARCH_ENVIRONMENT | SEARCH_CUR_DIRECTORY, "DPATH", name.c_str(),
                    reinterpret_cast<PBYTE>(sz), sizeof sz) != 0) {
    *path = name;
    return false;
  }
  *path = sz;
  return true;
}

}  // namespace

// A file is read only if its stored version equals the program's exactly; otherwise all its
// options are passed over and the defaults are used. The file itself is left as it is until the
// next save.
BOOL LoadProgramOptions(HAB hab, PDSPLOPTS pdsplopts) {
  PDSPLOPTS p = pdsplopts;
  std::string path;
  bool fMatch = false;
  HINI hini = NULLHANDLE;
  char szStored[261] = "";
  if (find_options_file(hab, &path)) {
    hini = PrfOpenProfile(hab, path.c_str());
    if (hini) {
      // Clears any earlier error, so that one logged below belongs to the query.
      WinGetLastError(hab);
      // A file without the version key gives "0.00", so a length of 0 means that the query failed
      // or the stored version is empty.
      if (PrfQueryProfileString(hini, OPTIONS_APP_NAME, szVersionKey, "0.00", szStored, sizeof szStored) == 0)
        LogPMError(p->hwndClient, "WM_CREATE: PrfQueryProfileString PV_ProgramOptionsVersion", TRUE);
    }
  }
  WinLoadString(hab, NULLHANDLE, IDS_PROGRAM_VERSION, sizeof p->szOptionsVersion, p->szOptionsVersion);
  if (hini) {
    fMatch = strcmp(szStored, p->szOptionsVersion) == 0;
    if (!fMatch) {
      PrfCloseProfile(hini);
      hini = NULLHANDLE;
    }
  }
  // Has no key in the table, so it is white after each load.
  p->lBackgroundColor = CLR_WHITE;
  // Must come before both branches below, since default_of takes the palette defaults from what
  // this finds.
  query_display(p);
  if (hini) {
    read_keys(hini, p);
    PrfCloseProfile(hini);
  } else {
    set_defaults(p);
  }
  return TRUE;
}

// LoadProgramOptions must have filled the record first: szOptionsVersion is written as the file's
// version, and the next load compares it. The result is TRUE even when writing fails; failures are
// only logged.
BOOL SaveProgramOptions(HAB hab, PDSPLOPTS pdsplopts) {
  PDSPLOPTS p = pdsplopts;
  WinQueryWindowPos(p->hwndFrame, &p->swp);
  std::string path;
  if (!find_options_file(hab, &path)) path = new_options_path(path);
  // The profile writes its file once, when it is closed: a failure to write
  // shows there, and is reported as the failure of the first write.
  static const char szWriteFailed[] =
      "WM_COMMAND(MI_SAVEOPTIONS_OPT): PrfWriteProfileData PV_ProgramOptionsVersion";
  HINI hini = PrfOpenProfile(hab, path.c_str());
  // A failed open and a failed first write share one message. After a failed write the other keys
  // are still tried.
  if (!hini || !PrfWriteProfileString(hini, OPTIONS_APP_NAME, szVersionKey, p->szOptionsVersion)) {
    LogPMError(p->hwndClient, szWriteFailed, TRUE);
  }
  if (hini) {
    for (size_t i = 0; i < sizeof akeys / sizeof akeys[0]; ++i) {
      const OptionKey& k = akeys[i];
      if (i == ikeyBeforeWindowProperties) {
        BYTE ab[SWP_RECORD_SIZE];
        PackSwp(&p->swp, ab);
        PrfWriteProfileData(hini, OPTIONS_APP_NAME, szSwpKey, ab, sizeof ab);
      }
      if (k.kind == OPT_TEXT)
        PrfWriteProfileString(hini, OPTIONS_APP_NAME, k.pszKey, reinterpret_cast<const char*>(field_of(p, k)));
      else
        PrfWriteProfileString(hini, OPTIONS_APP_NAME, k.pszKey, number_text(p, k).c_str());
    }
    // The font record goes last, after the table's keys, and in its packed form rather than as the
    // struct lies in memory.
    BYTE ab[FATTRS_RECORD_SIZE];
    PackFattrs(&p->fattrs, ab);
    PrfWriteProfileData(hini, OPTIONS_APP_NAME, szFattrsKey, ab, sizeof ab);
    if (!PrfCloseProfile(hini)) LogPMError(p->hwndClient, szWriteFailed, TRUE);
  }
  return TRUE;
}
