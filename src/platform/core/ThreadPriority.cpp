#include "platform/core/ThreadPriority.h"

#include <sched.h>

namespace ThreadPriority {

bool currentIsIdle()
{
#ifdef SCHED_IDLE
    return sched_getscheduler(0) == SCHED_IDLE;
#else
    return false;
#endif
}

}
