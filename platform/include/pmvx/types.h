// Basic types of the platform layer: fixed-width integers with the platform's
// names, handles, message parameters and the small geometry records that every
// service shares.  Handles are 32-bit values from the platform's handle tables;
// message parameters are pointer sized so that they carry pointers as well as
// numbers.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
// Exactly 32 bits, unlike the C type long, which has 64 on common 64-bit Unix systems. Constants
// written with an L suffix may therefore be wider than the LONG they are stored in.
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef void VOID;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef BYTE* PBYTE;
typedef UCHAR* PUCHAR;
typedef CHAR* PCHAR;
typedef BOOL* PBOOL;
typedef char* PSZ;
typedef const char* PCSZ;
typedef void* PVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define EXPENTRY

// Each handle type below is this same integer type, so the compiler accepts one kind where another
// is meant and cannot overload on them.
typedef ULONG LHANDLE;
#define NULLHANDLE ((LHANDLE)0)

typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPAL;
typedef LHANDLE HRGN;
typedef LHANDLE HPOINTER;
typedef LHANDLE HACCEL;
typedef LHANDLE HMODULE;
typedef LHANDLE HINI;
typedef LHANDLE HSWITCH;
typedef LHANDLE HMTX;
typedef LHANDLE HEV;
typedef LHANDLE HDIR;
typedef LHANDLE HFILE;
typedef LHANDLE HSPL;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HAPP;
typedef LHANDLE HMF;
typedef LHANDLE HLIB;
typedef HWND* PHWND;
typedef HPS* PHPS;
typedef HDC* PHDC;
typedef HBITMAP* PHBITMAP;
typedef HPAL* PHPAL;
typedef HRGN* PHRGN;
typedef HMTX* PHMTX;
typedef HDIR* PHDIR;
typedef ULONG TID;
typedef ULONG PID;
typedef TID* PTID;
typedef PID* PPID;

// Message parameters and results.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
// Going through USHORT stops sign extension: -1 is carried as 0xFFFF. A receiver that expects a
// negative number must cast SHORT1FROMMP to SHORT.
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
// The first value goes into the low half: MPFROM2SHORT(1, 2) is 0x00020001.
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
// The short fills the low half and the characters bytes 3 and 4: (0x1234, 0x56, 0x78) gives
// 0x78561234, read back with SHORT1FROMMP, CHAR3FROMMP and CHAR4FROMMP.
#define MPFROMSH2CH(s, c1, c2) \
  ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
// Keeps the low 32 bits and is unsigned despite its name. A pointer must come out through
// PVOIDFROMMP, or its upper half is lost.
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))
#define PVOIDFROMMR(mr) ((PVOID)(mr))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define LOUSHORT(l) ((USHORT)((ULONG)(l) & 0xffff))
#define HIUSHORT(l) ((USHORT)((ULONG)(l) >> 16))

// Geometry.  Window and bitmap coordinates have their origin at the bottom left.
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _POINTS {
  SHORT x;
  SHORT y;
} POINTS, *PPOINTS;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  // Being exclusive, the edges subtract directly to a size: xLeft 10 and xRight 30 make 20
  // columns, 10 to 29.
  LONG xRight;  // exclusive, as the platform's rectangles are
  LONG yTop;    // exclusive
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

typedef LONG FIXED;
typedef struct _SIZEF {
  FIXED cx;
  FIXED cy;
} SIZEF, *PSIZEF;
// Sixteen bits of whole number above sixteen of fraction: MAKEFIXED(1, 0x8000) is 0x00018000, or
// 1.5. The fraction is always added, so -1.5 is written MAKEFIXED(-2, 0x8000), and FIXEDINT of it
// gives -2, not -1.
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))

// A full eight-character name leaves no room for a NUL, so do not pass one to string functions
// that look for the end.
typedef CHAR STR8[8];
typedef STR8* PSTR8;

// Error information of the calling thread (see WinGetErrorInfo).
typedef ULONG ERRORID;
#define ERRORIDERROR(id) (LOUSHORT(id))
#define ERRORIDSEV(id) (HIUSHORT(id))
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
// Severity is the first argument but lands in the high half: MAKEERRORID(SEVERITY_ERROR, 0x4001)
// is 0x00084001.
#define MAKEERRORID(sev, error) ((ERRORID)(MAKEULONG((error), (sev))))
