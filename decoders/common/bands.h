// The band writer every decoder hands its rows to: it keeps one band buffer
// of whole rows, polls for a stop request before each band, sets each band
// with one GpiSetBitmapBits call at the right scan line (scan line 0 is the
// bottom row) and turns a stop or a short count into the decoder's own
// status.  Rows come in the order of the file: top first (most formats, and
// Windows bitmaps of negative height) or bottom first (OS/2 and Windows
// bitmaps).
//
// Two ways in:
//   - WriteBands runs the whole loop and asks a filler for the rows of each
//     band (the decoders that produce rows on demand);
//   - PollBands and PutBandRow serve decoders that produce one row at a time
//     in an order of their own (GIF's interlaced passes, TIFF's LZW strips).
#pragma once

#include "decoders/decoder.h"

// Row orders: which row comes first.
#define BANDS_TOP_FIRST FALSE
#define BANDS_BOTTOM_FIRST TRUE

// When WriteBands polls for a stop request: before every band, or never
// (the decoder polls where its format says, e.g. once before it starts).
#define BANDS_POLL_EACH 0
#define BANDS_POLL_NONE 1

// A decoder's own statuses for the band writer, its row order and its poll.
typedef struct _BANDSTEPS {
  USHORT usStopped;    // a stop request was waiting
  USHORT usNotSet;     // GpiSetBitmapBits set a different number of rows
  USHORT usNoMemory;   // the band buffer cannot be had
  BOOL fBottomFirst;   // BANDS_TOP_FIRST or BANDS_BOTTOM_FIRST
  USHORT usPoll;       // BANDS_POLL_EACH or BANDS_POLL_NONE
} BANDSTEPS, *PBANDSTEPS;

typedef struct _BANDWRITER {
  const BANDSTEPS* psteps;
  HAB hab;                 // for the stop poll
  HWND hwndObject;
  HPS hps;                 // holds the bitmap the rows go to
  PBITMAPINFO2 pbmi;       // the rows' description for GpiSetBitmapBits
  ULONG cbStride;          // bytes of one row
  ULONG cBandRows;         // rows the band buffer holds
  ULONG cRowsLeft;         // rows not yet set
  ULONG cRowsDone;         // rows set so far
  LONG lNextScan;          // the scan line of the next row to set
  PBYTE pbBand;            // cBandRows rows of cbStride bytes, zeroed when made
} BANDWRITER, *PBANDWRITER;

// Rows in one band of rows of cbStride bytes: as many as fit in
// DECODER_MAX_BAND_BYTES, at least one, never more than cRows (unless cRows
// is 0).
ULONG QueryBandRows(ULONG cbStride, ULONG cRows);

// Opens a writer of cRows rows of cbStride bytes, the first row to come for
// scan line lFirstScan: rows that come top first go down from there, rows
// that come bottom first go up.  cBandRows 0 takes QueryBandRows(cbStride,
// cRows).  No buffer is made for 0 rows.  Returns 0, or psteps->usNoMemory
// with nothing held.
USHORT OpenBands(PBANDWRITER pbw, const BANDSTEPS* psteps, HAB hab, HWND hwndObject, HPS hps, PBITMAPINFO2 pbmi,
                 ULONG cbStride, ULONG cRows, ULONG cBandRows, LONG lFirstScan);
// Frees the band buffer; safe on a zeroed writer and after a failed open.
void CloseBands(PBANDWRITER pbw);

// Where row i of a band (counted in the order the rows come, from 0) goes in
// the band buffer.  The places do not depend on how many rows the band gets,
// so they can be handed out once (row pointers for a library).
PBYTE QueryBandRow(const BANDWRITER* pbw, ULONG i);

// Fills the band's rows (QueryBandRow 0 to *pcRows - 1); *pcRows comes in as
// the rows the band asks for (at most cBandRows, never more than are left)
// and goes out as the rows filled: fewer are set as they are and the next
// band follows; 0 ends the writing there, leaving the rows not yet set as
// the bitmap holds them.  Returns 0, or a status that ends the writing
// without setting the band.
typedef USHORT (*PFNFILLBAND)(void* pv, PBANDWRITER pbw, PULONG pcRows);

// The band loop: until every row is set, poll for a stop request (unless
// BANDS_POLL_NONE), have the filler fill the band (NULL: the band buffer is
// set as it stands) and set it.  Returns 0, the stop or set-bits status, or the filler's status.  With
// no rows left it returns 0 at once, without a poll.
USHORT WriteBands(PBANDWRITER pbw, PFNFILLBAND pfnFill, void* pv);

// The stop poll: psteps->usStopped when a stop request waits, else 0.
USHORT PollBands(const BANDWRITER* pbw);
// Sets one row at scan line lScan: 0, or psteps->usNotSet when the bitmap
// did not take it.  The counts of a writer run by WriteBands stay as they
// are.
USHORT PutBandRow(const BANDWRITER* pbw, LONG lScan, const BYTE* pbRow);
