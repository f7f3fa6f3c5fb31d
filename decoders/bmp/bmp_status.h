// The BMP family decoder's statuses, those of LoadBMPFile and of its
// loaders (BMP_OK, BMP_NOT_BITMAP ...): the rows of decoders/bmp/messages.def,
// each with its message.
#pragma once

#include "decoders/statuses.h"
