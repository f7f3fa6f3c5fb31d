// The choice dialogs (4900, 5000, 5600), the slide group options (4800), the
// slide group information (4500) and the Options commands that run them.
// The slide options dialog (5500) is in optdialogs_slide.cpp.
#include "app/optdialogs.h"

#include <cstdio>

#include "app/mainwindow.h"
#include "app/options.h"
#include "core/dialog_helpers.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"

namespace {

// RunOptionDialog makes the label font in hpsSave under this id, and the slide options dialog
// queries hpsSave under its own constant of the same value, so the two must stay equal.
#define LABEL_FONT_ID 1

// --- the choice dialogs ---------------------------------------------------------------

// What a choice dialog sets: its value and, where it has a check box, a BOOL.
struct ChoiceSlots {
  // Points at the caller's option itself, so a write through it on OK is the whole of the saving.
  // The option's value is a radio button id.
  PUSHORT pusValue;
  // Set only when the dialog's definition names a check box; a non-null pointer therefore also
  // proves that the definition exists, which init_choice_dialog relies on.
  PBOOL pfCheck;
};

ChoiceSlots* choice_slots(HWND hwnd) { return static_cast<ChoiceSlots*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// One procedure serves several dialogs; the dialog window's own id selects the definition with its
// buttons.
const CHOICEDLGDEF* choice_def(HWND hwnd) { return QueryChoiceDialog(WinQueryWindowUShort(hwnd, QWS_ID)); }

// Keeps the slot pointers in QWL_USER for store_choice and checks the button whose id is the
// stored value. A missing slot leaves its control as the template has it.
VOID init_choice_dialog(HWND hwnd, const DLGPARMS* pdp) {
  BeginDialogInit(hwnd);
  const CHOICEDLGDEF* def = choice_def(hwnd);
  auto* ps = new ChoiceSlots{};
  ps->pusValue = static_cast<PUSHORT>(QueryDlgSlot(pdp, CHOICEDLG_SLOT_VALUE));
  if (def && def->idCheck) ps->pfCheck = static_cast<PBOOL>(QueryDlgSlot(pdp, CHOICEDLG_SLOT_CHECK));
  WinSetWindowPtr(hwnd, QWL_USER, ps);
  if (ps->pusValue) SetCheckBox(hwnd, *ps->pusValue, TRUE);
  if (ps->pfCheck) SetCheckBox(hwnd, def->idCheck, *ps->pfCheck);
  EndDialogInit(hwnd, TRUE);
}

// OK: the value becomes the id of the checked radio button, in ascending id
// order; with none checked it stays.
VOID store_choice(HWND hwnd) {
  ChoiceSlots* ps = choice_slots(hwnd);
  const CHOICEDLGDEF* def = choice_def(hwnd);
  if (!ps || !def) return;
  // Comes before the test of the value pointer, so the check box is kept even when no value slot
  // was given.
  if (ps->pfCheck) *ps->pfCheck = QueryCheckBox(hwnd, def->idCheck);
  PUSHORT pus = ps->pusValue;
  if (!pus) return;
  // The loop does not stop at a match: were two buttons checked, the later one in the table would
  // win.
  for (ULONG i = 0; i < def->cChoices; i++)
    if (QueryCheckBox(hwnd, def->pChoices[i].id)) *pus = def->pChoices[i].id;
}

// The OK action given to OkCancelCommand. It returns TRUE even when store_choice found nothing to
// write.
BOOL take_choice(HWND hwnd) {
  SetSystemPointer(SPTR_WAIT);
  store_choice(hwnd);
  SetSystemPointer(SPTR_ARROW);
  return TRUE;
}

// --- dialog 4800 -----------------------------------------------------------------------

struct GroupDlgSlots {
  // Like the other three, this points into the caller's options. Both filling and storing skip a
  // null pointer.
  PUSHORT pusWidth;
  PUSHORT pusSort;
  PBOOL pfAscending;
  PBOOL pfCase;
};

// The sort values that have a button. The unsorted value is not among them, so OK with none
// checked leaves it in place.
const USHORT ausSortIds[] = {IDR_SORT_PATH_NAME, IDR_SORT_NAME, IDR_SORT_EXTENSION};

// The arm's position counted in increments from 0, not in pels, so that it can be multiplied by
// the width step.
LONG slider_position(HWND hwnd) {
  return LONGFROMMR(WinSendDlgItemMsg(hwnd, IDL_GROUP_WIDTH, SLM_QUERYSLIDERINFO,
                                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPVOID));
}

VOID show_width(HWND hwnd, LONG lPosition) {
  WinSetDlgItemShort(hwnd, IDT_GROUP_WIDTH, (USHORT)(GROUP_WIDTH_MIN + GROUP_WIDTH_STEP * lPosition), FALSE);
}

// The order of the tick messages matters: all ticks get the minor size first, then the major ones
// are enlarged and labelled. Reversed, the first message would shrink the major ticks again.
VOID init_width_slider(HWND hwnd, USHORT usWidth) {
  WinSendDlgItemMsg(hwnd, IDL_GROUP_WIDTH, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, GROUP_WIDTH_MINOR_TICK_SIZE),
                    MPVOID);
  for (USHORT us = 0; us < GROUP_WIDTH_POSITIONS; us += GROUP_WIDTH_MAJOR_TICK) {
    CHAR sz[8];
    snprintf(sz, sizeof sz, "%d", GROUP_WIDTH_MIN + GROUP_WIDTH_STEP * us);
    WinSendDlgItemMsg(hwnd, IDL_GROUP_WIDTH, SLM_SETTICKSIZE, MPFROM2SHORT(us, GROUP_WIDTH_MAJOR_TICK_SIZE), MPVOID);
    WinSendDlgItemMsg(hwnd, IDL_GROUP_WIDTH, SLM_SETSCALETEXT, MPFROMSHORT(us), MPFROMP(sz));
  }
  // A width below the range (a hand-edited option) starts the arm at 640,
  // one above it at 2080.
  LONG lPos = ((LONG)usWidth - GROUP_WIDTH_MIN) / GROUP_WIDTH_STEP;
  // The division drops any remainder, so a width between two steps takes the lower one. A width of
  // 600 is 40 under the minimum and ends at position 0 whatever the step.
  if (lPos < 0) lPos = 0;
  if (lPos > GROUP_WIDTH_POSITIONS - 1) lPos = GROUP_WIDTH_POSITIONS - 1;
  WinSendDlgItemMsg(hwnd, IDL_GROUP_WIDTH, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                    MPFROMLONG(lPos));
  // The text shows the width the arm stands for, which is what OK keeps.
  show_width(hwnd, slider_position(hwnd));
}

VOID init_group_dialog(HWND hwnd, const DLGPARMS* pdp) {
  BeginDialogInit(hwnd);
  auto* ps = new GroupDlgSlots{};
  ps->pusWidth = static_cast<PUSHORT>(QueryDlgSlot(pdp, GROUPDLG_SLOT_WIDTH));
  ps->pusSort = static_cast<PUSHORT>(QueryDlgSlot(pdp, GROUPDLG_SLOT_SORT));
  ps->pfAscending = static_cast<PBOOL>(QueryDlgSlot(pdp, GROUPDLG_SLOT_ASCENDING));
  ps->pfCase = static_cast<PBOOL>(QueryDlgSlot(pdp, GROUPDLG_SLOT_CASE));
  WinSetWindowPtr(hwnd, QWL_USER, ps);
  if (ps->pusWidth) init_width_slider(hwnd, *ps->pusWidth);
  if (ps->pfAscending) SetCheckBox(hwnd, IDC_SORT_ASCENDING, *ps->pfAscending);
  if (ps->pfCase) SetCheckBox(hwnd, IDC_SORT_CASE, *ps->pfCase);
  // No sorting (10) has no button: none is checked.
  if (ps->pusSort) SetCheckBox(hwnd, *ps->pusSort, TRUE);
  EndDialogInit(hwnd, TRUE);
}

VOID store_group_options(HWND hwnd) {
  auto* ps = static_cast<GroupDlgSlots*>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (!ps) return;
  // Recomputed from the arm even if it was never moved, so OK replaces a stored width that is out
  // of range or between steps with the one shown.
  if (ps->pusWidth) *ps->pusWidth = (USHORT)(GROUP_WIDTH_MIN + GROUP_WIDTH_STEP * slider_position(hwnd));
  if (ps->pfAscending) *ps->pfAscending = QueryCheckBox(hwnd, IDC_SORT_ASCENDING);
  if (ps->pfCase) *ps->pfCase = QueryCheckBox(hwnd, IDC_SORT_CASE);
  if (ps->pusSort)
    for (USHORT id : ausSortIds)
      if (QueryCheckBox(hwnd, id)) *ps->pusSort = id;
}

BOOL take_group_options(HWND hwnd) {
  SetSystemPointer(SPTR_WAIT);
  store_group_options(hwnd);
  SetSystemPointer(SPTR_ARROW);
  return TRUE;
}

// --- dialog 4500 ------------------------------------------------------------------------

VOID set_number(HWND hwnd, USHORT idItem, unsigned long long ull) {
  // The largest 64-bit number has 20 digits, which fits with its terminator.
  CHAR sz[24];
  snprintf(sz, sizeof sz, "%llu", ull);
  WinSetDlgItemText(hwnd, idItem, sz);
}

// The slide group's facts; a group without slides leaves them at their
// template texts.
VOID show_group_facts(HWND hwnd, const GROUPINFOPARMS* pgi) {
  // The count is shown even when it is 0; only the facts that need the bitmap are skipped, as they
  // are when its header cannot be read.
  set_number(hwnd, IDT_INFO_SLIDES, pgi->cSlides);
  if (pgi->cSlides == 0) return;
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  if (!GpiQueryBitmapInfoHeader(pgi->hbmSave, &bmih)) return;
  ULONG b = (ULONG)bmih.cBitCount * bmih.cPlanes;
  // Two to the power of the bits per pel: 8 gives 256, 24 gives 16777216. A shift by 64 or more is
  // undefined in C++, hence the 0.
  unsigned long long cColors = b < 64 ? 1ull << b : 0;
  // Rows are padded to whole 4-byte units. 1001 pels of 24 bits make 24024 bits, 751 units, 3004
  // bytes. Widening before the multiplication keeps large sizes from overflowing.
  unsigned long long cbRow = ((unsigned long long)bmih.cBitCount * bmih.cx + 31) / 32 * 4;
  // The colour table, 4 bytes a colour, counts only up to 15 bits per pel. For 640 by 480 at 8
  // bits and one plane: 78 + 1024 + 480 * 640 = 308302.
  unsigned long long cb = 78 + (b <= 15 ? 4 * cColors : 0) + (unsigned long long)bmih.cPlanes * bmih.cy * cbRow;
  set_number(hwnd, IDT_INFO_GROUP_CX, bmih.cx);
  set_number(hwnd, IDT_INFO_GROUP_CY, bmih.cy);
  set_number(hwnd, IDT_INFO_GROUP_COLORS, cColors);
  set_number(hwnd, IDT_INFO_GROUP_BYTES, cb);
}

VOID show_display_facts(HWND hwnd, HDC hdc) {
  // The capabilities are read from index 0 on, so the array must reach the highest index used
  // below, hence the + 1.
  LONG al[CAPS_ADDITIONAL_GRAPHICS + 1] = {};
  if (!DevQueryCaps(hdc, 0, CAPS_ADDITIONAL_GRAPHICS + 1, al)) return;
  set_number(hwnd, IDT_INFO_DISPLAY_CX, (ULONG)al[CAPS_WIDTH]);
  set_number(hwnd, IDT_INFO_DISPLAY_CY, (ULONG)al[CAPS_HEIGHT]);
  set_number(hwnd, IDT_INFO_DISPLAY_COLORS, (ULONG)al[CAPS_COLORS]);
  CHAR sz[16] = "";
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, (al[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER) ? IDS_YES : IDS_NO,
                sizeof sz, sz);
  WinSetDlgItemText(hwnd, IDT_INFO_PALETTE_MGR, sz);
}

// The display facts are filled in even for a group without slides; without a parameter block all
// texts stay as in the template.
VOID init_group_info(HWND hwnd, const GROUPINFOPARMS* pgi) {
  BeginDialogInit(hwnd);
  if (pgi) {
    show_group_facts(hwnd, pgi);
    show_display_facts(hwnd, pgi->hdcSave);
  }
  EndDialogInit(hwnd, FALSE);
}

// Zeroed, so that a slot the command does not fill holds no stray pointer.
DLGPARMS make_parms(void) {
  DLGPARMS dp{};
  dp.cb = sizeof dp;
  return dp;
}

}  // namespace

