// Kernel services: threads started on a stack the program supplies, mutex
// semaphores, thread priorities, memory, the date and time, directory search
// and path information.  Implemented in platform/dos on POSIX;
// paths are native Linux paths.
#pragma once

#include <stdio.h>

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

// System values.  QSV_NUMPROCESSORS: the processors this process may run on
// (its CPU affinity), at least 1.
#define QSV_NUMPROCESSORS 26
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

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
// writes the absolute path (cbInfoBuf bytes); FIL_QUERYEASFROMLIST reads
// extended attributes (below).  ERROR_FILE_NOT_FOUND when the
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

// Deletes a file (not a directory).  ERROR_FILE_NOT_FOUND when it is missing,
// ERROR_PATH_NOT_FOUND when a directory on the way is, ERROR_ACCESS_DENIED
// when the file system refuses (no write right to the folder, a read-only
// file system, a directory named).
APIRET DosDelete(PCSZ pszFile);

// Sessions: an independent program started with the caller's environment and
// not waited for.  PgmInputs is split into arguments at blanks and tabs; a
// pair of double quotes groups blanks into one argument (the quotes are not
// passed on), and inside such a group \" stands for a double quote and \\ for
// a backslash.  The text never reaches a shell.  PgmName without a "/" is
// looked for along PATH.  ERROR_FILE_NOT_FOUND when the program does not
// exist, ERROR_ACCESS_DENIED when it may not be run, ERROR_BAD_FORMAT when it
// is no program; a failure also leaves the calling thread's error
// information, as the window services do.
#define SSF_RELATED_INDEPENDENT 0
#define SSF_FGBG_FORE 0
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
typedef struct _STARTDATA {
  USHORT Length;  // 60 in the record the program fills; only the fields below are read
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;
  USHORT InheritOpt;
  USHORT SessionType;
} STARTDATA, *PSTARTDATA;
#define ERROR_BAD_FORMAT 11
APIRET DosStartSession(const STARTDATA* psd, PULONG pidSession, PPID ppid);
// The arguments PgmInputs is split into, as DosStartSession passes them: at
// most cMax, each a copy in pszBuf (cbBuf bytes in all) pointed to from
// apszArgs; returns how many there are, or -1 when they do not fit.
LONG PmvxSplitProgramInputs(PCSZ pszInputs, PSZ* apszArgs, ULONG cMax, PSZ pszBuf, ULONG cbBuf);

// Current directory.  Linux has one root: the "drive" is always 3 (C:), one of
// one, and the directory is the current directory without its leading "/".
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);

// The path search (DosSearchPath) is declared with the profiles, in pmvx/prf.h.

// --- extended attributes -------------------------------------------------------------------
// A file's extended attributes are its Linux "user." attributes: the name
// ".COMMENTS" is the Linux attribute "user..COMMENTS" (the mapping the Linux
// SMB client and Samba use), the value's bytes are stored unchanged.  Names
// are matched without regard to case: a lookup lists the file's attributes
// and takes the first whose name equals the one asked for in any case, and a
// write replaces that attribute rather than adding a second spelling.
// Names hold 1 to 250 bytes (the Linux limit less the "user." prefix) and no
// zero byte; values up to 65,535 bytes.
#define ERROR_WRITE_PROTECT 19
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_EA_NAME 254
#define ERROR_EA_LIST_INCONSISTENT 255
#define ERROR_EAS_DIDNT_FIT 275
#define ERROR_EAS_NOT_SUPPORTED 282
#define ERROR_EA_VALUE_UNSUPPORTABLE 286
#define CCHMAXEANAME 250

// Value types of the first USHORT of a value (little-endian), as programs
// that keep texts and pictures in attributes write them.
#define EAT_BINARY 0xFFFE
#define EAT_ASCII 0xFFFD
#define EAT_BITMAP 0xFFFB
#define EAT_METAFILE 0xFFFA
#define EAT_ICON 0xFFF9
#define EAT_EA 0xFFEE
#define EAT_MVMT 0xFFDF
#define EAT_MVST 0xFFDE
#define EAT_ASN1 0xFFDD

// The records are laid out byte for byte as the offsets below say (the
// layout callers compute sizes from: an FEA2LIST of one entry takes
// 13 + name length + value length bytes, a GEA2LIST of one name 10 + name
// length).  Entries of a list follow each other at oNextEntryOffset, which
// is 0 for the last.
typedef struct _GEA2 {         // a name asked for
  ULONG oNextEntryOffset;      // 0
  BYTE cbName;                 // 4: name length without its zero
  CHAR szName[1];              // 5: the name and its zero
} GEA2, *PGEA2;
typedef struct _GEA2LIST {
  ULONG cbList;                // 0: bytes of the whole list
  GEA2 list[1];                // 4
} GEA2LIST, *PGEA2LIST;
typedef struct _FEA2 {         // a name with its value
  ULONG oNextEntryOffset;      // 0
  BYTE fEA;                    // 4: flags, 0 (FEA_NEEDEA 0x80 is kept but means nothing here)
  BYTE cbName;                 // 5
  USHORT cbValue;              // 6: value length; 0 on a query: no such attribute
  CHAR szName[1];              // 8: the name, its zero, then cbValue bytes of value
} FEA2, *PFEA2;
typedef struct _FEA2LIST {
  ULONG cbList;                // 0: in: bytes available; out: bytes used
  FEA2 list[1];                // 4
} FEA2LIST, *PFEA2LIST;
#define FEA_NEEDEA 0x80
// An entry of an attribute enumeration: laid out as an FEA2, without the value.
typedef FEA2 DENA2;
typedef PFEA2 PDENA2;
typedef struct _EAOP2 {
  PGEA2LIST fpGEA2List;        // the names to read
  PFEA2LIST fpFEA2List;        // the values read or to write
  ULONG oError;                // offset of the entry that failed
} EAOP2, *PEAOP2;
// The largest DENA2 entry: the fixed part, 255 name bytes and the zero.
#define CB_DENA2_MAX (offsetof(FEA2, szName) + 256)

