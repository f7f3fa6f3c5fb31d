// Loading and saving the program's options, and the slide label font.
#pragma once

#include "core/state.h"

// Option values.
#define PRIORITY_IDLE 10
#define PRIORITY_REGULAR 20
#define PROGRESS_OUTSIDE 20
#define PROGRESS_NONE 30
#define SORT_NONE 10
#define SORT_PATH_NAME 20
#define SORT_NAME 30
#define SORT_EXTENSION 40
#define QUALITY_LOWER 10
#define QUALITY_HIGHER 20
#define QUALITY_FASTEST 30  // reduced-size decoding where a decoder can
#define DITHER_ORDERED 70
#define DITHER_DIFFUSION 80
#define DITHER_THRESHOLD 90

// The options file, its application name, and the stored sizes of the two
// binary records.
#define OPTIONS_APP_NAME "PMVexaProgram"
#define FATTRS_RECORD_SIZE 56
#define SWP_RECORD_SIZE 36

// Reads the options (or their defaults) and the display's facts into the
// record; hwndClient and hwndFrame must be set.  Returns TRUE.
BOOL LoadProgramOptions(HAB hab, PDSPLOPTS pdsplopts);
// Writes every option and the frame's position; returns TRUE.
BOOL SaveProgramOptions(HAB hab, PDSPLOPTS pdsplopts);

// Picks the largest non-outline font of the face whose line height does not
// exceed lMaxHeight; TRUE when one was found and pfattrs filled.
BOOL FindLabelFont(HWND hwnd, PCSZ pszFacename, LONG lMaxHeight, USHORT fsSelection, PFATTRS pfattrs);
// Creates the font as local id lcid and selects it; the line height goes to
// *plLineHeight.  FALSE (and the height unchanged) when it cannot be made.
BOOL CreateLabelFont(HPS hps, LONG lcid, PLONG plLineHeight, PFATTRS pfattrs);
// cyLabel = the number of set bits among the low 8 label bits times the
// line height.
void ComputeLabelHeight(PUSHORT pcyLabel, LONG lLineHeight, USHORT usLabelBits);

// The stored forms of the two binary records, field by field, little-endian.
void PackFattrs(const FATTRS* pfattrs, BYTE ab[FATTRS_RECORD_SIZE]);
void UnpackFattrs(const BYTE ab[FATTRS_RECORD_SIZE], FATTRS* pfattrs);
void PackSwp(const SWP* pswp, BYTE ab[SWP_RECORD_SIZE]);
void UnpackSwp(const BYTE ab[SWP_RECORD_SIZE], SWP* pswp);
