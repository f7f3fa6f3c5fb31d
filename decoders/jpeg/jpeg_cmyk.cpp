// ConvertCMYKRow (jpeg_cmyk.h).
#include "decoders/jpeg/jpeg_cmyk.h"

void ConvertCMYKRow(const BYTE* pbFrom, PBYTE pbTo, ULONG cx, BOOL fInverted) {
  // Forwards: a pixel's three bytes never reach past its own four.
  for (ULONG x = 0; x < cx; ++x, pbFrom += 4, pbTo += 3) {
    unsigned c = pbFrom[0], m = pbFrom[1], y = pbFrom[2], k = pbFrom[3];
    if (!fInverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    pbTo[0] = (BYTE)((y * k + 127) / 255);
    pbTo[1] = (BYTE)((m * k + 127) / 255);
    pbTo[2] = (BYTE)((c * k + 127) / 255);
  }
}
