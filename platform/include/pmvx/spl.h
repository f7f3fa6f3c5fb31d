// Spooler and printer services on CUPS: the printer queues (a CUPS
// destination is a queue and its own printer device), the driver data of a
// queue (its device name and the job options chosen in its properties
// dialog), printer device contexts and their jobs.
//
// A queued printer device context (DevOpenDC, OD_QUEUED) has one page of
// device pels, 24 bits for a colour queue and 1 bit for a monochrome one
// (which then takes only one-bit bitmaps in blits).  Presentation spaces
// associated with it draw into that page; DEVESC_NEWFRAME ends the page,
// DEVESC_ENDDOC submits the pages to CUPS as one PDF document, and
// DEVESC_ABORTDOC cancels the job.  The driver "PDF" writes the pages to
// the file named as the logical address instead of a queue.
#pragma once

#include "pmvx/dos.h"  // NO_ERROR and the other kernel error codes
#include "pmvx/gpi.h"

// --- driver data --------------------------------------------------------------
// A queue's driver data: the device's name and, in abGeneralData, the job
// options as "name=value" lines ending in a zero byte.  cb counts the whole
// record; every record the spooler makes holds DRIVDATA_GENERAL_SIZE bytes
// of general data, so the properties dialog can rewrite the options in place.
#define DRIVDATA_GENERAL_SIZE 2048
typedef struct _DRIVDATA {
  LONG cb;
  LONG lVersion;
  CHAR szDeviceName[32];
  CHAR abGeneralData[1];
} DRIVDATA, *PDRIVDATA;
#define DRIVDATA_SIZE ((LONG)(offsetof(DRIVDATA, abGeneralData) + DRIVDATA_GENERAL_SIZE))

// The printer data that DevOpenDC takes for a printer (the first 7 fields
// count for OD_QUEUED and OD_INFO).
typedef struct _DEVOPENSTRUC {
  PSZ pszLogAddress;  // the queue's name, or the file of the "PDF" driver
  PSZ pszDriverName;  // "CUPS" or "PDF"
  PDRIVDATA pdriv;
  PSZ pszDataType;
  PSZ pszComment;
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
} DEVOPENSTRUC, *PDEVOPENSTRUC;

// The driver that writes a PDF file instead of spooling.
#define SPL_PDF_DRIVER "PDF"

// --- queues and devices ----------------------------------------------------------
typedef ULONG SPLERR;
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234
#endif
#define NERR_BufTooSmall 2123
#define NERR_QNotFound 2150
#define NERR_DestNotFound 2152
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50
#endif

// PRQINFO3.fsType
#define PRQ3_TYPE_RAW 0x0001
#define PRQ3_TYPE_BYPASS 0x0002
#define PRQ3_TYPE_APPDEFAULT 0x0004
// PRQINFO3.fsStatus / PRDINFO3.fsStatus
#define PRQ3_PAUSED 0x0001
#define PRD_ACTIVE 0x0000
#define PRD_PAUSED 0x0001

// One queue at level 3.  pszPrinters names its printer device (for CUPS the
// destination itself); pszDriverName is "CUPS.<make and model>".
typedef struct _PRQINFO3 {
  PSZ pszName;
  USHORT uPriority;
  USHORT uStartTime;
  USHORT uUntilTime;
  USHORT fsType;
  PSZ pszSepFile;
  PSZ pszPrProc;
  PSZ pszParms;
  PSZ pszComment;
  USHORT fsStatus;
  USHORT cJobs;
  PSZ pszPrinters;
  PSZ pszDriverName;
  PDRIVDATA pDriverData;
} PRQINFO3, *PPRQINFO3;

// One printer device at level 3.
typedef struct _PRDINFO3 {
  PSZ pszPrinterName;
  PSZ pszUserName;
  PSZ pszLogAddr;  // the queue that reaches the device
  USHORT uJobId;
  USHORT fsStatus;
  PSZ pszStatus;
  PSZ pszComment;
  PSZ pszDrivers;
  USHORT time;
  USHORT usTimeOut;
} PRDINFO3, *PPRDINFO3;

// Both fill pBuf with the records followed by the texts they point to.  With
// a buffer too small (or none) they return ERROR_MORE_DATA and the size in
// *pcbNeeded.  Only the local computer (NULL) and level 3 are served.
SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf, PULONG pcReturned,
                    PULONG pcTotal, PULONG pcbNeeded, PVOID pReserved);
SPLERR SplQueryDevice(PCSZ pszComputerName, PCSZ pszPrintDeviceName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf,
                      PULONG pcbNeeded);

// --- printer device contexts ----------------------------------------------------------
// Errors of the printer services (WinGetLastError).
#define PMERR_SPL_QUEUE_NOT_FOUND 0x4001
#define PMERR_SPL_JOB_FAILED 0x4002
#define PMERR_SPL_NO_JOB 0x4003

#define DEV_OK 1L
#define DEV_ERROR 0L
#define DEVESC_ERROR (-1L)
#define DEVESC_NOTIMPLEMENTED 0L
#define DEVESC_STARTDOC 8150L
#define DEVESC_ENDDOC 8151L
#define DEVESC_NEWFRAME 16300L
#define DEVESC_ABORTDOC 8153L

// The escapes of a print job: STARTDOC (pbInData the job's name, cbInData
// its length) opens the job in CUPS, NEWFRAME ends the page, ENDDOC sends the
// document (it ends a page drawn since the last NEWFRAME), ABORTDOC cancels
// the job.  DEV_OK or DEVESC_ERROR (the thread's error tells why).
LONG DevEscape(HDC hdc, LONG lCode, LONG cbInData, PBYTE pbInData, PLONG pcbOutData, PBYTE pbOutData);

// The job properties dialog of a queue (DPDM_POSTJOBPROP): the queue's
// options shown by the view; the choices are written into pdrivBuf's general
// data.  DEV_OK when the person chose OK, DEV_ERROR (0) when cancelled, and
// DPDM_ERROR when the queue or its options could not be had.  With pdrivBuf
// NULL the size of the driver data is returned.
#define DPDM_POSTJOBPROP 0L
#define DPDM_CHANGEPROP 1L
#define DPDM_QUERYJOBPROP 2L
#define DPDM_ERROR (-1L)
#define DPDM_NONE 0L
LONG DevPostDeviceModes(HAB hab, PDRIVDATA pdrivBuf, PCSZ pszDriverName, PCSZ pszDeviceName, PCSZ pszName,
                        ULONG flOptions);

// --- what the view shows of a properties dialog ------------------------------------------
#define SPL_MAX_CHOICES 48
typedef struct _SPLJOBOPTION {
  CHAR szName[64];    // the option's name, e.g. "media"
  CHAR szLabel[96];   // what a person reads
  ULONG cChoices;
  CHAR aszChoice[SPL_MAX_CHOICES][64];       // values
  CHAR aszChoiceLabel[SPL_MAX_CHOICES][96];  // what a person reads
  ULONG iChosen;      // index of the current choice; the view sets it
} SPLJOBOPTION, *PSPLJOBOPTION;

typedef struct _SPLJOBPROPS {
  ULONG cb;
  CHAR szQueue[128];
  CHAR szDevice[128];
  ULONG cOptions;
  PSPLJOBOPTION pOptions;
} SPLJOBPROPS, *PSPLJOBPROPS;
