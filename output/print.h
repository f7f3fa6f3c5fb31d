// Printing a bitmap on a printer queue, in bands of whole slide rows scaled
// to the page width, and the print dialog (6300) that picks the default
// queue and the dithering.  PrintBitmap runs on the work thread, the dialog
// on the main thread.
#pragma once

#include "core/messages.h"
#include "pmvx/spl.h"
#include "pmvx/win.h"
#include "resources/print_ids.h"

// Prints hbmSrc (in hpsSrc) of the size pSize points to (width, height);
// cySlide is the height of one slide cell, or 0 for a single image.  TRUE
// when the job was sent and closed.
BOOL PrintBitmap(HWND hwndObject, HWND hwndNotify, PDEVOPENSTRUC pdos, HPS hpsSrc, HBITMAP hbmSrc, ULONG cySlide,
                 PULONG pSize, USHORT usDitherType);

// Dialog 6300, run by WinDlgBox with a DLGPARMS: slot 2 the address of the
// USHORT dither setting, slot 11 the address of the HBITMAP to print, slot
// 12 the printer data (cleared by the caller).  TRUE for Print with the
// printer data filled, FALSE for Cancel with it cleared again.
#define PRINTDLG_SLOT_DITHER 2
#define PRINTDLG_SLOT_BITMAP 11
#define PRINTDLG_SLOT_PRINT_DATA 12
MRESULT EXPENTRY PrintDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills the printer data for the queue named (NULL: the application
// default, the first queue that has PRQ3_TYPE_APPDEFAULT), as heap copies;
// the texts of the printer, device and driver go to the three buffers when
// given (CCH_PRINT_TEXT bytes each).  FALSE, the record left clear, when
// there is no such queue.
#define CCH_PRINT_TEXT 128
BOOL FindPrintQueue(PCSZ pszQueue, PDEVOPENSTRUC pdos, PSZ pszPrinter, PSZ pszDevice, PSZ pszDriver);
// Frees the five heap copies of the printer data and clears them.
VOID FreePrintData(PDEVOPENSTRUC pdos);

