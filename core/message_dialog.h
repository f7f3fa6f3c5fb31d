// The program's message dialog (dialog 4700) and the parameter block that
// every dialog of the program receives.  Every message the user sees goes
// through this dialog: notices, yes/no questions, the work thread's per-file
// error report with its Stop button and countdown, and failed graphics calls.
#pragma once

#include <cstdint>

#include "pmvx/win.h"

// The dialog parameter block: its length, then twelve slots, slot 1 first.
// Each dialog defines which slots it reads.  A slot is wide enough for a
// pointer, since several slots carry texts.
#define DLGPARMS_SLOTS 12
typedef uintptr_t DLGSLOT;
typedef struct _DLGPARMS {
  USHORT cb;
  DLGSLOT aSlot[DLGPARMS_SLOTS];  // aSlot[0] is slot 1
} DLGPARMS, *PDLGPARMS;

#define DLGSLOT_INDEX(n) ((n) - 1)

// The message dialog and its items.
#define IDD_MESSAGE 4700
#define IDT_MSG_CAPTION 10
#define IDT_MSG_TEXT 20
#define IDT_MSG_COUNTDOWN 30
#define IDB_MSG_BUTTON1 1
#define IDB_MSG_BUTTON2 2
#define ID_MSG_COUNTDOWN_TIMER 32765

// Slots of the message dialog.
#define MSGDLG_SLOT_FLAGS 1
#define MSGDLG_SLOT_CAPTION 4
#define MSGDLG_SLOT_TEXT 6

// Flags of the message dialog (slot 1).
#define MSGF_BUTTONS_MASK 0x000F
#define MSGF_OK 0x0000         // one button, "~OK"
#define MSGF_OK_STOP 0x0001    // "~OK" and "~Stop"
#define MSGF_YES_NO 0x0002     // the two buttons relabelled "~Yes" and "~No"
#define MSGF_COUNTDOWN10 0x0010
#define MSGF_COUNTDOWN30 0x0020
#define MSGF_DEFBUTTON2 0x0100
#define MSGF_BEEP_WARNING 0x1000
#define MSGF_BEEP_ERROR 0x2000

// The dialog's results.
#define MSGDLG_BUTTON1 1  // button 1 or the countdown ran out
#define MSGDLG_BUTTON2 0

// Fills a message dialog parameter block.
void SetMessageDlgParms(PDLGPARMS pdp, ULONG flFlags, PCSZ pszCaption, PCSZ pszText);

// Builds a message from two string-table ids and shows it, owned by
// hwndOwner.  flStyle takes the message box bits MB_OK or MB_YESNO,
// MB_DEFBUTTON2, MB_WARNING and MB_ERROR.  Returns MBID_YES when button 1 was
// pressed (always for a one-button box), MBID_NO for button 2.
USHORT ShowMessage(HWND hwnd, HWND hwndOwner, ULONG idCaption, ULONG idText, ULONG flStyle);

// The question before a file is replaced, for the file dialogs that write:
// TRUE when the name may be written, because no file of that name is there
// or the user agreed to replace it (No is the default).
BOOL ConfirmOverwrite(HWND hwnd, PCSZ pszFullName);

// The name a save dialog writes, asked about as ConfirmOverwrite does: a
// name whose last part has no extension gets the dialog's own (pszPattern
// "*.VX1" gives ".VX1") first, so that the question is about the file that
// will be written and the dialog's list shows it later; a name with another
// extension stays as typed.  pszFullName is a buffer of cchFullName bytes;
// FALSE when the longer name does not fit or the user keeps the file.
BOOL ConfirmSaveName(HWND hwnd, PSZ pszFullName, ULONG cchFullName, PCSZ pszPattern);

// The procedure of dialog 4700; the dialog's parameter is a DLGPARMS.
MRESULT EXPENTRY MessageDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
