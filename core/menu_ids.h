// Ids of the main window's resources: its menu items (which are also its
// commands), the submenus, and the bitmap of the About item.
#pragma once

// Menu, accelerator table and icon of the main frame.
#define ID_MAIN_RESOURCES 1

#define MI_FILE_MENU 400
#define MI_NEW_CURDIR_OPT 405
#define MI_NEW_OPT 410
#define MI_OPEN_OPT 415
#define MI_SAVEAS_OPT 420
#define MI_PRINT_OPT 425
#define MI_EXPORT_OPT 430
#define MI_EXPORT_OS2_11_OPT 431
#define MI_EXPORT_OS2_20_OPT 432
#define MI_EXPORT_OS2_20C_OPT 433
#define MI_EXPORT_WIN30_OPT 434
#define MI_EXPORT_WIN30C_OPT 435
#define MI_GETINFO_OPT 440
#define MI_EXIT_OPT 445

#define MI_OPTIONS_MENU 600
#define MI_PRIORITY_OPT 610
#define MI_PROGRESS_OPT 620
#define MI_GROUP_OPT 630
#define MI_SLIDE_OPT 640
#define MI_QUALITY_OPT 650
#define MI_BROWSER_TOOL_OPT 680
#define MI_ANNOTATOR_TOOL_OPT 690
#define MI_EXTTOOL1_OPT 700
#define MI_EXTTOOL2_OPT 710
#define MI_EXTTOOL3_OPT 720
#define MI_EXTTOOL4_OPT 730
#define MI_SAVEOPTIONS_OPT 750

#define MI_TOOLS_MENU 800
#define MI_BROWSER_OPT 810
#define MI_ANNOTATOR_OPT 820
#define MI_DELETER_OPT 825
#define MI_EXTPROG1_OPT 830
#define MI_EXTPROG2_OPT 840
#define MI_EXTPROG3_OPT 850
#define MI_EXTPROG4_OPT 860

#define MI_HELP_MENU 900
#define MI_USINGHELP_OPT 901
#define MI_ABOUT_OPT 905
#define MI_GENERALHELP_OPT 32788
#define MI_KEYSHELP_OPT 32786
#define MI_HELPINDEX_OPT 32787

// No menu item: switches palette management on in the main window (Ctrl+T).
#define MI_PALETTEMGR_OPT 1000

// The picture of the About item.
#define IDB_PROGRAM_INFO 20

// The tools' pointers.
#define IDP_BROWSER_TOOL 10
#define IDP_ANNOTATOR_TOOL 11
#define IDP_DELETER_TOOL 12
#define IDP_EXTERNAL_TOOL 13
