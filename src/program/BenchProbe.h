#pragma once

// Measurements for the benches in bench/, asked for through the environment
// (PX_BENCH_PROBE=live-and-history). Once the program has started and
// settled, it opens the interpreting window and then the saved-session page
// of the settings, each until painted, prints one line with the times, the
// CPU time and the resident memory before and after, and quits. Nothing
// happens without the variable. With PX_BENCH_PROBE=settings-move it
// prints the longest stall of the GUI thread from the start until a second
// after the move out of the settings file ended (or two seconds when there
// is none), that moment, and the resident memory then, and quits.
class Program;

namespace BenchProbe {
void runIfAsked(Program& program);
}
