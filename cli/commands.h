// The subcommands of pmvx-batch.  Each takes the arguments after its own
// name and returns the process's exit code: 0 success, 1 the work failed,
// 2 the command line was wrong.
#pragma once

typedef struct _BATCHCOMMAND {
  const char* pszName;
  const char* pszSummary;                // one line for the overall help
  void (*pfnUsage)(void);                // its own help, to stdout
  int (*pfnRun)(int argc, char** argv);  // argv[0] is the first argument after the name
} BATCHCOMMAND;

// The decode command: decodes one image file with the program's own decoder
// table and writes its pixels as a binary PPM.
void DecodeCommandUsage(void);
int RunDecodeCommand(int argc, char** argv);

// The build command: a slide group built from a folder, a list file or an
// image by the program's own main window, saved and exported as asked.
void BuildCommandUsage(void);
int RunBuildCommand(int argc, char** argv);
// The open command: a slide group file opened, its names listed, exported.
void OpenCommandUsage(void);
int RunOpenCommand(int argc, char** argv);
// The print command: a slide group built or opened, then printed on a
// CUPS queue through the program's print path.
void PrintCommandUsage(void);
int RunPrintCommand(int argc, char** argv);
