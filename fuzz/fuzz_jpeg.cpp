// Fuzz target of the JPEG decoder: the input becomes a temporary file, which
// LoadJPEGFile decodes as the work thread would call it (an anchor block, a
// queue and an object window on this thread), in each display mode and
// quality, with the palette manager on; every handle is released afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "decoders/common/image.h"
#include "decoders/decoder.h"
#include "fuzz/fuzz_input.h"

namespace {

MRESULT EXPENTRY fuzz_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// One decode; returns its status and the image's pel count.
USHORT decode_once(HWND hwndObject, const char* pszPath, USHORT usBits, BOOL fHigh, unsigned long long* pcPels) {
  static IMAGEINFO iis;  // large; the work thread's record is static too
  iis = IMAGEINFO{};
  iis.cb = sizeof(IMAGEINFO);
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", pszPath);
  iis.fPaletteMgr = TRUE;
  iis.fHighQuality = fHigh;
  iis.usDisplayBitCount = usBits;
  iis.lBackgroundRGB = 0x00FFFFFF;
  iis.usStatus = LoadJPEGFile(hwndObject, &iis);
  ReleaseImage(&iis);
  *pcPels = (unsigned long long)iis.cx * iis.cy;
  return iis.usStatus;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char szPath[] = "/tmp/pmvx_fuzz_jpeg_XXXXXX";
  if (!WriteFuzzInput(data, size, szPath)) return 0;

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PMVXFuzzObject", fuzz_object_proc, 0, 0);
  HWND hwndObject = WinCreateWindow(HWND_OBJECT, "PMVXFuzzObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                    nullptr, nullptr);
  // True colour first; the quantising modes too for files that fail in the
  // library or decode to images small enough that four more runs stay quick.
  unsigned long long cPels = 0;
  USHORT usStatus = decode_once(hwndObject, szPath, 24, TRUE, &cPels);
  if (usStatus == 12 || (usStatus == 0 && cPels <= (1u << 20))) {
    decode_once(hwndObject, szPath, 8, TRUE, &cPels);
    decode_once(hwndObject, szPath, 8, FALSE, &cPels);
    decode_once(hwndObject, szPath, 4, TRUE, &cPels);
    decode_once(hwndObject, szPath, 4, FALSE, &cPels);
  }
  WinDestroyWindow(hwndObject);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  unlink(szPath);
  return 0;
}
