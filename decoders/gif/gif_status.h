// The GIF decoder's statuses (GIF_OK, GIF_NOT_GIF ...): the rows of
// decoders/gif/messages.def, each with its message.  LoadGIFFile itself is
// declared with the other decoder entries in decoders/decoder.h.
#pragma once

#include "decoders/statuses.h"

// The row stage's own result: every row was written before End (then
// success).  It shares its number with GIF_TOO_MUCH_DATA, a message no path
// returns.
constexpr USHORT GIF_ALL_ROWS = 1;
