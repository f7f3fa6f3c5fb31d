// pmvx-batch decode FILE [-o OUT] [--palette]: picks the decoder by the
// file's extension as the work thread does, runs it on this thread with an
// object window of its own, prints the type text, size and colours (or the
// status message the program would show) and writes the image as a binary
// PPM (P6), top row first.  Exit code 0 when the file decoded.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/batch_view.h"
#include "cli/commands.h"
#include "core/string_ids.h"
#include "support/decode_host.h"
#include "decoders/table.h"
#include "pmvx/dos.h"

namespace {

// The work thread's status and message base for a file of no known type.
#define UNKNOWN_TYPE_STATUS 2
#define UNKNOWN_TYPE_MSG_BASE (IDS_UNSUPPORTED_FILE_TYPE - UNKNOWN_TYPE_STATUS)

// The message of a decoder's status as the program shows it.
void print_status(HAB hab, PCSZ pszFile, ULONG ulMsgBase, USHORT usStatus) {
  CHAR sz[512] = "";
  if (WinLoadString(hab, NULLHANDLE, ulMsgBase + usStatus, sizeof sz, sz) <= 0)
    snprintf(sz, sizeof sz, "(no message %lu)", (unsigned long)(ulMsgBase + usStatus));
  CHAR szText[600], szReason[256] = "";
  snprintf(szText, sizeof szText, "status %u: %s", usStatus, sz);
  QueryBatchSystemReason(pszFile, FALSE, szReason, sizeof szReason);
  PrintBatchMessage(pszFile, szText, szReason);
}

// The PPM replaces an existing file only once it is complete.  0, or the
// errno value of the failure.
int write_ppm(PCSZ pszOut, const BYTE* pbRGB, ULONG cx, ULONG cy) {
  PMVXREPLACE rep;
  int iErr = PmvxBeginReplace(&rep, pszOut, 0644);
  if (iErr != 0) return iErr;
  int fd = dup(rep.fd);
  FILE* pf = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!pf) {
    iErr = errno;
    if (fd >= 0) close(fd);
    PmvxAbortReplace(&rep);
    return iErr ? iErr : EIO;
  }
  fprintf(pf, "P6\n%lu %lu\n255\n", (unsigned long)cx, (unsigned long)cy);
  size_t cb = (size_t)cx * cy * 3;
  BOOL fOk = fwrite(pbRGB, 1, cb, pf) == cb;
  if (!fOk) iErr = errno;
  if (fclose(pf) != 0 && fOk) {
    fOk = FALSE;
    iErr = errno;
  }
  if (!fOk) {
    PmvxAbortReplace(&rep);
    return iErr ? iErr : EIO;
  }
  return PmvxCommitReplace(&rep);
}

void print_facts(const IMAGEINFO* piis) {
  printf("type: %s\n", piis->szType);
  printf("size: %lu x %lu\n", (unsigned long)piis->cx, (unsigned long)piis->cy);
  printf("bits: %u x %u planes\n", piis->cBitCount, piis->cPlanes);
  printf("colors: %lu\n", (unsigned long)piis->ulColors);
  if (piis->hpal)
    printf("palette: %ld entries\n", (long)GpiQueryPaletteInfo(piis->hpal, piis->hps, 0, 0, 0, nullptr));
}

int write_pixels(const IMAGEINFO* piis, PCSZ pszOut) {
  ULONG cx = 0, cy = 0;
  PBYTE pbRGB = QueryBitmapRGB(piis->hps, piis->hbm, &cx, &cy);
  int iErr = pbRGB ? write_ppm(pszOut, pbRGB, cx, cy) : ENOMEM;
  free(pbRGB);
  if (iErr == 0) return 0;
  PrintBatchMessage(pszOut, "cannot be written", strerror(iErr));
  return 1;
}

int decode_one(PCSZ pszFile, PCSZ pszOut, BOOL fPaletteMgr) {
  DECODEHOST dh;
  if (!OpenDecodeHost(&dh)) {
    fprintf(stderr, "pmvx-batch: cannot set up a message queue and object window\n");
    return 1;
  }
  IMAGEINFO* piis = (IMAGEINFO*)calloc(1, sizeof(IMAGEINFO));
  int rc = 1;
  PDECODERENTRY pde = FindDecoderEntry(pszFile);
  if (!piis || !InitImageRequest(piis, pszFile, fPaletteMgr, 24)) {
    fprintf(stderr, "pmvx-batch: %s: file name too long\n", pszFile);
  } else if (!pde) {
    print_status(dh.hab, pszFile, UNKNOWN_TYPE_MSG_BASE, UNKNOWN_TYPE_STATUS);
  } else if (RunDecoder(&dh, pde->pfnDecoder, piis) != pde->usSuccess) {
    if (piis->szType[0]) printf("type: %s\n", piis->szType);
    print_status(dh.hab, pszFile, pde->usMsgBase, piis->usStatus);
  } else {
    print_facts(piis);
    rc = pszOut ? write_pixels(piis, pszOut) : 0;
  }
  if (piis) ReleaseImage(piis);
  free(piis);
  CloseDecodeHost(&dh);
  return rc;
}

}  // namespace

void DecodeCommandUsage(void) {
  printf(
      "usage: pmvx-batch decode FILE [-o OUT.ppm] [--palette]\n"
      "\n"
      "Decodes FILE with the decoder its extension selects (BMP, BGA, VGA, DIB, RLE,\n"
      "RL4, RL8, ICO, PTR, GIF, PCX, PCC, TIF, TIFF, JPG, JPEG, PNG), prints its type\n"
      "text, size and colours, and writes its pixels to OUT as a binary PPM.  On\n"
      "failure it prints the program's message for the decoder's status and exits\n"
      "with 1; a wrong command line (no file, a folder, an unknown option) exits\n"
      "with 2.\n"
      "\n"
      "  -o OUT      write the pixels to OUT (P6, top row first)\n"
      "  --palette   decode as for a display with a palette manager\n");
}

int RunDecodeCommand(int argc, char** argv) {
  PCSZ pszFile = nullptr, pszOut = nullptr;
  BOOL fPaletteMgr = FALSE;
  for (int i = 0; i < argc; ++i) {
    if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      pszOut = argv[++i];
    } else if (strcmp(argv[i], "--palette") == 0) {
      fPaletteMgr = TRUE;
    } else if (argv[i][0] == '-' || pszFile) {
      fprintf(stderr, "pmvx-batch decode: unexpected argument \"%s\"\n", argv[i]);
      return 2;
    } else {
      pszFile = argv[i];
    }
  }
  if (!pszFile) {
    fprintf(stderr, "pmvx-batch decode: no file given (see pmvx-batch decode --help)\n");
    return 2;
  }
  struct stat st;
  if (stat(pszFile, &st) == 0 && S_ISDIR(st.st_mode)) {
    fprintf(stderr, "pmvx-batch decode: %s is a folder; decode takes one image file (pmvx-batch build takes a folder)\n",
            pszFile);
    return 2;
  }
  return decode_one(pszFile, pszOut, fPaletteMgr);
}