// Enumerates the attributes of a file: *pulCount entries from the ulEntry-th
// (1 for the first) as DENA2 records in pvBuf, each starting on a 4-byte
// boundary; *pulCount becomes the number given, 0 past the last.
// ENUMEA_REFTYPE_PATH: pvFile is a path (ENUMEA_REFTYPE_FHANDLE is not
// served: ERROR_INVALID_PARAMETER).  Only ENUMEA_LEVEL_NO_VALUE.
// ERROR_BUFFER_OVERFLOW when not even the first entry fits.
#define ENUMEA_REFTYPE_FHANDLE 0
#define ENUMEA_REFTYPE_PATH 1
#define ENUMEA_LEVEL_NO_VALUE 1
APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf,
                        PULONG pulCount, ULONG ulInfoLevel);

// DosQueryPathInfo level FIL_QUERYEASFROMLIST (pInfoBuf an EAOP2,
// cbInfoBuf its size): for every GEA2 of fpGEA2List one FEA2 in fpFEA2List,
// whose cbList on entry says how many bytes it may take.  An attribute the
// file does not have comes back with cbValue 0.  ERROR_BUFFER_OVERFLOW when
// the values do not fit (oError names the GEA2), ERROR_EAS_NOT_SUPPORTED on a
// file system without user attributes.

// Sets attributes: level FIL_QUERYEASIZE (2) with an EAOP2 whose fpFEA2List
// holds the names and values; a value of length 0 removes its attribute.
// The entries are set together: when one cannot be set, those set before it
// get their old values back (or are removed again), so the file keeps what
// it had.  DSPI_WRTTHRU writes the change through to the disk before the
// call returns.  Errors: ERROR_EAS_NOT_SUPPORTED (no user attributes on
// that file system), ERROR_EAS_DIDNT_FIT (the value or the file's attributes
// together are too large for it), ERROR_WRITE_PROTECT (read-only),
// ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_INVALID_EA_NAME,
// ERROR_EA_LIST_INCONSISTENT (a list whose entries leave its cbList).
#define DSPI_WRTTHRU 0x10
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf, ULONG flOptions);

// File system controls.  FSCTL_MAX_EASIZE, routed by path name
// (FSCTL_PATHNAME, pszRoute a file or folder on the file system): pData
// receives an EASIZEBUF.  Fails with ERROR_EAS_NOT_SUPPORTED on a file
// system without user attributes.  Linux has no such question: the answer
// comes from the file system's type (statfs) and its known limits, and a
// look at an attribute of the path tells whether user attributes work
// there at all (see platform/dos/ea.cpp for the table).
#define FSCTL_HANDLE 1
#define FSCTL_PATHNAME 2
#define FSCTL_FSDNAME 3
#define FSCTL_ERROR_INFO 1
#define FSCTL_MAX_EASIZE 2
typedef struct _EASIZEBUF {
  USHORT cbMaxEASize;     // the largest value of one attribute
  ULONG cbMaxEAListSize;  // the largest list of all a file's attributes
} EASIZEBUF, *PEASIZEBUF;
APIRET DosFSCtl(PVOID pData, ULONG cbData, PULONG pcbData, PVOID pParms, ULONG cbParms, PULONG pcbParms,
                ULONG function, PCSZ pszRoute, HFILE hFile, ULONG method);

// --- files the program reads and replaces -------------------------------------------
// Opens an existing file for reading ("rb") without ever waiting for it: the
// type is checked on the open descriptor, and anything but a regular file (a
// FIFO with no writer, a device, a socket) is refused with errno EINVAL.
// NULL with errno set when the file cannot be opened.
FILE* PmvxOpenInputFile(PCSZ pszPath);

// Replacing a file whole.  PmvxBeginReplace resolves pszTarget (a symbolic
// link is followed, also one naming a file that does not exist yet, so the
// link stays and the file it names is written) and creates the new file's
// data in the target's folder without a name where the file system allows
// it, so that nothing is left behind when the process dies part way.  It
// returns 0 or an errno value; PmvxCommitReplace puts the complete file in
// the target's place (0 or an errno value; on failure nothing is left),
// PmvxAbortReplace drops it.  Both close the descriptor.
typedef struct _PMVXREPLACE {
  int fd;                      // the new file's descriptor, -1 when none
  char szTarget[4096];         // the file that is really replaced
  char szTemp[4096];           // the new file's temporary name; empty while it has none
} PMVXREPLACE, *PPMVXREPLACE;
int PmvxBeginReplace(PPMVXREPLACE prep, PCSZ pszTarget, unsigned int uMode);
int PmvxCommitReplace(PPMVXREPLACE prep);
void PmvxAbortReplace(PPMVXREPLACE prep);
