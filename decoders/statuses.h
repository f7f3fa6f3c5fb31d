// The statuses of every decoder, for the string table, whose rows name a
// decoder's message after its status (core/strings.def).
#pragma once

#include "decoders/bmp/bmp_status.h"
#include "decoders/gif/gif_status.h"
#include "decoders/jpeg/jpeg.h"
#include "decoders/pcx/pcx.h"
#include "decoders/png/png_file.h"
#include "decoders/tiff/tiff_status.h"
