// The message dialog: one caption line, a message of two lines, one or two
// buttons and an optional countdown that ends the dialog as button 1.  A
// message of more lines makes the dialog taller, down to what the screen
// holds; a message longer still ends in "..." on its last line.
#include "core/message_dialog.h"

#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"
#include "pmvx/gpi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

#define CCH_SHOWMESSAGE 128
#define MB_BUTTON_BITS 0x000F  // the button set of a message box style

void set_button_state(HWND hwndButton, BOOL fOn) {
  WinShowWindow(hwndButton, fOn);
  WinEnableWindow(hwndButton, fOn);
}

#define ELLIPSIS "..."
#define CY_SCREEN_MARGIN 48  // pels the grown dialog leaves free of the screen's height

// Lines of text as the text item draws them: WinDrawText with DT_WORDBREAK,
// one line at a time, in the item's width and the default font.
class LineMeasure {
 public:
  explicit LineMeasure(HAB hab) {
    hdc_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{0, 0};
    hps_ = hdc_ ? GpiCreatePS(hab, hdc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC) : NULLHANDLE;
    FONTMETRICS fm;
    if (hps_ && GpiQueryFontMetrics(hps_, sizeof fm, &fm)) cyLine_ = fm.lMaxBaselineExt;
  }
  ~LineMeasure() {
    if (hps_) GpiDestroyPS(hps_);
    if (hdc_) DevCloseDC(hdc_);
  }
  LineMeasure(const LineMeasure&) = delete;
  LineMeasure& operator=(const LineMeasure&) = delete;

  LONG cyLine() const { return cyLine_; }

  // Bytes of psz (cch of them) that the first line of cx pels takes, with
  // the blanks after its last word; 0 when not one character fits.
  LONG line(PCSZ psz, LONG cch, LONG cx) const {
    RECTL rcl = {0, 0, cx, cyLine_};
    return WinDrawText(hps_, cch, psz, &rcl, 0, 0, DT_QUERYEXTENT | DT_WORDBREAK | DT_LEFT | DT_TOP);
  }

  // The lines the text takes, a line feed starting a new one.  When it
  // takes more than cMax, the text is cut after line cMax, whose end makes
  // room for ELLIPSIS, and cMax is returned.
  LONG lines(std::string* ptext, LONG cx, LONG cMax) const {
    if (!hps_ || cyLine_ <= 0 || cx <= 0 || cMax <= 0) return 1;
    const std::string& t = *ptext;
    LONG c = 0;
    size_t from = 0, last = 0;  // the start of the next line and of the last one
    for (;;) {
      size_t end = t.find('\n', from);
      if (end == std::string::npos) end = t.size();
      if (c == cMax) {
        cut(ptext, last, cx);
        return c;
      }
      last = from;
      ++c;
      LONG n = from < end ? line(t.data() + from, LONG(end - from), cx) : 0;
      // Not one character fits the width: the rest of the paragraph shows clipped.
      from = n > 0 ? from + size_t(n) : end;
      if (from >= end) {
        if (end >= t.size()) return c;
        from = end + 1;
      }
    }
  }

 private:
  // Ends the text with its line that starts at 'start', shortened so that
  // ELLIPSIS follows it on the same line.
  void cut(std::string* ptext, size_t start, LONG cx) const {
    std::string rest = ptext->substr(start);
    size_t n = rest.find('\n');
    if (n != std::string::npos) rest.resize(n);
    LONG fit = rest.empty() ? 0 : line(rest.data(), LONG(rest.size()), cx);
    rest.resize(size_t(std::max<LONG>(fit, 0)));
    for (;;) {
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      std::string shown = rest + ELLIPSIS;
      if (rest.empty() || line(shown.data(), LONG(shown.size()), cx) == LONG(shown.size())) break;
      // One character less (a UTF-8 sequence at a time).
      while (!rest.empty() && (static_cast<unsigned char>(rest.back()) & 0xC0) == 0x80) rest.pop_back();
      if (!rest.empty()) rest.pop_back();
    }
    ptext->resize(start);
    *ptext += rest + ELLIPSIS;
  }

  HDC hdc_ = NULLHANDLE;
  HPS hps_ = NULLHANDLE;
  LONG cyLine_ = 0;
};

