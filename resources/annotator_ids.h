// Ids shared by the annotator's dialog templates here and their procedures
// in tools/: the Annotator dialog (6400) and its options dialog (6100), with
// the slots of the DLGPARMS each receives.
#pragma once

#define IDD_ANNOTATOR 6400
#define IDT_ANNOTATOR_FILE 10  // the file's full path
#define IDM_ANNOTATOR_TEXT 30  // the annotation, a multi-line entry field
#define IDB_ANNOTATOR_HELP 3
#define ANNOTATOR_SLOT_FILE 4    // the file's full path (PCSZ)
#define ANNOTATOR_SLOT_EANAME 6  // the attribute name (PCSZ)
#define CCHANNOTATORTEXT 1024    // the longest text the dialog holds

#define IDD_ANNOTATOR_OPTIONS 6100
#define IDT_ANNOTATOR_EANAME_LABEL 11
#define IDE_ANNOTATOR_EANAME 10
#define IDB_ANNOTATOR_DEFAULT 20
#define IDB_ANNOTATOR_OPTIONS_HELP 3
#define ANNOTATOR_OPTIONS_SLOT_EANAME 4  // the option's buffer, CCHMAXANNOTATIONEANAME + 1 bytes
#define CCHANNOTATOREANAMEFIELD 260      // what the entry field takes