// --- the procedures -------------------------------------------------------------------------

MRESULT EXPENTRY ChoiceDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_choice_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      // TRUE tells the system that the focus is already set; it goes with the TRUE given to
      // EndDialogInit.
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_choice);
      // Must not reach WinDefDlgProc, which would dismiss the dialog on any command.
      return 0;
    case WM_DESTROY:
      // Frees the slots however the dialog ended. Clearing the window word keeps a later message
      // from finding the freed block.
      delete choice_slots(hwnd);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY GroupOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_group_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(TRUE);
    case WM_CONTROL:
      // The width follows the arm when it has moved, not while it is dragged.
      if (SHORT1FROMMP(mp1) == IDL_GROUP_WIDTH && SHORT2FROMMP(mp1) == SLN_CHANGE) show_width(hwnd, slider_position(hwnd));
      return 0;
    case WM_COMMAND:
      OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_group_options);
      return 0;
    case WM_DESTROY:
      delete static_cast<GroupDlgSlots*>(WinQueryWindowPtr(hwnd, QWL_USER));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY GroupInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_group_info(hwnd, static_cast<const GROUPINFOPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    // Every command, whichever button sent it, closes the dialog, as there is nothing to store.
    case WM_COMMAND:
      WinDismissDlg(hwnd, 0);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// --- the commands ----------------------------------------------------------------------------

ULONG RunOptionDialog(HWND hwnd, PDSPLOPTS p, USHORT usCmd) {
  // Can live on the stack because WinDlgBox returns only after the dialog has ended.
  DLGPARMS dp = make_parms();
  ULONG ulResult = 0;
  auto slot = [&dp](int n, PVOID pv) { dp.aSlot[DLGSLOT_INDEX(n)] = (DLGSLOT)pv; };
  switch (usCmd) {
    case MI_PRIORITY_OPT:
      slot(CHOICEDLG_SLOT_VALUE, &p->usWorkThreadPriority);
      slot(CHOICEDLG_SLOT_CHECK, &p->fParallelDecoding);
      ulResult = WinDlgBox(HWND_DESKTOP, p->hwndFrame, ChoiceDlgProc, NULLHANDLE, IDD_PRIORITY_OPTIONS, &dp);
      // Has to follow WinDlgBox, since OK writes the new priority into the options while the
      // dialog runs.
      ApplyWorkThreadPriority(p);
      break;
    case MI_PROGRESS_OPT:
      slot(CHOICEDLG_SLOT_VALUE, &p->usProgressDlgOption);
      ulResult = WinDlgBox(HWND_DESKTOP, p->hwndFrame, ChoiceDlgProc, NULLHANDLE, IDD_PROGRESS_OPTIONS, &dp);
      break;
    case MI_QUALITY_OPT:
      slot(CHOICEDLG_SLOT_VALUE, &p->usThumbnailQuality);
      ulResult = WinDlgBox(HWND_DESKTOP, p->hwndFrame, ChoiceDlgProc, NULLHANDLE, IDD_QUALITY_OPTIONS, &dp);
      break;
    case MI_GROUP_OPT:
      slot(GROUPDLG_SLOT_WIDTH, &p->usImageDisplayWidth);
      slot(GROUPDLG_SLOT_SORT, &p->usSortOption);
      slot(GROUPDLG_SLOT_ASCENDING, &p->fSortAscending);
      slot(GROUPDLG_SLOT_CASE, &p->fSortCaseSensitive);
      ulResult = WinDlgBox(HWND_DESKTOP, p->hwndFrame, GroupOptionsDlgProc, NULLHANDLE, IDD_GROUP_OPTIONS, &dp);
      break;
    case MI_SLIDE_OPT:
      // The class must exist before the dialog is created, because its sample area is a window of
      // that class.
      RegisterSampleAreaClass(WinQueryAnchorBlock(hwnd));
      ulResult = WinDlgBox(HWND_DESKTOP, p->hwndFrame, SlideOptionsDlgProc, NULLHANDLE, IDD_SLIDE_OPTIONS, p);
      // The dialog makes its fonts in other presentation spaces, so hpsSave still has the old one
      // here. After Cancel the same font is simply made again.
      CreateLabelFont(p->hpsSave, LABEL_FONT_ID, &p->cyLabelLine, &p->fattrs);
      break;
    default:
      break;
  }
  return ulResult;
}

VOID RunGroupInfoDialog(HWND hwnd, PDSPLOPTS p) {
  // Refilled on each call; the dialog shows the group as it was when the command ran.
  static GROUPINFOPARMS gi;
  gi.cb = sizeof gi;
  gi.hdcSave = p->hdcSave;
  gi.hbmSave = p->hbmSave;
  gi.cSlides = p->cSlides;
  WinDlgBox(HWND_DESKTOP, p->hwndFrame, GroupInfoDlgProc, NULLHANDLE, IDD_GROUP_INFO, &gi);
}
