// The request's file list: FILELIST_SLOTS pointer slots, each used one owning
// a heap copy of a full path; the list ends at the first empty slot.
#pragma once

#include "pmvx/types.h"

#define FILELIST_SLOTS 1024
BOOL AllocFileList(char*** pppszFiles);
// Frees every path and the slots, and sets *pppszFiles to NULL.
BOOL FreeFileList(char*** pppszFiles);
