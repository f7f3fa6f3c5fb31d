// The annotator dialog (6400) and its tool options dialog (6100).  The
// annotation itself is read and written by core/annotation.
#include "tools/annotator.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/annotation.h"
#include "core/dialog_helpers.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"

namespace {

// What dialog 6400 keeps while it is open.
typedef struct _ANNOTATORDATA {
  PCSZ pszFile;
  PCSZ pszEAName;
  // The text shown is not the whole value (a text cut or made printable, or
  // more than the field holds): unchanged, it is not written back.
  BOOL fShownPartly;
  CHAR szShown[CCHANNOTATORTEXT + 1];
} ANNOTATORDATA, *PANNOTATORDATA;

PCSZ slot_text(const DLGPARMS* pdp, int iSlot) {
  PCSZ psz = static_cast<PCSZ>(QueryDlgSlot(pdp, iSlot));
  return psz ? psz : "";
}

// Appends as much of the text as fits in cbMax bytes, never half a UTF-8
// character; false when something was left out.
bool append_within(std::string* ps, PCSZ psz, size_t cbMax) {
  size_t cb = strlen(psz);
  if (ps->size() + cb <= cbMax) {
    ps->append(psz, cb);
    return true;
  }
  size_t n = cbMax - ps->size();
  while (n > 0 && ((unsigned char)psz[n] & 0xC0) == 0x80) --n;
  ps->append(psz, n);
  return false;
}

// The annotation as the field shows it: the texts, a line feed between
// them, at most CCHANNOTATORTEXT bytes.
VOID show_annotation(HWND hwnd, PANNOTATORDATA pad) {
  PSZ apsz[ANNOTATION_SLOTS];
  BOOL fWhole = TRUE;
  if (!ReadAnnotationTexts(pad->pszFile, pad->pszEAName, apsz, ANNOTATION_SLOTS, &fWhole)) return;
  std::string s;
  bool fFits = true;
  for (ULONG i = 0; apsz[i]; ++i) {
    if (fFits && i > 0) fFits = append_within(&s, "\n", CCHANNOTATORTEXT);
    if (fFits) fFits = append_within(&s, apsz[i], CCHANNOTATORTEXT);
    free(apsz[i]);
  }
  pad->fShownPartly = !fWhole || !fFits;
  strcpy(pad->szShown, s.c_str());
  WinSetDlgItemText(hwnd, IDM_ANNOTATOR_TEXT, pad->szShown);
}

VOID init_annotator(HWND hwnd, const DLGPARMS* pdp) {
  PANNOTATORDATA pad = static_cast<PANNOTATORDATA>(calloc(1, sizeof(ANNOTATORDATA)));
  WinSetWindowPtr(hwnd, QWL_USER, pad);
  BeginDialogInit(hwnd);
  PCSZ pszFile = slot_text(pdp, ANNOTATOR_SLOT_FILE);
  WinSetDlgItemText(hwnd, IDT_ANNOTATOR_FILE, pszFile);
  USHORT cbMaxEA = 0;
  BOOL fCanStore = pad && QueryMaxEASize(pszFile, &cbMaxEA, nullptr);
  if (pad && !fCanStore)
    ShowMessage(hwnd, WinQueryWindow(hwnd, QW_OWNER), IDS_ANNOTATOR_NO_EA_CAPTION, IDS_ANNOTATOR_NO_EA,
                MB_OK | MB_ERROR);
  if (!fCanStore) {
    WinEnableWindow(WinWindowFromID(hwnd, IDM_ANNOTATOR_TEXT), FALSE);
    WinEnableWindow(WinWindowFromID(hwnd, DID_OK), FALSE);
  } else {
    pad->pszFile = pszFile;
    pad->pszEAName = slot_text(pdp, ANNOTATOR_SLOT_EANAME);
    WinSendDlgItemMsg(hwnd, IDM_ANNOTATOR_TEXT, MLM_SETTEXTLIMIT,
                      MPFROMLONG(cbMaxEA < CCHANNOTATORTEXT ? cbMaxEA : CCHANNOTATORTEXT), MPVOID);
    show_annotation(hwnd, pad);
  }
  EndDialogInit(hwnd, FALSE);
}

// OK: the field's text, one line per piece between line ends, becomes the
// file's annotation.
VOID store_annotation(HWND hwnd, PANNOTATORDATA pad) {
  SetSystemPointer(SPTR_WAIT);
  CHAR szText[CCHANNOTATORTEXT + 1];
  WinQueryDlgItemText(hwnd, IDM_ANNOTATOR_TEXT, sizeof szText, szText);
  if (!pad->fShownPartly || strcmp(szText, pad->szShown) != 0) {
    PSZ* ppszLines = SplitAnnotationLines(szText);
    BOOL fStored = ppszLines && WriteAnnotation(pad->pszFile, pad->pszEAName, ppszLines);
    FreeAnnotationLines(ppszLines);
    if (!fStored)
      ShowMessage(hwnd, hwnd, IDS_ANNOTATOR_FULL_CAPTION, IDS_ANNOTATOR_FULL, MB_OK | MB_ERROR);
  }
  SetSystemPointer(SPTR_ARROW);
}

// A file that cannot keep an annotation has nothing to store; the dialog
// ends all the same.
BOOL take_annotation(HWND hwnd) {
  PANNOTATORDATA pad = static_cast<PANNOTATORDATA>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (pad && pad->pszFile) store_annotation(hwnd, pad);
  return TRUE;
}

VOID init_annotator_options(HWND hwnd, const DLGPARMS* pdp) {
  PSZ pszEAName = static_cast<PSZ>(QueryDlgSlot(pdp, ANNOTATOR_OPTIONS_SLOT_EANAME));
  WinSetWindowPtr(hwnd, QWL_USER, pszEAName);
  BeginDialogInit(hwnd);
  WinSendDlgItemMsg(hwnd, IDE_ANNOTATOR_EANAME, EM_SETTEXTLIMIT, MPFROMSHORT(CCHANNOTATOREANAMEFIELD), MPVOID);
  WinSetDlgItemText(hwnd, IDE_ANNOTATOR_EANAME, pszEAName ? pszEAName : "");
  EndDialogInit(hwnd, FALSE);
}

// OK: the name goes into the option.  A name the option cannot hold whole,
// or none at all, is refused with a message and the dialog stays open.
BOOL take_eaname(HWND hwnd) {
  PSZ pszEAName = static_cast<PSZ>(WinQueryWindowPtr(hwnd, QWL_USER));
  CHAR szName[CCHANNOTATOREANAMEFIELD + 1];
  WinQueryDlgItemText(hwnd, IDE_ANNOTATOR_EANAME, sizeof szName, szName);
  ULONG idText = 0;
  if (!szName[0])
    idText = IDS_ANNOTATOR_EANAME_EMPTY;
  else if (strlen(szName) > CCHMAXANNOTATIONEANAME)
    idText = IDS_ANNOTATOR_EANAME_TOO_LONG;
  if (idText) {
    ShowMessage(hwnd, hwnd, IDS_ANNOTATOR_OPTIONS_CAPTION, idText, MB_OK | MB_WARNING);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDE_ANNOTATOR_EANAME));
    return FALSE;
  }
  if (pszEAName) strcpy(pszEAName, szName);
  return TRUE;
}

}  // namespace

