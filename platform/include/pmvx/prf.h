// Profile services: named applications holding keys with text or binary
// values, kept in text files of our own format (see platform/prf/profile.cpp),
// plus the search for a file along a path variable.
//
// HINI_USERPROFILE is the user's settings file
// ($XDG_CONFIG_HOME/pmvx/settings.ini, or ~/.config/pmvx/settings.ini); the
// system profile HINI_SYSTEMPROFILE answers "PM_National" from the locale's
// time and date conventions and "PM_ControlPanel" with the platform's
// defaults.  HINI_PROFILE looks in the user profile first, then the system
// profile.
#pragma once

#include "pmvx/types.h"

#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)0xFFFFFFFFu)
#define HINI_SYSTEMPROFILE ((HINI)0xFFFFFFFEu)

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);

// Copies the value (or, when the key is absent, pszDefault) into pBuffer, cut
// to cchBufferMax - 1 bytes without splitting a UTF-8 character; returns the
// bytes stored including the NUL, 0 when nothing was stored.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
// The value read as a signed decimal number (leading blanks and sign allowed,
// reading stops at the first non-digit); sDefault when the key is absent.
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
// Copies up to *pulBufferLength bytes of the value; *pulBufferLength receives
// the bytes copied.  FALSE when the key is absent.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// A NULL pszData (or pData) removes the key; a NULL pszKey removes the whole
// application.  Each write replaces the file atomically.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen);

// Searches for pszFilename in the current directory (SEARCH_CUR_DIRECTORY)
// and then in each directory of the path (with SEARCH_ENVIRONMENT, the
// environment variable named by pszPathOrName; otherwise pszPathOrName is the
// path itself), directories separated by ':' (';' is accepted too).  The full
// name found goes into pBuf.  Returns 0, or ERROR_FILE_NOT_FOUND,
// ERROR_ENVVAR_NOT_FOUND, ERROR_BUFFER_OVERFLOW.
#define SEARCH_PATH 0x0000
#define SEARCH_CUR_DIRECTORY 0x0001
#define SEARCH_ENVIRONMENT 0x0002
#define SEARCH_IGNORENETERRS 0x0004
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111
#endif
#ifndef ERROR_ENVVAR_NOT_FOUND
#define ERROR_ENVVAR_NOT_FOUND 203
#endif
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

// The platform's data path, used when DPATH is not set: the folder holding
// the program's own files ($XDG_CONFIG_HOME/pmvx or ~/.config/pmvx).
// Returns the folder name without a trailing "/".
const char* PrfQueryDataPath(void);
