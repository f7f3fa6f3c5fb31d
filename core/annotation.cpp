// Reading and writing the annotation attribute of an image file, and the
// file system's attribute limits.  Used by the annotator dialog and by the
// slide label.
#include "core/annotation.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#define CB_FEA2LIST_FIXED (offsetof(FEA2LIST, list) + offsetof(FEA2, szName) + 1)  // 13
#define CB_GEA2LIST_FIXED (offsetof(GEA2LIST, list) + offsetof(GEA2, szName) + 1)  // 10

bool same_name(PCSZ a, PCSZ b) {
  for (;; ++a, ++b) {
    unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
    if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Looks through the file's attributes, one per call, for the name in any
// case: the name as the file system gives it and its value's length.
bool find_attribute(PCSZ pszPath, PCSZ pszEAName, std::string* psName, ULONG* pcbValue) {
  // Room for the longest name a file system may give, so that a long name
  // before ours does not end the search.
  PDENA2 pdena = static_cast<PDENA2>(malloc(CB_DENA2_MAX));
  if (!pdena) return false;
  bool fFound = false;
  for (ULONG ulOrd = 1;; ++ulOrd) {
    ULONG c = 1;
    if (DosEnumAttribute(ENUMEA_REFTYPE_PATH, const_cast<char*>(pszPath), ulOrd, pdena, CB_DENA2_MAX, &c,
                         ENUMEA_LEVEL_NO_VALUE) != NO_ERROR ||
        c == 0)
      break;
    if (same_name(pdena->szName, pszEAName)) {
      psName->assign(pdena->szName, pdena->cbName);
      *pcbValue = pdena->cbValue;
      fFound = true;
      break;
    }
  }
  free(pdena);
  return fFound;
}

// The value of the attribute named exactly so, read with one query.
bool query_value(PCSZ pszPath, const std::string& sName, ULONG cbValue, std::vector<BYTE>* pvalue) {
  ULONG cbName = (ULONG)sName.size();
  ULONG cbGea = CB_GEA2LIST_FIXED + cbName, cbFea = CB_FEA2LIST_FIXED + cbName + cbValue;
  PGEA2LIST pgea = static_cast<PGEA2LIST>(calloc(1, cbGea));
  PFEA2LIST pfea = static_cast<PFEA2LIST>(calloc(1, cbFea));
  bool fOk = false;
  if (pgea && pfea) {
    pgea->cbList = cbGea;
    pgea->list[0].oNextEntryOffset = 0;
    pgea->list[0].cbName = (BYTE)cbName;
    memcpy(pgea->list[0].szName, sName.c_str(), cbName + 1);
    pfea->cbList = cbFea;
    EAOP2 eaop2 = {pgea, pfea, 0};
    if (DosQueryPathInfo(pszPath, FIL_QUERYEASFROMLIST, &eaop2, sizeof eaop2) == NO_ERROR) {
      const FEA2* p = &pfea->list[0];
      const BYTE* pb = reinterpret_cast<const BYTE*>(p->szName) + p->cbName + 1;
      pvalue->assign(pb, pb + p->cbValue);
      fOk = true;
    }
  }
  free(pgea);
  free(pfea);
  return fOk;
}

// The pieces of a value, read within its bounds: a count or a length that
// runs past the end takes what is there.
struct ValueReader {
  const std::vector<BYTE>& v;
  size_t pos = 0;
  bool fShort = false;  // something ran past the end
  USHORT word() {
    if (v.size() - pos < 2) {
      fShort = true;
      pos = v.size();
      return 0;
    }
    USHORT us = (USHORT)(v[pos] | (v[pos + 1] << 8));
    pos += 2;
    return us;
  }
  std::string bytes(size_t cb) {
    if (cb > v.size() - pos) {
      fShort = true;
      cb = v.size() - pos;
    }
    std::string s(reinterpret_cast<const char*>(v.data()) + pos, cb);
    pos += cb;
    return s;
  }
  bool at_end() const { return pos >= v.size(); }
};

bool single_text_type(USHORT usType) {
  switch (usType) {
    case EAT_ASCII:
    case EAT_BINARY:
    case EAT_BITMAP:
    case EAT_METAFILE:
    case EAT_ICON:
    case EAT_EA:
      return true;
    default:
      return false;
  }
}

// The texts of a value by its type word; *pfShort when its counts or
// lengths promised more than it holds.
std::vector<std::string> value_texts(const std::vector<BYTE>& value, bool* pfShort) {
  std::vector<std::string> texts;
  ValueReader r{value};
  USHORT usType = r.word();
  if (single_text_type(usType)) {
    USHORT cb = r.word();
    texts.push_back(r.bytes(cb));
  } else if (usType == EAT_MVMT || usType == EAT_MVST) {
    r.word();  // code page
    USHORT c = r.word();
    if (usType == EAT_MVST) r.word();  // the type all entries share
    for (USHORT i = 0; i < c && !r.at_end(); ++i) {
      if (usType == EAT_MVMT) r.word();
      USHORT cb = r.word();
      texts.push_back(r.bytes(cb));
    }
    if (texts.size() < c) r.fShort = true;
  } else {
    texts.push_back(value.size() > 2 ? std::string(value.begin() + 2, value.end()) : std::string());
  }
  *pfShort = r.fShort;
  return texts;
}

// The text of the mirror attribute: its lines, empty ones left out.
std::vector<std::string> mirror_texts(const std::vector<BYTE>& value) {
  std::vector<std::string> texts;
  std::string s(value.begin(), value.end());
  PSZ* ppsz = SplitAnnotationLines(s.c_str());
  if (ppsz)
    for (PSZ* pp = ppsz; *pp; ++pp) texts.emplace_back(*pp);
  FreeAnnotationLines(ppsz);
  return texts;
}

// Fills the slots with printable copies of the texts.
bool store_texts(const std::vector<std::string>& texts, PSZ* ppszTexts, ULONG cSlots, bool* pfWhole) {
  ULONG n = 0;
  for (const std::string& t : texts) {
    if (n + 1 >= cSlots) {
      *pfWhole = false;
      break;
    }
    ULONG cb = (ULONG)std::min<size_t>(t.size(), CBANNOTATIONTEXT - 1) + 1;
    PSZ psz = static_cast<PSZ>(malloc(cb));
    if (!psz) {
      // Out of memory: as if the attribute were not there.
      for (ULONG i = 0; i < n; ++i) free(ppszTexts[i]);
      ppszTexts[0] = nullptr;
      return false;
    }
    if (!CopyPrintable((ULONG)t.size(), t.data(), cb, psz)) *pfWhole = false;
    ppszTexts[n++] = psz;
    ppszTexts[n] = nullptr;
  }
  return true;
}

// The value of one text as written: the EAT_MVMT header and one EAT_ASCII
// entry per line; false when it would not fit a 16-bit length.
bool build_value(PSZ* ppszLines, std::vector<BYTE>* pvalue) {
  auto put = [pvalue](ULONG us) {
    pvalue->push_back((BYTE)(us & 0xff));
    pvalue->push_back((BYTE)(us >> 8));
  };
  ULONG c = 0, cb = 6;
  for (PSZ* pp = ppszLines; *pp; ++pp) {
    ++c;
    cb += 4 + (ULONG)strlen(*pp);
  }
  if (cb > 0xFFFF) return false;
  put(EAT_MVMT);
  put(0);
  put(c);
  for (PSZ* pp = ppszLines; *pp; ++pp) {
    ULONG cbLine = (ULONG)strlen(*pp);
    put(EAT_ASCII);
    put(cbLine);
    pvalue->insert(pvalue->end(), *pp, *pp + cbLine);
  }
  return true;
}

// One FEA2 entry appended to an FEA2LIST under construction, on a 4-byte
// boundary after the previous one.
void append_fea2(std::vector<BYTE>* plist, size_t* poffLast, PCSZ pszName, const std::vector<BYTE>& value) {
  std::vector<BYTE>& l = *plist;
  if (*poffLast) {
    while (l.size() % 4) l.push_back(0);
    ULONG off = (ULONG)(l.size() - *poffLast);
    memcpy(&l[*poffLast + offsetof(FEA2, oNextEntryOffset)], &off, sizeof off);
  }
  *poffLast = l.size();
  size_t cbName = strlen(pszName);
  l.resize(l.size() + offsetof(FEA2, szName));
  FEA2 head{};
  head.cbName = (BYTE)cbName;
  head.cbValue = (USHORT)value.size();
  memcpy(&l[*poffLast], &head, offsetof(FEA2, szName));
  l.insert(l.end(), pszName, pszName + cbName + 1);
  l.insert(l.end(), value.begin(), value.end());
}

}  // namespace

BOOL CopyPrintable(ULONG cchSrc, PCSZ pszSrc, ULONG cbDest, PSZ pszDest) {
  if (cbDest == 0) return cchSrc == 0;
  ULONG cch = std::min(cchSrc, cbDest - 1);
  if (cch < cchSrc) {
    // Leave out a UTF-8 character that the cut would split.
    ULONG k = cch;
    while (k > 0 && cch - k < 3 && ((unsigned char)pszSrc[k] & 0xC0) == 0x80) --k;
    unsigned char lead = (unsigned char)pszSrc[k];
    ULONG cbChar = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (k < cch && lead >= 0xC0 && lead < 0xF8 && k + cbChar > cch) cch = k;
  }
  BOOL fWhole = cch == cchSrc;
  for (ULONG i = 0; i < cch; ++i) {
    unsigned char ch = (unsigned char)pszSrc[i];
    if (ch < 32 || ch == 127) {
      pszDest[i] = '.';
      fWhole = FALSE;
    } else {
      pszDest[i] = (CHAR)ch;
    }
  }
  pszDest[cch] = '\0';
  return fWhole;
}

BOOL ReadAnnotationTexts(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszTexts, ULONG cSlots, PBOOL pfWhole) {
  if (cSlots) ppszTexts[0] = nullptr;
  if (pfWhole) *pfWhole = TRUE;
  if (!cSlots) return FALSE;
  std::string sName;
  ULONG cbValue = 0;
  std::vector<BYTE> value;
  std::vector<std::string> texts;
  bool fShort = false;
  if (find_attribute(pszPath, pszEAName, &sName, &cbValue)) {
    if (!query_value(pszPath, sName, cbValue, &value)) return FALSE;
    texts = value_texts(value, &fShort);
  } else if (!same_name(pszEAName, ANNOTATION_MIRROR_EANAME) &&
             find_attribute(pszPath, ANNOTATION_MIRROR_EANAME, &sName, &cbValue)) {
    if (!query_value(pszPath, sName, cbValue, &value)) return FALSE;
    texts = mirror_texts(value);
  } else {
    return FALSE;
  }
  bool fWhole = !fShort;
  if (!store_texts(texts, ppszTexts, cSlots, &fWhole)) return FALSE;
  if (pfWhole) *pfWhole = fWhole;
  return TRUE;
}

BOOL ReadAnnotation(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszTexts, ULONG cSlots) {
  return ReadAnnotationTexts(pszPath, pszEAName, ppszTexts, cSlots, nullptr);
}

BOOL WriteAnnotation(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszLines) {
  std::vector<BYTE> value, mirror;
  if (!build_value(ppszLines, &value)) return FALSE;
  for (PSZ* pp = ppszLines; *pp; ++pp) {
    if (pp != ppszLines) mirror.push_back('\n');
    mirror.insert(mirror.end(), *pp, *pp + strlen(*pp));
  }
  // Both attributes are set by one call, so that the file keeps both old
  // values when either new one does not fit.  An empty text leaves no
  // comment for file managers (an empty value removes the attribute).
  std::vector<BYTE> list(offsetof(FEA2LIST, list));
  size_t offLast = 0;
  append_fea2(&list, &offLast, pszEAName, value);
  if (!same_name(pszEAName, ANNOTATION_MIRROR_EANAME) && mirror.size() <= 0xFFFF)
    append_fea2(&list, &offLast, ANNOTATION_MIRROR_EANAME, mirror);
  ULONG cbList = (ULONG)list.size();
  memcpy(list.data(), &cbList, sizeof cbList);
  EAOP2 eaop2 = {nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
  return DosSetPathInfo(pszPath, FIL_QUERYEASIZE, &eaop2, sizeof eaop2, DSPI_WRTTHRU) == NO_ERROR;
}

BOOL QueryMaxEASize(PCSZ pszPath, PUSHORT pcbMaxEA, PULONG pcbMaxEAList) {
  EASIZEBUF eas{};
  ULONG cbData = sizeof eas;
  // The question is about the file system: a file that is gone is asked
  // about through its nearest folder, so that storing its annotation later
  // reports the missing file instead of a file system without attributes.
  std::string sRoute = pszPath;
  APIRET rc;
  for (;;) {
    rc = DosFSCtl(&eas, sizeof eas, &cbData, nullptr, 0, nullptr, FSCTL_MAX_EASIZE, sRoute.c_str(), 0, FSCTL_PATHNAME);
    size_t slash = sRoute.find_last_of('/');
    if ((rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND) || slash == std::string::npos || sRoute == "/")
      break;
    sRoute.resize(slash ? slash : 1);
  }
  if (rc != NO_ERROR) eas = EASIZEBUF{};
  if (pcbMaxEA) *pcbMaxEA = eas.cbMaxEASize;
  if (pcbMaxEAList) *pcbMaxEAList = eas.cbMaxEAListSize;
  return rc == NO_ERROR && eas.cbMaxEASize != 0;
}

PSZ* SplitAnnotationLines(PCSZ pszText) {
  std::vector<std::string> lines;
  for (PCSZ p = pszText; *p;) {
    size_t n = strcspn(p, "\r\n");
    if (n) lines.emplace_back(p, n);
    p += n;
    p += strspn(p, "\r\n");
  }
  PSZ* ppsz = static_cast<PSZ*>(calloc(lines.size() + 1, sizeof(PSZ)));
  if (!ppsz) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    ppsz[i] = strdup(lines[i].c_str());
    if (!ppsz[i]) {
      FreeAnnotationLines(ppsz);
      return nullptr;
    }
  }
  return ppsz;
}

VOID FreeAnnotationLines(PSZ* ppsz) {
  if (!ppsz) return;
  for (PSZ* pp = ppsz; *pp; ++pp) free(*pp);
  free(ppsz);
}
