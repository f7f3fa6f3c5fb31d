// Ids shared by the dialog templates of the Deleter and of the external tool
// options here and their procedures in tools/.
#pragma once

#define IDD_DELETER 6500
#define IDT_DELETER_FILE 10
#define IDT_DELETER_QUESTION 11
#define IDB_DELETER_YES 1
#define IDB_DELETER_NO 2

#define IDD_EXTERNAL_TOOL_OPTIONS 6200
#define IDE_TOOL_TITLE 10
#define IDT_TOOL_TITLE_LABEL 11
#define IDE_TOOL_PROGRAM 20
#define IDT_TOOL_PROGRAM_LABEL 21
#define IDE_TOOL_PARMS 30
#define IDT_TOOL_PARMS_LABEL 31
