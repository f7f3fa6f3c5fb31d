// The TIFF decoder's statuses (TIFF_OK, TIFF_NOT_TIFF ...): the rows of
// decoders/tiff/messages.def, each with its message.
#pragma once

#include "decoders/statuses.h"
