// The PCX decoder's statuses (PCX_OK, PCX_ERR_NOT_PCX ...): the rows of
// decoders/pcx/messages.def, each with its message.  LoadPCXFile itself is
// declared with the other decoder entries in decoders/decoder.h.
#pragma once

#include "decoders/statuses.h"
