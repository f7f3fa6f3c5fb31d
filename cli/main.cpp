// pmvx-batch: the program's work without its windows, one subcommand a run.
// Each subcommand is a row of the table below; the program's resources are
// registered first, so status messages read as the program shows them.
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/signals.h"
#include "resources/resources.h"

namespace {

const BATCHCOMMAND aCommands[] = {
    {"build", "build a slide group from a folder, list file or image; save and export it", BuildCommandUsage,
     RunBuildCommand},
    {"open", "open a slide group file; list its names and export it", OpenCommandUsage, RunOpenCommand},
    {"print", "build a slide group (or open one) and print it on a CUPS queue", PrintCommandUsage,
     RunPrintCommand},
    {"decode", "decode one image file, print its facts and write its pixels as PPM", DecodeCommandUsage,
     RunDecodeCommand},
};

void print_usage(FILE* pf) {
  fprintf(pf, "usage: pmvx-batch COMMAND [ARGUMENTS]\n       pmvx-batch COMMAND --help\n\ncommands:\n");
  for (const auto& cmd : aCommands) fprintf(pf, "  %-8s %s\n", cmd.pszName, cmd.pszSummary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    print_usage(stderr);
    return 2;
  }
  if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "help") == 0) {
    print_usage(stdout);
    return 0;
  }
  for (const auto& cmd : aCommands) {
    if (strcmp(argv[1], cmd.pszName) != 0) continue;
    for (int i = 2; i < argc; ++i) {
      if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
        cmd.pfnUsage();
        return 0;
      }
    }
    StartSignalStop();
    RegisterProgramResources();
    return cmd.pfnRun(argc - 2, argv + 2);
  }
  fprintf(stderr, "pmvx-batch: unknown command \"%s\"\n", argv[1]);
  print_usage(stderr);
  return 2;
}
