// Annotations: a free text kept with an image file, not inside it but in one
// of its extended attributes, whose name is an option (".COMMENTS" by
// default).  The value is written as a multi-valued, multi-typed value of
// one EAT_ASCII entry per line (all numbers little-endian USHORTs):
//   EAT_MVMT, code page 0, entry count n, then n times EAT_ASCII, length, text
// Empty lines are not stored; an empty text is a value with n = 0.  Values of
// the other types that programs keep in attributes are read as texts too.
//
// File managers on Linux show a file's "user.xdg.comment" attribute as its
// comment, so the text is also written there as UTF-8, lines joined by line
// feeds; it is read from there only when the file has no attribute of the
// program's own name.
#pragma once

#include "pmvx/dos.h"

#define DEFAULT_ANNOTATION_EANAME ".COMMENTS"
#define ANNOTATION_MIRROR_EANAME "xdg.comment"
#define CCHMAXANNOTATIONEANAME 128  // the option's longest name
#define CBANNOTATIONTEXT 128        // a text taken from a value: 127 bytes and a zero
#define ANNOTATION_SLOTS 512        // the arrays of the label and the annotator

// Reads the annotation of pszEAName (found in any case) of the file into
// ppszTexts, which has cSlots slots: one heap string per text of the value
// (at most cSlots - 1 of them), then a NULL slot; the caller frees every
// string with free().  The first slot is NULL at once.  Returns FALSE, with
// nothing allocated, when the file has no such attribute or it cannot be
// read.  *pfWhole (may be NULL) tells whether the texts hold the value whole:
// no text cut, no control character replaced, no entry left out.
BOOL ReadAnnotationTexts(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszTexts, ULONG cSlots, PBOOL pfWhole);
BOOL ReadAnnotation(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszTexts, ULONG cSlots);

// Writes the NULL-terminated lines as the file's annotation (and its
// comment for file managers), written through to the disk; TRUE when the file
// system took it.  When it does not, the file keeps its old annotation whole.
BOOL WriteAnnotation(PCSZ pszPath, PCSZ pszEAName, PSZ* ppszLines);

// Copies at most cchSrc bytes of pszSrc, and at most cbDest - 1, to pszDest,
// every control character (0 to 31 and 127) as "."; a cut never splits a
// UTF-8 character.  The copy ends with a zero.  Returns TRUE when it holds
// the source whole and unchanged.
BOOL CopyPrintable(ULONG cchSrc, PCSZ pszSrc, ULONG cbDest, PSZ pszDest);

// The extended attribute limits of the file system that holds pszPath: the
// largest value of one attribute and of a whole attribute list (either
// pointer may be NULL), or 0 and 0 when it cannot tell.  TRUE only when the
// file system holds attributes (the largest value is not 0).
BOOL QueryMaxEASize(PCSZ pszPath, PUSHORT pcbMaxEA, PULONG pcbMaxEAList);

// Splits a text into lines at carriage returns and line feeds, leaving out
// the empty ones: a NULL-terminated array of heap strings, freed with
// FreeAnnotationLines.  NULL when memory runs out.
PSZ* SplitAnnotationLines(PCSZ pszText);
VOID FreeAnnotationLines(PSZ* ppsz);
