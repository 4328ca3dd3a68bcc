#pragma once

// The calling thread's place in the scheduler. No thread of the program runs
// on the idle policy: a thread there gets no time at all while every core is
// busy, and a user may be waiting for whatever it holds.
namespace ThreadPriority {
// Whether the calling thread runs on the idle policy.
bool currentIsIdle();
}
