// The job properties dialog of a queue: the options CUPS offers for jobs on
// it (media, colour, sides, quality, output bin), each with the values it
// supports, shown by the view; the choices go into the driver data as job
// options.  The "PDF" driver offers its media and colour.
#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "pmvx/view.h"
#include "spl/spl_internal.h"

namespace spl {

namespace {

// The queue is asked about these names in turn, so this is also the order in which the view gets
// them.
const char* const kOptionNames[] = {"media", "print-color-mode", "sides", "print-quality", "output-bin"};

// Cuts s to at most cch - 1 bytes and adds the closing zero, so cch must be at least 1. A cut
// inside a UTF-8 character moves back to that character's start: with cch 3 and the bytes 61 C3
// A9, n starts at 2, s[2] is a continuation byte, n drops to 1 and "a" remains.
void copy_text(char* psz, size_t cch, const std::string& s) {
  size_t n = std::min(s.size(), cch - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  memcpy(psz, s.data(), n);
  psz[n] = 0;
}

// What a person reads for the options and values CUPS leaves untranslated
// (it has no catalogue for them on many systems).
struct Label {
  const char* pszName;
  const char* pszLabel;
};
const Label kOptionLabels[] = {{"media", "Media Size"},           {"print-color-mode", "Color Mode"},
                               {"sides", "2-Sided Printing"},     {"print-quality", "Print Quality"},
                               {"output-bin", "Output Tray"}};
const Label kValueLabels[] = {{"color", "Color"},
                              {"monochrome", "Monochrome"},
                              {"auto", "Automatic"},
                              {"one-sided", "Off"},
                              {"two-sided-long-edge", "Long Edge (Standard)"},
                              {"two-sided-short-edge", "Short Edge (Flip)"},
                              {"3", "Draft"},
                              {"4", "Normal"},
                              {"5", "High"},
                              {"face-down", "Face Down"},
                              {"face-up", "Face Up"}};

// A translation equal to the name itself counts as none and the table is tried next; the bare name
// is the last resort.
std::string option_label(const char* pszName, const char* pszLocalized) {
  if (pszLocalized && strcmp(pszLocalized, pszName) != 0) return pszLocalized;
  for (const Label& l : kOptionLabels)
    if (strcmp(l.pszName, pszName) == 0) return l.pszLabel;
  return pszName;
}

// Media sizes that have no translation go through libcups' own size table, where
// na_letter_8.5x11in has the short name Letter. kValueLabels is matched by value alone, so a new
// entry there applies whatever the option.
std::string value_label(const char* pszOption, const std::string& v, const char* pszLocalized) {
  if (pszLocalized && v != pszLocalized) return pszLocalized;
  if (strcmp(pszOption, "media") == 0)
    if (pwg_media_t* m = pwgMediaForPWG(v.c_str()); m && m->ppd) return m->ppd;
  for (const Label& l : kValueLabels)
    if (v == l.pszName) return l.pszLabel;
  return v;
}

// The value later goes into the job options, the label is for display. Choices beyond
// SPL_MAX_CHOICES are dropped without notice, which keeps the writes inside the fixed arrays.
void add_choice(SPLJOBOPTION* po, const std::string& value, const std::string& label) {
  if (po->cChoices >= SPL_MAX_CHOICES) return;
  copy_text(po->aszChoice[po->cChoices], sizeof po->aszChoice[0], value);
  copy_text(po->aszChoiceLabel[po->cChoices], sizeof po->aszChoiceLabel[0], label.empty() ? value : label);
  ++po->cChoices;
}

// A value that is not among the choices leaves iChosen as it was, so a caller can apply a default
// first and a preference after it.
void choose(SPLJOBOPTION* po, const std::string& value) {
  for (ULONG i = 0; i < po->cChoices; ++i)
    if (value == po->aszChoice[i]) po->iChosen = i;
}

// Enums and integers become decimal text, so a print-quality of 4 gives "4", the form kValueLabels
// knows. Types without a case, such as ranges, give an empty string, which queue_options skips.
std::string value_text(ipp_attribute_t* attr, int i) {
  switch (ippGetValueTag(attr)) {
    case IPP_TAG_ENUM:
    case IPP_TAG_INTEGER: return std::to_string(ippGetInteger(attr, i));
    case IPP_TAG_KEYWORD:
    case IPP_TAG_NAME:
    case IPP_TAG_TEXT:
    case IPP_TAG_URI: {
      const char* p = ippGetString(attr, i, nullptr);
      return p ? p : "";
    }
    default: return "";
  }
}

// The options of a CUPS queue; false when CUPS does not describe it.
bool queue_options(const std::string& queue, const Options& current, std::vector<SPLJOBOPTION>* pv) {
  cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!d) return false;
  cups_dinfo_t* di = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d);
  if (!di) {
    cupsFreeDests(1, d);
    return false;
  }
  for (const char* pszName : kOptionNames) {
    ipp_attribute_t* sup = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, di, pszName);
    if (!sup || ippGetCount(sup) < 1) continue;
    SPLJOBOPTION o{};
    copy_text(o.szName, sizeof o.szName, pszName);
    const char* pszLabel = cupsLocalizeDestOption(CUPS_HTTP_DEFAULT, d, di, pszName);
    copy_text(o.szLabel, sizeof o.szLabel, option_label(pszName, pszLabel));
    for (int i = 0; i < ippGetCount(sup); ++i) {
      std::string v = value_text(sup, i);
      if (v.empty()) continue;
      const char* pszValue = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, d, di, pszName, v.c_str());
      add_choice(&o, v, value_label(pszName, v, pszValue));
    }
    if (o.cChoices == 0) continue;
    // The order matters: the queue's default is chosen first, then the job's current value
    // replaces it if the queue offers that value. With neither, the zeroed iChosen selects the
    // first choice.
    if (ipp_attribute_t* def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, di, pszName)) choose(&o, value_text(def, 0));
    if (const std::string* pv2 = find_option(current, pszName)) choose(&o, *pv2);
    pv->push_back(o);
  }
  // The attributes found above belong to di, so it is freed after the loop; the options in pv hold
  // copies of the texts.
  cupsFreeDestInfo(di);
  cupsFreeDests(1, d);
  return true;
}

