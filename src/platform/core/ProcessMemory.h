#pragma once

// The process's memory as the system sees it.
namespace ProcessMemory {
// The resident set (VmRSS of /proc/self/status), in KiB; 0 when unknown.
long residentKiB();
// The largest resident set so far (VmHWM), in KiB; 0 when unknown.
long peakResidentKiB();
// Hands the memory the allocator holds free back to the system, after
// work that used much of it for a while (a large file read and moved).
void giveBackFreed();
}
