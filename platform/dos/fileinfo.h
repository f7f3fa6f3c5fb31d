// Inside of the kernel services: a file's standard information from stat(),
// and the attribute values that path information reads.
#pragma once

#include "pmvx/dos.h"

// Fills *pfs for the path; pszName is the last component (for the hidden
// attribute).  Returns NO_ERROR or the platform's code for errno.
APIRET dos_file_status(const char* pszPath, const char* pszName, PFILESTATUS3 pfs);
// The platform's code for an errno value of a path operation on pszPath.
APIRET dos_path_error(int err, const char* pszPath);
// DosQueryPathInfo's FIL_QUERYEASFROMLIST: pInfoBuf is an EAOP2.
APIRET dos_query_eas(const char* pszPath, PVOID pInfoBuf, ULONG cbInfoBuf);