// Without a current option the zeroed iChosen stands, so A4 and Color are preselected; putting
// another entry first would change that.
void pdf_options(const Options& current, std::vector<SPLJOBOPTION>* pv) {
  SPLJOBOPTION media{};
  copy_text(media.szName, sizeof media.szName, "media");
  copy_text(media.szLabel, sizeof media.szLabel, "Media Size");
  add_choice(&media, "iso_a4_210x297mm", "A4");
  add_choice(&media, "na_letter_8.5x11in", "US Letter");
  add_choice(&media, "iso_a3_297x420mm", "A3");
  add_choice(&media, "iso_a5_148x210mm", "A5");
  add_choice(&media, "na_legal_8.5x14in", "US Legal");
  SPLJOBOPTION colour{};
  copy_text(colour.szName, sizeof colour.szName, "print-color-mode");
  copy_text(colour.szLabel, sizeof colour.szLabel, "Print Color Mode");
  add_choice(&colour, "color", "Color");
  add_choice(&colour, "monochrome", "Monochrome");
  for (SPLJOBOPTION* po : {&media, &colour})
    if (const std::string* p = find_option(current, po->szName)) choose(po, *p);
  pv->push_back(media);
  pv->push_back(colour);
}

}  // namespace

}  // namespace spl

using namespace spl;

// The options in pdrivBuf preset the dialog and are rewritten after the view returns DEV_OK; with
// another answer the record is left as it was.
LONG DevPostDeviceModes(HAB, PDRIVDATA pdrivBuf, PCSZ pszDriverName, PCSZ pszDeviceName, PCSZ pszName,
                        ULONG flOptions) {
  if (!pdrivBuf) return DRIVDATA_SIZE;
  if (flOptions == DPDM_QUERYJOBPROP) return DEV_OK;
  if (!pszName || !*pszName) return DPDM_ERROR;
  Options current = read_options(pdrivBuf);
  std::vector<SPLJOBOPTION> opts;
  bool fPdf = pszDriverName && strcmp(pszDriverName, SPL_PDF_DRIVER) == 0;
  if (fPdf)
    pdf_options(current, &opts);
  else {
    bool fQueue = false;
    on_cups_thread([&] { fQueue = queue_options(pszName, current, &opts); });
    if (!fQueue) return DPDM_ERROR;
  }
  SPLJOBPROPS props{};
  props.cb = sizeof props;
  copy_text(props.szQueue, sizeof props.szQueue, pszName);
  copy_text(props.szDevice, sizeof props.szDevice, pszDeviceName ? pszDeviceName : "");
  props.cOptions = ULONG(opts.size());
  // The view works on opts itself through this pointer and its choices are read back from iChosen
  // below, so opts must not grow in between.
  props.pOptions = opts.data();
  const PMVXVIEW* v = PmvxQueryView();
  LONG l = v && v->pfnJobProperties ? v->pfnJobProperties(&props) : DEV_ERROR;
  if (l != DEV_OK) return DEV_ERROR;
  // Starting from the current options keeps those the dialog does not show: a copies=2 in the
  // driver data survives a change of media.
  Options chosen = current;
  for (const SPLJOBOPTION& o : opts) {
    // An index out of range counts as no choice; the option keeps its earlier value or stays
    // unset.
    if (o.iChosen >= o.cChoices) continue;
    bool fSet = false;
    for (auto& c : chosen)
      if (c.first == o.szName) {
        c.second = o.aszChoice[o.iChosen];
        fSet = true;
      }
    if (!fSet) chosen.emplace_back(o.szName, o.aszChoice[o.iChosen]);
  }
  return write_options(pdrivBuf, chosen) ? DEV_OK : DPDM_ERROR;
}
