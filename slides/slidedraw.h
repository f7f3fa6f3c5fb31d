// Drawing one slide into the slide group bitmap: the raised frame with the
// label lines that need only the file name (DrawImageBox1, when the work
// thread announces the file), then the thumbnail in its sunken well and the
// remaining label lines (DrawImageBox2, when the decoded image arrives).
// Also the thumbnail size rule and the file date and time text that
// printing, file icons and the information dialog share.
#pragma once

#include "core/state.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"

// Label line bits of usImageLabelOption, in the order of the lines from the
// top of the label area.
#define LABEL_FILE_NUMBER 0x01
#define LABEL_FILE_PATH 0x02
#define LABEL_FILE_NAME 0x04
#define LABEL_DIMENSIONS 0x08
#define LABEL_FILE_TYPE 0x10
#define LABEL_FILE_SIZE 0x20
#define LABEL_FILE_DATETIME 0x40
#define LABEL_ANNOTATION 0x80

// Strings of the label lines.

// What the sample slide of the slide options dialog shows (its IMAGEINFO
// has an empty szFileName).
#define SAMPLE_SLIDE_FILE_SIZE 1234567
#define SAMPLE_SLIDE_ANNOTATION "Sample image annotation"

// The largest annotation text a label line shows, in bytes with its NUL.
#define CB_LABEL_ANNOTATION 1024

// Draws the empty slide at cell (x, y) (lower-left corner, bitmap pels) into
// pdsplopts->hpsSave: face, raised frame and the number, path and name
// lines that are enabled.  usFileNumber counts from 1.  Returns TRUE;
// drawing failures go to the debug log.
BOOL DrawImageBox1(LONG x, LONG y, PDSPLOPTS pdsplopts, USHORT usFileNumber, PCSZ pszPath);

// Draws the decoded image of piis (hps, hbm) as the thumbnail of the slide
// at (x, y), its sunken well and the label lines from the dimensions on.
// An empty piis->szFileName marks the sample slide.  Returns TRUE.
BOOL DrawImageBox2(HAB hab, PIMAGEINFO piis, LONG x, LONG y, PDSPLOPTS pdsplopts);

// A bevel of the given width around the box (x1, y1)-(x2, y2), corners
// included: colorTopLeft on the left and top edges, colorBottomRight on the
// bottom and right, colorCorner on the diagonal corners.  FALSE as soon as
// a line cannot be drawn.
BOOL DrawBevelBox(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2, LONG lWidth, LONG colorTopLeft,
                  LONG colorBottomRight, LONG colorCorner);

// The thumbnail size of a cxImage x cyImage image in a cxBox x cyBox box:
// the whole box, or with fKeepAspect the largest size of the image's
// proportions that touches the box.  Returns TRUE.
BOOL ScaleToBox(PULONG pcx, PULONG pcy, BOOL fKeepAspect, ULONG cxBox, ULONG cyBox, ULONG cxImage,
                ULONG cyImage);

// The file date and time text in the national settings of the system, for
// example "12-31-94  11:05  p".  pszOut needs CB_FILE_DATETIME bytes.
// FALSE, with nothing written, when the date order setting is not 0, 1 or 2.
#define CB_FILE_DATETIME 128
BOOL FormatFileDateTime(PSZ pszOut, PFDATE pfdate, PFTIME pftime);
// For tests: the next FormatFileDateTime reads the national settings again.
void ForgetNationalSettings(void);
