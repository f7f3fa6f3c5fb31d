// The program's string table, made from the rows of core/strings.def.
#include "core/string_ids.h"
#include "resources/resources.h"

const STRINGRESOURCE aStringTable[] = {
#define PMVX_STRING(name, id, text) {name, text},
#include "core/strings.def"
#undef PMVX_STRING
};

const ULONG cStringTable = sizeof(aStringTable) / sizeof(aStringTable[0]);

