// What the browser's files share among themselves: the handlers that
// BrowserWindowProc hands its messages to, and the small helpers of the view
// and the menu.  Everything runs on the main thread.
#pragma once

#include "browser/browser.h"

// --- the view (browser_view.cpp) ---------------------------------------------
// Fits both scroll bars to the zoomed image in the client; with fCentre both
// positions go to the middle of their ranges.
VOID SetBrowserScrollBars(HWND hwnd, PSTATVAR p, BOOL fCentre);
// The zoomed image's offset in pels that a scroll bar's position stands for,
// on the axis whose zoomed extent is lZoomed and client extent lClient.  A
// zoomed extent beyond the scroll bar's 16-bit range is scrolled in steps of
// several pels (ScrollUnit), never wrapped.
LONG ScrollUnit(LONG lZoomed);
LONG ScrollPels(SHORT sPos, LONG lZoomed, LONG lClient);
VOID BrowserPaint(HWND hwnd, PSTATVAR p);
MRESULT BrowserScroll(HWND hwnd, PSTATVAR p, ULONG msg, MPARAM mp2);
MRESULT BrowserChar(PSTATVAR p, MPARAM mp1, MPARAM mp2);
MRESULT BrowserMouseMove(HWND hwnd, PSTATVAR p, MPARAM mp1);
MRESULT BrowserRealizePalette(HWND hwnd, PSTATVAR p, ULONG msg, MPARAM mp1, MPARAM mp2);
// Zoom items 606 to 612 and their exponents.
USHORT ZoomMenuItem(LONG lZoom);
VOID EnableBrowserZoom(HWND hwndFrame, BOOL fEnable);
VOID BrowserZoom(HWND hwnd, PSTATVAR p, USHORT usCmd);

// --- the commands (browser_commands.cpp) ---------------------------------------
VOID BrowserCommand(HWND hwnd, PSTATVAR p, USHORT usCmd);
VOID BrowserSaved(HWND hwnd, PSTATVAR p);    // UM_EXPORT_BMP_DONE
VOID BrowserPrinted(HWND hwnd, PSTATVAR p);  // UM_PRINT_DONE
// Save as, Print and the zoom items while a save or print runs, and back.
VOID EnableBrowserOutput(HWND hwndFrame, PSTATVAR p, BOOL fEnable);

// --- life (browser.cpp) ---------------------------------------------------------
// Releases the browser, frees its state and destroys its frame; nothing of
// the state may be touched afterwards.
VOID CloseBrowserNow(HWND hwnd, PSTATVAR p);
VOID BuildBrowserTitle(PSZ pszTitle, size_t cbTitle, PCSZ pszProduct, PCSZ pszPath);
