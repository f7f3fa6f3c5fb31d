// The main window's option dialogs and its slide group information dialog:
// the ids of the dialogs and their items, the slots of their parameter
// blocks, and the table of the three choice dialogs (one row per choice, so
// that a new choice is one line).
#pragma once

#include "pmvx/win.h"

#define IDD_GROUP_INFO 4500
#define IDD_GROUP_OPTIONS 4800
#define IDD_PRIORITY_OPTIONS 4900
#define IDD_PROGRESS_OPTIONS 5000
#define IDD_SLIDE_OPTIONS 5500
#define IDD_QUALITY_OPTIONS 5600

// The sample image of the slide options dialog (170 x 242 pels, 8 bits).
#define IDB_SAMPLE_IMAGE 6
#define SAMPLE_IMAGE_CX 170
#define SAMPLE_IMAGE_CY 242

// Buttons every option dialog has besides OK (DID_OK) and Cancel (DID_CANCEL).
#define IDB_OPT_HELP 3

// --- the choice dialogs 4900, 5000 and 5600 ------------------------------------------
// Slot 2 of their DLGPARMS points to the USHORT option; its value is the id
// of the radio button that stands for it.
#define CHOICEDLG_SLOT_VALUE 2
// Slot 3 points to the BOOL option of the dialog's check box, where it has one.
#define CHOICEDLG_SLOT_CHECK 3

typedef struct _OPTCHOICE {
  USHORT id;  // the radio button, and the option's value
  PCSZ pszText;
} OPTCHOICE, *POPTCHOICE;

typedef struct _CHOICEDLGDEF {
  ULONG idDialog;
  PCSZ pszTitle;
  PCSZ pszGroup;  // the group box around the choices
  const OPTCHOICE* pChoices;  // in ascending id order
  ULONG cChoices;
  USHORT idCheck;  // a check box below the choices, 0 for none
  PCSZ pszCheck;
} CHOICEDLGDEF, *PCHOICEDLGDEF;

// The check box of 4900: decode the next files on every processor.
#define IDC_PARALLEL_DECODING 90

// The row of a choice dialog, or NULL when idDialog is not one.
const CHOICEDLGDEF* QueryChoiceDialog(ULONG idDialog);

// --- dialog 4800, slide group options ------------------------------------------------
#define GROUPDLG_SLOT_WIDTH 2      // PUSHORT usImageDisplayWidth
#define GROUPDLG_SLOT_SORT 3       // PUSHORT usSortOption
#define GROUPDLG_SLOT_ASCENDING 7  // PBOOL fSortAscending
#define GROUPDLG_SLOT_CASE 8       // PBOOL fSortCaseSensitive

// Radio buttons 20, 30 and 40 carry the sort option values (SORT_*).
#define IDR_SORT_PATH_NAME 20
#define IDR_SORT_NAME 30
#define IDR_SORT_EXTENSION 40
#define IDC_SORT_ASCENDING 50
#define IDC_SORT_CASE 60
#define IDL_GROUP_WIDTH 70
#define IDT_GROUP_WIDTH 80

// The width slider: position p stands for 640 + 16 p pels, p from 0 to 90;
// every tenth position is a long tick with its scale text.
#define GROUP_WIDTH_MIN 640
#define GROUP_WIDTH_STEP 16
#define GROUP_WIDTH_POSITIONS 91
#define GROUP_WIDTH_MAJOR_TICK 10
#define GROUP_WIDTH_MAJOR_TICK_SIZE 10
#define GROUP_WIDTH_MINOR_TICK_SIZE 5

// --- dialog 5500, slide options ---------------------------------------------------
// Its parameter is the whole DSPLOPTS.
#define IDC_KEEP_ASPECT 10
#define IDN_BOX_SIZE 20
#define IDC_LABEL_FIRST 30  // 30, 35, ... 65: the label line bits 0x01 to 0x80
#define IDC_LABEL_STEP 5
#define CLABEL_BOXES 8
#define IDL_LABEL_COLOR 75
#define IDW_SAMPLE 80
#define IDB_PREVIEW 85
#define IDB_SELECT_FONT 90

// The smallest thumbnail box, and the widest slide cell the box may make.
#define BOX_SIZE_MIN 64
#define SLIDE_CELL_MAX 640
// The sample area, in dialog units.
#define SAMPLE_AREA_CX 100
#define SAMPLE_AREA_CY 104
// The class of the sample area: a window with a backing store of its own,
// which the dialog draws the sample slide into.
#define SAMPLE_AREA_CLASS "PMVexaSampleArea"

// --- dialog 4500, slide group information -------------------------------------------
#define IDT_INFO_SLIDES 10
#define IDT_INFO_GROUP_CX 20
#define IDT_INFO_GROUP_CY 30
#define IDT_INFO_GROUP_COLORS 40
#define IDT_INFO_GROUP_BYTES 50
#define IDT_INFO_DISPLAY_CX 60
#define IDT_INFO_DISPLAY_CY 70
#define IDT_INFO_DISPLAY_COLORS 80
#define IDT_INFO_PALETTE_MGR 100