MRESULT EXPENTRY AnnotatorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_annotator(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_annotation);
      return 0;
    case WM_DESTROY:
      free(WinQueryWindowPtr(hwnd, QWL_USER));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY AnnotatorOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_annotator_options(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDB_ANNOTATOR_DEFAULT)
        WinSetDlgItemText(hwnd, IDE_ANNOTATOR_EANAME, DEFAULT_ANNOTATION_EANAME);
      else
        OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_eaname);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG RunAnnotator(HWND hwndOwner, PCSZ pszFile, PCSZ pszEAName) {
  DLGPARMS dp{};
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(ANNOTATOR_SLOT_FILE)] = reinterpret_cast<DLGSLOT>(pszFile);
  dp.aSlot[DLGSLOT_INDEX(ANNOTATOR_SLOT_EANAME)] = reinterpret_cast<DLGSLOT>(pszEAName);
  return WinDlgBox(HWND_DESKTOP, hwndOwner, AnnotatorDlgProc, NULLHANDLE, IDD_ANNOTATOR, &dp);
}

ULONG RunAnnotatorOptions(HWND hwndOwner, PSZ pszEAName) {
  DLGPARMS dp{};
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(ANNOTATOR_OPTIONS_SLOT_EANAME)] = reinterpret_cast<DLGSLOT>(pszEAName);
  return WinDlgBox(HWND_DESKTOP, hwndOwner, AnnotatorOptionsDlgProc, NULLHANDLE, IDD_ANNOTATOR_OPTIONS, &dp);
}
