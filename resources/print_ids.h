// The ids of printing: the dither settings (also the print dialog's radio
// buttons), and the print dialog and its items.  The texts of printing are
// rows of core/strings.def.
#pragma once

#include "pmvx/win.h"

// Dither settings for printers of one bit per pixel; also the ids of the
// print dialog's three radio buttons.
#define PRINT_DITHER_ORDERED 70
#define PRINT_DITHER_ERROR_DIFFUSION 80
#define PRINT_DITHER_THRESHOLD 90

// The print dialog and its items.
#define IDD_PRINT 6300
#define IDT_PRINT_PRINTER 10
#define IDT_PRINT_DEVICE 20
#define IDT_PRINT_DRIVER 30
#define IDT_PRINT_SIMULATED 40
#define IDT_PRINT_PHYSICAL 50
#define IDB_PRINT_PROPERTIES 60
#define IDB_PRINT_PRINT DID_OK
#define IDB_PRINT_CANCEL DID_CANCEL
#define IDB_PRINT_HELP 160
#define IDG_PRINT_DITHER 100
#define IDT_PRINT_PRINTER_LABEL 110
#define IDT_PRINT_DEVICE_LABEL 120
#define IDT_PRINT_DRIVER_LABEL 130
#define IDT_PRINT_SIMULATED_LABEL 140
#define IDT_PRINT_PHYSICAL_LABEL 150
