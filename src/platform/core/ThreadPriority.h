#pragma once

#include <QtGlobal>

// The calling thread's place in the scheduler, for work started at idle
// priority that something else may later be waiting for: Qt keeps a thread
// started at idle priority on the idle policy whatever priority it is given
// later, so raising one goes through here.
namespace ThreadPriority {
using Handle = quint64;
// The calling thread.
Handle current();
// Puts a running thread on the normal time-sharing policy. The caller makes
// sure the thread has not ended.
bool raiseToNormal(Handle thread);
// Whether the calling thread runs on the idle policy.
bool currentIsIdle();
// Gives the calling thread, and the threads it starts from now on, a
// smaller share of the processor than the GUI thread (nice 10), for long
// background work on a thread of its own: it cannot be undone.
bool lowerCurrentForGood();
}
