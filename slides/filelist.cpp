// List files, directories and single image files turned into file lists.
// Paths are native: a directory prefix ends in one "/", and only a list line
// written in the DOS drive form ("C:\..." after some other text) loses what
// stands before its drive letter, since ":" is an ordinary character in
// Linux names.
#include "slides/filelist.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_list.h"
#include "decoders/table.h"
#include "pmvx/dos.h"

namespace {

// The up to three characters after the last "." of the name's last
// component; empty when it has none.
std::string name_extension(PCSZ pszFileName) {
  const char* pszName = strrchr(pszFileName, '/');
  pszName = pszName ? pszName + 1 : pszFileName;
  const char* pszDot = strrchr(pszName, '.');
  if (!pszDot) return std::string();
  return std::string(pszDot + 1, strnlen(pszDot + 1, 3));
}

bool equal_ignoring_case(const std::string& a, const char* b, size_t cb) {
  if (a.size() != cb) return false;
  for (size_t i = 0; i < cb; ++i)
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
  return true;
}

char* copy_name(const std::string& s) {
  char* psz = static_cast<char*>(malloc(s.size() + 1));
  if (psz) memcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

USHORT count_names(char** ppszFiles) {
  USHORT c = 0;
  while (c < FILELIST_SLOTS && ppszFiles[c]) ++c;
  return c;
}

// Keeps, in their order, the names of supported image types at the front
// of the list and frees the others.  Returns the number kept.
USHORT keep_image_names(char** ppszFiles) {
  USHORT cKept = 0;
  for (USHORT i = 0; i < FILELIST_SLOTS && ppszFiles[i]; ++i) {
    char* psz = ppszFiles[i];
    ppszFiles[i] = nullptr;
    if (CheckFileExtension(psz, SUPPORTED_IMAGE_EXTENSIONS))
      ppszFiles[cKept++] = psz;
    else
      free(psz);
  }
  return cKept;
}

// A line that names a file in the DOS drive form after other text ("see
// C:\PICS\A.GIF") keeps the drive form only.  A native absolute path is
// left whole.
void drop_text_before_drive(std::string& line) {
  if (line.empty() || line[0] == '/') return;
  for (size_t p = line.size(); p-- > 1;) {
    if (line[p] != ':' || p + 1 >= line.size()) continue;
    if (isalpha((unsigned char)line[p - 1]) && (line[p + 1] == '\\' || line[p + 1] == '/')) {
      line.erase(0, p - 1);
      return;
    }
  }
}

// Reads one whole line without its line feed; false at the end of the file.
// A line longer than any path is read to its end but not kept (*pfTooLong).
bool read_line(FILE* pf, std::string& line, bool* pfTooLong) {
  line.clear();
  *pfTooLong = false;
  bool fAny = false;
  int ch;
  while ((ch = fgetc(pf)) != EOF) {
    fAny = true;
    if (ch == '\n') return true;
    if (line.size() < CCHMAXPATHNAME)
      line.push_back((char)ch);
    else
      *pfTooLong = true;
  }
  return fAny;
}

// The names of a list file into the list.  When the slots are full and
// names of other types are to be dropped anyway, they are dropped at once to
// make room; a list that still has more names than slots is refused.
USHORT read_list_lines(FILE* pf, BOOL fAllFiles, char** ppszFiles) {
  std::string line;
  USHORT cNames = 0;
  bool fTooLong = false;
  while (read_line(pf, line, &fTooLong)) {
    // A line that cannot be a path names no file: it drops out.
    if (fTooLong) continue;
    size_t cr = line.rfind('\r');
    if (cr != std::string::npos) line.erase(cr);
    drop_text_before_drive(line);
    if (cNames == FILELIST_SLOTS && !fAllFiles) cNames = keep_image_names(ppszFiles);
    if (cNames == FILELIST_SLOTS) return LISTFILE_TOO_MANY;
    char* psz = copy_name(line);
    if (!psz) return LISTFILE_NO_MEMORY;
    ppszFiles[cNames++] = psz;
  }
  return LISTFILE_OK;
}

// The names a folder's list takes: those "*.???" matches (no extension, or
// one of up to three characters) and those with a long spelling of an image
// extension ("photo.jpeg", "scan.tiff").
bool folder_takes(PCSZ pszName) {
  PCSZ pszDot = strrchr(pszName, '.');
  if (!pszDot || strlen(pszDot + 1) <= 3) return true;
  CHAR szShort[4];
  return QueryLongExtension(pszName, szShort);
}

BOOL scan_directory(PCSZ pszDirectory, PCSZ pszPattern, ULONG flAttribute, BOOL fFullPaths, char** ppszFiles,
                    PUSHORT pcFiles, bool (*pfnTakes)(PCSZ pszName));

}  // namespace

BOOL CheckFileExtension(PCSZ pszFileName, PCSZ pszExtensions) {
  if (!pszFileName || !pszExtensions) return FALSE;
  std::string ext = name_extension(pszFileName);
  if (ext.empty()) return FALSE;
  // A long spelling ("photo.jpeg") counts as its short form ("JPG") and as
  // itself ("JPEG").
  CHAR szShort[4];
  std::string whole;
  if (QueryLongExtension(pszFileName, szShort)) {
    ext = szShort;
    whole = strrchr(pszFileName, '.') + 1;
  }
  for (PCSZ p = pszExtensions; *p;) {
    size_t cbSkip = strspn(p, EXTENSION_SEPARATORS);
    p += cbSkip;
    size_t cbWord = strcspn(p, EXTENSION_SEPARATORS);
    if (cbWord && (equal_ignoring_case(ext, p, cbWord) || equal_ignoring_case(whole, p, cbWord))) return TRUE;
    p += cbWord;
  }
  return FALSE;
}

BOOL ScanImageFolder(PCSZ pszDirectory, BOOL fFullPaths, char** ppszFiles, PUSHORT pcFiles) {
  return scan_directory(pszDirectory, "*", FILE_NORMAL, fFullPaths, ppszFiles, pcFiles, folder_takes);
}

BOOL ScanDirectory(PCSZ pszDirectory, PCSZ pszPattern, ULONG flAttribute, BOOL fFullPaths, char** ppszFiles,
                   PUSHORT pcFiles) {
  return scan_directory(pszDirectory, pszPattern, flAttribute, fFullPaths, ppszFiles, pcFiles, nullptr);
}

namespace {

BOOL scan_directory(PCSZ pszDirectory, PCSZ pszPattern, ULONG flAttribute, BOOL fFullPaths, char** ppszFiles,
                    PUSHORT pcFiles, bool (*pfnTakes)(PCSZ pszName)) {
  *pcFiles = 0;
  std::string prefix;
  if (pszDirectory) {
    prefix = pszDirectory;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
  }
  std::string spec = prefix + pszPattern;
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 ffb;
  ULONG cFound = 1;
  if (DosFindFirst(spec.c_str(), &hdir, flAttribute, &ffb, sizeof ffb, &cFound, FIL_STANDARD) != NO_ERROR) {
    if (hdir != HDIR_CREATE) DosFindClose(hdir);
    return TRUE;
  }
  USHORT cNames = 0;
  for (;;) {
    if (pfnTakes && !pfnTakes(ffb.achName)) {
      cFound = 1;
      if (DosFindNext(hdir, &ffb, sizeof ffb, &cFound) != NO_ERROR) break;
      continue;
    }
    char* psz = copy_name(fFullPaths ? prefix + ffb.achName : std::string(ffb.achName));
    if (!psz) {
      DosFindClose(hdir);
      return FALSE;
    }
    ppszFiles[cNames++] = psz;
    *pcFiles = cNames;
    if (cNames == FILELIST_SLOTS) {
      DosFindClose(hdir);
      return FALSE;
    }
    cFound = 1;
    if (DosFindNext(hdir, &ffb, sizeof ffb, &cFound) != NO_ERROR) break;
  }
  DosFindClose(hdir);
  return TRUE;
}

}  // namespace

USHORT ReadListFile(PCSZ pszPath, PCSZ pszGroupPattern, BOOL fAllFiles, char** ppszFiles) {
  FILESTATUS3 fs;
  if (DosQueryPathInfo(pszPath, FIL_STANDARD, &fs, sizeof fs) != NO_ERROR) return LISTFILE_NOT_FOUND;
  if (fs.attrFile & FILE_DIRECTORY) {
    USHORT cFiles = 0;
    // A full list is the slide group's limit, not a failure to read.
    if (!ScanImageFolder(pszPath, TRUE, ppszFiles, &cFiles))
      return cFiles == FILELIST_SLOTS ? LISTFILE_TOO_MANY : LISTFILE_DIRECTORY_ERROR;
  } else {
    PCSZ pszGroupExt = strrchr(pszGroupPattern, '.');
    if (pszGroupExt && CheckFileExtension(pszPath, pszGroupExt + 1)) return LISTFILE_GROUP_FILE;
    if (CheckFileExtension(pszPath, SUPPORTED_IMAGE_EXTENSIONS)) {
      ppszFiles[0] = copy_name(pszPath);
      if (!ppszFiles[0]) return LISTFILE_NO_MEMORY;
    } else {
      // Only a regular file is read as a list, opened without waiting: a
      // device or a pipe could deliver lines without end, or none ever.
      FILE* pf = PmvxOpenInputFile(pszPath);
      if (!pf) return LISTFILE_OPEN_ERROR;
      USHORT usResult = read_list_lines(pf, fAllFiles, ppszFiles);
      fclose(pf);
      if (usResult != LISTFILE_OK) return usResult;
    }
  }
  USHORT cNames = fAllFiles ? count_names(ppszFiles) : keep_image_names(ppszFiles);
  return cNames ? LISTFILE_OK : LISTFILE_NO_NAMES;
}

BOOL QueryCurrentPath(PSZ pszPath, ULONG cbPath) {
  if (!pszPath || cbPath == 0) return FALSE;
  pszPath[0] = '\0';
  ULONG ulDisk = 0, ulLogical = 0;
  if (DosQueryCurrentDisk(&ulDisk, &ulLogical) != NO_ERROR) return FALSE;
  if (cbPath < 2) return FALSE;
  ULONG cbDir = cbPath - 1;
  if (DosQueryCurrentDir(ulDisk, reinterpret_cast<PBYTE>(pszPath + 1), &cbDir) != NO_ERROR) {
    pszPath[0] = '\0';
    return FALSE;
  }
  pszPath[0] = '/';
  return TRUE;
}
