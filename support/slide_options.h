// The slide options of a program that has never saved any (the defaults of
// its options table, but without a progress window), for the tests and
// benchmarks that build or draw slides without the program's windows.
#pragma once

#include "core/state.h"

// Fills the slide part of the record: boxes of 145 pels with their bevel,
// white background and slide faces, black labels, the aspect kept, a 24-bit
// display, sorting by name ascending, no progress window, usDisplayWidth
// pels of slide group width and the label lines of usLabel, drawn in the
// Helv face of at most 18 pels (an outline Helv where no such font exists).
// hwnd becomes the client and frame; the line heights and the slide group
// bitmap are the caller's.
void SetDefaultSlideOptions(PDSPLOPTS pd, HWND hwnd, USHORT usDisplayWidth, USHORT usLabel);
