// The headless job properties dialog: answered from the queue of answers a
// test or pmvx-batch gave (PmvxAutoAnswerJobProperties), recorded with the
// options it offered.
#include <cstring>
#include <string>

#include "headless_state.h"

namespace pmvx::headless {

// Answers a printer queue's job properties request by matching queued choices against the options
// it offers. The choices are split into names and values when they are queued, but compared only
// here, so a name or value that is not offered changes nothing. Without an answer, or with one
// that is not OK, the options keep their chosen indices and DEV_ERROR is returned.
LONG on_job_properties(PSPLJOBPROPS pprops) {
  State& s = state();
  JobPropsAnswer a;
  bool have = false;
  {
    std::lock_guard<std::mutex> lock(s.m);
    if (!s.job_answers.empty()) {
      a = s.job_answers.front();
      s.job_answers.pop_front();
      have = true;
    }
  }
  // Gathers the offer as text such as Duplex=Off,On;Tray=1; for the event.
  std::string offered;
  for (ULONG i = 0; i < pprops->cOptions; ++i) {
    const SPLJOBOPTION& o = pprops->pOptions[i];
    offered += std::string(o.szName) + "=";
    for (ULONG k = 0; k < o.cChoices; ++k) offered += (k ? "," : "") + std::string(o.aszChoice[k]);
    offered += ";";
  }
  bool ok = have && a.ok;
  if (ok)
    for (const auto& c : a.choices)
      for (ULONG i = 0; i < pprops->cOptions; ++i) {
        SPLJOBOPTION& o = pprops->pOptions[i];
        if (c.first != o.szName) continue;
        for (ULONG k = 0; k < o.cChoices; ++k)
          if (c.second == o.aszChoice[k]) o.iChosen = k;
      }
  record(PMVX_EV_JOB_PROPERTIES, NULLHANDLE, 0, ok ? 1 : 0, pprops->szQueue, offered.c_str());
  return ok ? DEV_OK : DEV_ERROR;
}

}  // namespace pmvx::headless

void PmvxAutoAnswerJobProperties(PCSZ pszChoices, BOOL fOK) {
  pmvx::headless::JobPropsAnswer a;
  a.ok = fOK != FALSE;
  std::string all = pszChoices ? pszChoices : "";
  size_t start = 0;
  // Takes one choice a line. Only the first equals sign splits it, so A=b=c gives the value b=c; a
  // line without one is dropped.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    size_t eq = line.find('=');
    if (eq != std::string::npos) a.choices.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    start = end + 1;
  }
  pmvx::headless::State& s = pmvx::headless::state();
  std::lock_guard<std::mutex> lock(s.m);
  s.job_answers.push_back(std::move(a));
}
