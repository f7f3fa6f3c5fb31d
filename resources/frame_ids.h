// Ids shared by the frame's dialog templates here and their procedures in
// app/: the logo (dialog 2000).
#pragma once

#define IDD_LOGO 2000
#define IDT_LOGO_TITLE 10
#define IDT_LOGO_VERSION 20
#define IDB_LOGO_OK 1
