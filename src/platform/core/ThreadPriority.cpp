#include "platform/core/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

static_assert(sizeof(pthread_t) <= sizeof(Handle));

Handle current()
{
    return Handle(pthread_self());
}

bool raiseToNormal(Handle thread)
{
    sched_param param {};
    param.sched_priority = 0;
    return pthread_setschedparam(pthread_t(thread), SCHED_OTHER, &param) == 0;
}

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