// Makes the dialog as tall as the message's lines need (never less than the
// template's two lines, never more than the screen holds): the text item and
// the caption above it grow and move up, the buttons stay at the bottom.
// A message longer than the screen holds is cut at its end (*ptext).
void fit_message(HWND hwnd, std::string* ptext) {
  HWND hwndText = WinWindowFromID(hwnd, IDT_MSG_TEXT);
  SWP swpDlg, swpText;
  if (!hwndText || !WinQueryWindowPos(hwnd, &swpDlg) || !WinQueryWindowPos(hwndText, &swpText)) return;
  LineMeasure measure(WinQueryAnchorBlock(hwnd));
  LONG cyLine = measure.cyLine();
  if (cyLine <= 0) return;
  LONG cyRoom = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - CY_SCREEN_MARGIN - (swpDlg.cy - swpText.cy);
  LONG cMax = std::max<LONG>(swpText.cy / cyLine, cyRoom / cyLine);
  LONG c = measure.lines(ptext, swpText.cx, cMax);
  LONG cyGrow = c * cyLine - swpText.cy;
  if (cyGrow <= 0) return;
  // The caption above the text moves up; the dialog grows below it.
  WinSetWindowPos(hwndText, NULLHANDLE, swpText.x, swpText.y, swpText.cx, swpText.cy + cyGrow, SWP_SIZE);
  HWND hwndCaption = WinWindowFromID(hwnd, IDT_MSG_CAPTION);
  SWP swp;
  if (hwndCaption && WinQueryWindowPos(hwndCaption, &swp))
    WinSetWindowPos(hwndCaption, NULLHANDLE, swp.x, swp.y + cyGrow, 0, 0, SWP_MOVE);
  WinSetWindowPos(hwnd, NULLHANDLE, swpDlg.x, swpDlg.y - cyGrow, swpDlg.cx, swpDlg.cy + cyGrow, SWP_MOVE | SWP_SIZE);
}

void init_message_dialog(HWND hwnd, const DLGPARMS* pdp) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  ULONG flFlags = pdp ? (ULONG)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_FLAGS)] : 0;
  PCSZ pszCaption = pdp ? (PCSZ)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_CAPTION)] : nullptr;
  PCSZ pszText = pdp ? (PCSZ)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_TEXT)] : nullptr;

  DisableCloseItem(hwnd);
  WinSetDlgItemText(hwnd, IDT_MSG_CAPTION, pszCaption ? pszCaption : "");
  std::string text = pszText ? pszText : "";
  fit_message(hwnd, &text);
  WinSetDlgItemText(hwnd, IDT_MSG_TEXT, text.c_str());

  if (flFlags & MSGF_BEEP_WARNING)
    WinAlarm(HWND_DESKTOP, WA_WARNING);
  else if (flFlags & MSGF_BEEP_ERROR)
    WinAlarm(HWND_DESKTOP, WA_ERROR);

  ULONG flButtons = flFlags & MSGF_BUTTONS_MASK;
  if (flButtons == MSGF_YES_NO) {
    CHAR sz[32];
    WinLoadString(hab, NULLHANDLE, IDS_BUTTON_YES, sizeof sz, sz);
    WinSetDlgItemText(hwnd, IDB_MSG_BUTTON1, sz);
    WinLoadString(hab, NULLHANDLE, IDS_BUTTON_NO, sizeof sz, sz);
    WinSetDlgItemText(hwnd, IDB_MSG_BUTTON2, sz);
  }
  set_button_state(WinWindowFromID(hwnd, IDB_MSG_BUTTON1), TRUE);
  set_button_state(WinWindowFromID(hwnd, IDB_MSG_BUTTON2),
                   flButtons == MSGF_OK_STOP || flButtons == MSGF_YES_NO);
  if (flFlags & MSGF_DEFBUTTON2) {
    WinSetWindowBits(WinWindowFromID(hwnd, IDB_MSG_BUTTON1), QWL_STYLE, 0, BS_DEFAULT);
    WinSetWindowBits(WinWindowFromID(hwnd, IDB_MSG_BUTTON2), QWL_STYLE, BS_DEFAULT, BS_DEFAULT);
  }

  ULONG cSeconds = (flFlags & MSGF_COUNTDOWN10) ? 10 : (flFlags & MSGF_COUNTDOWN30) ? 30 : 0;
  if (cSeconds) {
    WinSetDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, (USHORT)cSeconds, TRUE);
    WinStartTimer(hab, hwnd, ID_MSG_COUNTDOWN_TIMER, 1000);
  } else {
    WinSetDlgItemText(hwnd, IDT_MSG_COUNTDOWN, " ");
  }
  CenterWindow(hwnd);
}

