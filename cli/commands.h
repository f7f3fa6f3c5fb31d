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
