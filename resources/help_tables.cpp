// The help tables: help table 3 ties each frame and dialog (by window id) to
// its subtable and extended help panel; subtable 4 gives the panels of the
// main window's menu items, subtable 2100 those of the browser's.  The
// dialogs' subtables are empty, so help anywhere in a dialog shows the
// dialog's own panel.  The panels are in the help library PMVX.HLP.
#include "pmvx/help.h"
#include "resources/resources.h"

namespace {

#define N(a) (ULONG)(sizeof(a) / sizeof((a)[0]))

const HELPSUBITEM aMainSubTable[] = {
    {400, 100},   {405, 105},   {410, 110},   {415, 120},   {420, 130},   {430, 140},   {431, 141},
    {432, 142},   {433, 143},   {434, 144},   {435, 145},   {425, 150},   {440, 160},   {445, 170},
    {600, 300},   {610, 310},   {620, 320},   {630, 330},   {640, 340},   {650, 350},   {680, 360},
    {690, 365},   {700, 370},   {710, 372},   {720, 374},   {730, 376},   {750, 390},   {800, 400},
    {810, 410},   {820, 420},   {825, 425},   {830, 430},   {840, 440},   {850, 450},   {860, 460},
    {900, 500},   {901, 510},   {32788, 520}, {32786, 530}, {32787, 540}, {905, 550},
};

const HELPSUBITEM aBrowserSubTable[] = {
    {400, 2100}, {405, 2130}, {406, 2131}, {407, 2132}, {408, 2133}, {409, 2134}, {410, 2135},
    {420, 2140}, {425, 2150}, {430, 2160}, {500, 2200}, {505, 2210}, {510, 2220}, {600, 2300},
    {605, 2310}, {606, 2311}, {607, 2312}, {608, 2313}, {609, 2314}, {610, 2315},
    {611, 2315}, {612, 2315},  // the 4X panel tells of 8X and 16X too
};

const HELPTABLE aHelpTable[] = {
    {1, 4, 10},         {2000, 2100, 10},   {4000, 4001, 600},  {4100, 4101, 650},  {4200, 4201, 700},
    {4300, 4301, 730},  {4600, 4601, 800},  {4800, 4801, 850},  {4900, 4901, 860},  {5000, 5001, 870},
    {5500, 5501, 900},  {5600, 5601, 920},  {6000, 6001, 1200}, {6100, 6101, 1300}, {6200, 6201, 1400},
    {6300, 6301, 1000}, {6400, 6401, 1100}, {6500, 6501, 1150}, {300, 4401, 750},   {7100, 7101, 2400},
    {3500, 4, 10},      {3600, 4, 10},      {4500, 4, 10},      {3000, 4, 10},      {1000, 4, 10},
};

const HELPTABLERESOURCE aHelpTables[] = {
    {3, aHelpTable, N(aHelpTable)},
};

const HELPSUBTABLERESOURCE aHelpSubTables[] = {
    {4, aMainSubTable, N(aMainSubTable)},
    {2100, aBrowserSubTable, N(aBrowserSubTable)},
    {4001, nullptr, 0},
    {4101, nullptr, 0},
    {4201, nullptr, 0},
    {4301, nullptr, 0},
    {4401, nullptr, 0},
    {4601, nullptr, 0},
    {4801, nullptr, 0},
    {4901, nullptr, 0},
    {5001, nullptr, 0},
    {5501, nullptr, 0},
    {5601, nullptr, 0},
    {6001, nullptr, 0},
    {6101, nullptr, 0},
    {6201, nullptr, 0},
    {6301, nullptr, 0},
    {6401, nullptr, 0},
    {6501, nullptr, 0},
    {7101, nullptr, 0},
};

}  // namespace

void RegisterHelpTables(void) {
  WinSetHelpTableResources(aHelpTables, N(aHelpTables), aHelpSubTables, N(aHelpSubTables));
}
