#include "platform/core/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

bool currentIsIdle()
{
#ifdef SCHED_IDLE
    return sched_getscheduler(0) == SCHED_IDLE;
#else
    return false;
#endif
}

bool lowerCurrentForGood()
{
    // The nice value of one thread: its id as the "process".
    return setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10) == 0;
}

}
