#pragma once

// Measurements for the benches in bench/, asked for through the environment
// (PX_BENCH_PROBE=live-and-history). Once the program has started and
// settled, it opens the interpreting window and then the saved-session page
// of the settings, each until painted, prints one line with the times, the
// CPU time and the resident memory before and after, and quits. Nothing
// happens without the variable.
class Program;

namespace BenchProbe {
void runIfAsked(Program& program);
}