void count_down(HWND hwnd) {
  SHORT sLeft = 0;
  WinQueryDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, &sLeft, TRUE);
  sLeft = (SHORT)(sLeft - 1);
  if (sLeft <= 0) {
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
    WinDismissDlg(hwnd, MSGDLG_BUTTON1);
  } else {
    WinSetDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, (USHORT)sLeft, TRUE);
  }
}

}  // namespace

void SetMessageDlgParms(PDLGPARMS pdp, ULONG flFlags, PCSZ pszCaption, PCSZ pszText) {
  memset(pdp, 0, sizeof *pdp);
  pdp->cb = sizeof *pdp;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_FLAGS)] = flFlags;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_CAPTION)] = (DLGSLOT)pszCaption;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_TEXT)] = (DLGSLOT)pszText;
}

USHORT ShowMessage(HWND hwnd, HWND hwndOwner, ULONG idCaption, ULONG idText, ULONG flStyle) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  CHAR szCaption[CCH_SHOWMESSAGE] = "";
  CHAR szText[CCH_SHOWMESSAGE] = "";
  WinLoadString(hab, NULLHANDLE, idCaption, sizeof szCaption, szCaption);
  WinLoadString(hab, NULLHANDLE, idText, sizeof szText, szText);

  BOOL fYesNo = (flStyle & MB_BUTTON_BITS) == MB_YESNO;
  ULONG flFlags = fYesNo ? MSGF_YES_NO : MSGF_OK;
  if (flStyle & MB_DEFBUTTON2) flFlags |= MSGF_DEFBUTTON2;
  if (flStyle & MB_WARNING)
    flFlags |= MSGF_BEEP_WARNING;
  else if (flStyle & MB_ERROR)
    flFlags |= MSGF_BEEP_ERROR;

  DLGPARMS dp;
  SetMessageDlgParms(&dp, flFlags, szCaption, szText);
  ULONG ulResult = WinDlgBox(HWND_DESKTOP, hwndOwner, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
  // A one-button box has but one answer, whatever ended it.
  if (!fYesNo) return MBID_YES;
  return (ulResult != MSGDLG_BUTTON2 && ulResult != DID_ERROR) ? MBID_YES : MBID_NO;
}

MRESULT EXPENTRY MessageDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_message_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_MSG_COUNTDOWN_TIMER) break;
      count_down(hwnd);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDB_MSG_BUTTON1:
          WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
          WinDismissDlg(hwnd, MSGDLG_BUTTON1);
          return 0;
        case IDB_MSG_BUTTON2:
          WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
          WinDismissDlg(hwnd, MSGDLG_BUTTON2);
          return 0;
      }
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

BOOL ConfirmOverwrite(HWND hwnd, PCSZ pszFullName) {
  FILESTATUS3 fs;
  APIRET rc = DosQueryPathInfo(pszFullName ? pszFullName : "", FIL_STANDARD, &fs, sizeof fs);
  // Only a file that is there is asked about; a name that cannot be looked
  // at (too long, a loop of links) goes to the writer, which says why.
  if (rc != NO_ERROR) return TRUE;
  return ShowMessage(hwnd, hwnd, IDS_OVERWRITE_CAPTION, IDS_OVERWRITE_TEXT, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) ==
         MBID_YES;
}

BOOL ConfirmSaveName(HWND hwnd, PSZ pszFullName, ULONG cchFullName, PCSZ pszPattern) {
  if (!pszFullName || cchFullName == 0) return FALSE;
  PCSZ pszBase = strrchr(pszFullName, '/');
  pszBase = pszBase ? pszBase + 1 : pszFullName;
  // A leading dot makes a hidden name, not an extension.
  BOOL fExtension = pszBase[0] && strchr(pszBase + 1, '.') != nullptr;
  PCSZ pszExt = pszPattern ? strchr(pszPattern, '.') : nullptr;
  if (pszBase[0] && !fExtension && pszExt && pszExt[1]) {
    size_t cch = strlen(pszFullName), cchExt = strlen(pszExt);
    if (cch + cchExt >= cchFullName) return FALSE;
    memcpy(pszFullName + cch, pszExt, cchExt + 1);
  }
  return ConfirmOverwrite(hwnd, pszFullName);
}
