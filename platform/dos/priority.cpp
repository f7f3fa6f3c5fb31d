// Thread priorities: the idle-time class is SCHED_IDLE, the regular class
// (and the two higher ones, which need privileges Linux does not give a
// desktop program) the normal policy.
#include <sched.h>
#include <unistd.h>

#include <cerrno>

#include "dos/threads.h"
#include "pmvx/dos.h"

namespace {

APIRET set_thread_class(long ktid, ULONG ulClass) {
  sched_param sp{};
  sp.sched_priority = 0;
  int policy = ulClass == PRTYC_IDLETIME ? SCHED_IDLE : SCHED_OTHER;
  if (sched_setscheduler((pid_t)ktid, policy, &sp) != 0)
    return errno == ESRCH ? ERROR_INVALID_THREADID : ERROR_ACCESS_DENIED;
  return NO_ERROR;
}

}  // namespace

APIRET DosSetPriority(ULONG ulScope, ULONG ulClass, LONG lDelta, ULONG ulID) {
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PRIORITY;
  if (lDelta < PRTYD_MINIMUM || lDelta > PRTYD_MAXIMUM) return ERROR_INVALID_PRIORITY;
  if (ulClass == PRTYC_NOCHANGE) return NO_ERROR;
  switch (ulScope) {
    case PRTYS_THREAD: {
      long ktid = dos_kernel_tid(ulID == 0 ? dos_current_tid() : (TID)ulID);
      if (ktid == 0) return ERROR_INVALID_THREADID;
      return set_thread_class(ktid, ulClass);
    }
    case PRTYS_PROCESS:
    case PRTYS_PROCESSTREE:
      // Only the program's own process: its main thread stands for it.
      if (ulID != 0 && ulID != (ULONG)getpid()) return ERROR_INVALID_PROCID;
      return set_thread_class(getpid(), ulClass);
    default:
      return ERROR_INVALID_SCOPE;
  }
}

ULONG DosQueryThreadPriorityClass(TID tid) {
  long ktid = dos_kernel_tid(tid == 0 ? dos_current_tid() : tid);
  if (ktid == 0) return PRTYC_NOCHANGE;
  int policy = sched_getscheduler((pid_t)ktid);
  if (policy < 0) return PRTYC_NOCHANGE;
  return policy == SCHED_IDLE ? PRTYC_IDLETIME : PRTYC_REGULAR;
}
