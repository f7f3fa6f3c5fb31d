/*
 * Peeks for a waiting message but leaves it queued, so later polls still see it.
 */
#include "decoders/decoder.h"

BOOL StopRequested(HAB hab, HWND hwndObject) {
  QMSG qmsg;
  return WinPeekMsg(hab, &qmsg, hwndObject, WM_USER, 0, PM_NOREMOVE) ? TRUE : FALSE;
}
