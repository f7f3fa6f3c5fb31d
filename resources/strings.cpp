// The program's string table, made from the rows of core/strings.def.
#include "core/string_ids.h"
#include "decoders/decoder.h"
#include "resources/resources.h"

const STRINGRESOURCE aStringTable[] = {
#define PMVX_STRING(name, id, text) {name, text},
#include "core/strings.def"
#undef PMVX_STRING
};

const ULONG cStringTable = sizeof(aStringTable) / sizeof(aStringTable[0]);

// A decoder's statuses are shown as the rows from its first message id on.
static_assert(IDS_GIF_OK == GIF_MSG_BASE && IDS_GIF_STOPPED == GIF_MSG_BASE + GIF_STOP_STATUS);
static_assert(IDS_PCX_OK == PCX_MSG_BASE && IDS_PCX_STOPPED == PCX_MSG_BASE + PCX_STOP_STATUS);
static_assert(IDS_BMP_OK == BMP_MSG_BASE && IDS_BMP_STOPPED == BMP_MSG_BASE + BMP_STOP_STATUS);
static_assert(IDS_TIFF_OK == TIFF_MSG_BASE && IDS_TIFF_STOPPED == TIFF_MSG_BASE + TIFF_STOP_STATUS);
static_assert(IDS_JPEG_OK == JPEG_MSG_BASE && IDS_JPEG_STOP == JPEG_MSG_BASE + JPEG_STOP_STATUS);
