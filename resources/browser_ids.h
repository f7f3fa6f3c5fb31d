// Ids the browser shares with its resources: the frame's resource id (menu,
// icon, accelerator table, help), the menu items (which are also its
// commands), and the dialogs of the browser with their items.
#pragma once

// Frame id of every browser: its menu, icon, accelerator table and help.
#define ID_BROWSER_RESOURCES 2000

#define MI_BR_FILE_MENU 400
#define MI_BR_SAVEAS_MENU 405
#define MI_BR_SAVE_OS2_11_OPT 406
#define MI_BR_SAVE_OS2_20_OPT 407
#define MI_BR_SAVE_OS2_20C_OPT 408
#define MI_BR_SAVE_WIN30_OPT 409
#define MI_BR_SAVE_WIN30C_OPT 410
#define MI_BR_PRINT_OPT 420
#define MI_BR_GETINFO_OPT 425
#define MI_BR_EXIT_OPT 430
#define MI_BR_EDIT_MENU 500
#define MI_BR_COPY_OPT 505
#define MI_BR_NEGATIVE_OPT 510
#define MI_BR_VIEW_MENU 600
#define MI_BR_ZOOMOUT4_OPT 606
#define MI_BR_ZOOMOUT2_OPT 607
#define MI_BR_NORMAL_OPT 608
#define MI_BR_ZOOMIN2_OPT 609
#define MI_BR_ZOOMIN4_OPT 610
#define MI_BR_ZOOMIN8_OPT 611
#define MI_BR_ZOOMIN16_OPT 612

// Dialog 6000, Browser Tool Options: slot 8 the address of fPaletteMgrAvail,
// slot 9 that of fInternalBrowserPaletteMgr.
#define IDD_BROWSER_OPTIONS 6000
#define IDC_BROWSER_PALETTE 10

// Dialog 7000, the image's Get Information, over the browser's IMAGEINFO.
#define IDD_IMAGE_INFO 7000
#define IDT_INFO_WIDTH 10
#define IDT_INFO_HEIGHT 20
#define IDT_INFO_COLORS 30
#define IDT_INFO_BITCOUNT 40
#define IDT_INFO_PLANES 50
#define IDT_INFO_NAME 60
#define IDT_INFO_TYPE 70
#define IDT_INFO_SIZE 80
#define IDT_INFO_DATE 90

// The browser's Save as file dialog: its window id, which is its help id.
#define IDD_BROWSER_SAVEAS 7100
