// Kernel services: threads started on a stack the program supplies, mutex
// semaphores, thread priorities, memory, the date and time, directory search
// and path information.  Implemented in platform/dos on POSIX;
// paths are native Linux paths.
#pragma once

#include "pmvx/types.h"

// --- return codes ------------------------------------------------------------------
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_NO_MORE_FILES 18
#define ERROR_NOT_READY 21
#define ERROR_SHARING_VIOLATION 32
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INTERRUPT 95
#define ERROR_TOO_MANY_SEM_REQUESTS 103
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_INVALID_LEVEL 124
#define ERROR_INVALID_NAME 123
#define ERROR_NO_MORE_SEARCH_HANDLES 113
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_NOT_OWNER 288
#define ERROR_SEM_BUSY 301
#define ERROR_INVALID_PRIORITY 305
#define ERROR_INVALID_SCOPE 306
#define ERROR_INVALID_THREADID 309
#define ERROR_INVALID_PROCID 303
#define ERROR_TIMEOUT 640
#define ERROR_SEM_OWNER_DIED 105

// --- threads -------------------------------------------------------------------------
typedef VOID (*PFNTHREAD)(PVOID pArg);

// Starts pfn(pArg) on a new thread that runs on the stack pStack of cbStack
// bytes, which the program allocated and keeps until the thread has ended
// (DosWaitThread tells when).  The block's first whole page is made a guard
// page while the thread runs, so that running over the end stops the thread
// instead of overwriting memory.  A block too small for the platform (below
// 64 KB, or 4 MB in sanitizer builds) is not used: the thread then gets a
// stack of its own, and the program's block stays untouched.  pStack NULL:
// the platform chooses the stack.
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, PVOID pArg, PVOID pStack, ULONG cbStack);
// Waits for the thread to end (DCWW_WAIT) or reports whether it has
// (DCWW_NOWAIT: ERROR_THREAD_NOT_TERMINATED while it runs).
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
#define ERROR_THREAD_NOT_TERMINATED 294
APIRET DosWaitThread(PTID ptid, ULONG ulWait);
// Platform id of the calling thread (the numbers WinQueryWindowProcess gives).
TID DosQueryThreadId(void);

// Priorities.  The idle-time class runs the thread under SCHED_IDLE, the
// regular class under the normal policy; the delta within a class has no
// counterpart on Linux without privileges and is checked but not applied.
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31
APIRET DosSetPriority(ULONG ulScope, ULONG ulClass, LONG lDelta, ULONG ulID);
// The class a thread runs in now (PRTYC_*), for tests and diagnostics.
ULONG DosQueryThreadPriorityClass(TID tid);

// --- mutex semaphores ------------------------------------------------------------------
// Owned by one thread at a time; the owner may request again (it counts).
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0
#define DC_SEM_SHARED 0x01
APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL fState);
APIRET DosOpenMutexSem(PCSZ pszName, PHMTX phmtx);
APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET DosReleaseMutexSem(HMTX hmtx);
APIRET DosCloseMutexSem(HMTX hmtx);
APIRET DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount);
// WinRequestMutexSem (in pmvx/win.h) waits the same way while answering
// messages sent to the calling thread's windows.

// --- memory ----------------------------------------------------------------------------
#define PAG_READ 0x0001
#define PAG_WRITE 0x0002
#define PAG_EXECUTE 0x0004
#define PAG_COMMIT 0x0010
#define OBJ_TILE 0x0040
APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
// A giveable block: here the same as DosAllocMem (one process); the name is ignored.
#define OBJ_GIVEABLE 0x0200
#define OBJ_GETTABLE 0x0100
APIRET DosAllocSharedMem(PVOID* ppb, PCSZ pszName, ULONG cb, ULONG flag);

// --- date and time -----------------------------------------------------------------------
typedef struct _DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;
  UCHAR weekday;
} DATETIME, *PDATETIME;
APIRET DosGetDateTime(PDATETIME pdt);
APIRET DosSleep(ULONG msec);

// --- file information ------------------------------------------------------------------------
// Packed date and time of a file, local time: day bits 0-4, month bits 5-8,
// years since 1980 bits 9-15; seconds/2 bits 0-4, minutes bits 5-10, hours
// bits 11-15.
typedef struct _FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7;
} FDATE, *PFDATE;
typedef struct _FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
// Search attributes: MUST_HAVE_x in the high byte asks for entries that have x.
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

#define FIL_STANDARD 1
#define FIL_QUERYEASIZE 2
#define FIL_QUERYEASFROMLIST 3
#define FIL_QUERYFULLNAME 5

typedef struct _FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;       // size, capped at 0xFFFFFFFF for larger files
  ULONG cbFileAlloc;
  ULONG attrFile;     // FILE_*
} FILESTATUS3, *PFILESTATUS3;

// The names a directory search finds: full Linux names fit.
#define CCHMAXPATH 4096
#define CCHMAXPATHCOMP 256

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;  // 0: one entry per call
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

// Path information.  Level FIL_STANDARD fills a FILESTATUS3; FIL_QUERYFULLNAME
// writes the absolute path (cbInfoBuf bytes).  ERROR_FILE_NOT_FOUND when the
// last component is missing, ERROR_PATH_NOT_FOUND when a directory on the way
// is; ERROR_FILENAME_EXCED_RANGE for a name longer than a Linux path.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// Directory search.  The pattern's last component may hold "*" and "?"
// (matched without regard to case, as the file names of the original
// platform were; "*.???" matches names with an extension of up to three
// characters and names without one, "?" matching nothing at the end).  *phdir
// HDIR_CREATE asks for a new search handle.  Entries "." and ".." are never
// returned; hidden files are those whose name starts with ".".
#define HDIR_CREATE ((HDIR)-1)
#define HDIR_SYSTEM ((HDIR)1)
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

// Current directory.  Linux has one root: the "drive" is always 3 (C:), one of
// one, and the directory is the current directory without its leading "/".
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);

// The path search (DosSearchPath) is declared with the profiles, in pmvx/prf.h.
