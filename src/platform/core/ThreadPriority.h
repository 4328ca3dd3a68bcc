#pragma once

// The calling thread's place in the scheduler. No thread of the program runs
// on the idle policy: a thread there gets no time at all while every core is
// busy, and a user may be waiting for whatever it holds.
namespace ThreadPriority {
// Whether the calling thread runs on the idle policy.
bool currentIsIdle();
// Gives the calling thread, and the threads it starts from now on, a
// smaller share of the processor than the GUI thread (nice 10), for long
// background work on a thread of its own: it cannot be undone.
bool lowerCurrentForGood();
}
