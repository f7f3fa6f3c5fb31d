// The ids of the program's string table, one name for each row of
// core/strings.def.
#pragma once

#include "decoders/statuses.h"
#include "pmvx/types.h"

enum PMVX_STRING_ID : ULONG {
#define PMVX_STRING(name, id, text) name = id,
#include "core/strings.def"
#undef PMVX_STRING
};
