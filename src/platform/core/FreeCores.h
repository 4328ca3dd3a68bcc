#pragma once

// How many of the cores this process may run on have nothing to run right
// now: the cores less the threads of the whole machine that are ready to
// run (the calling one among them). None on a machine whose every core is
// busy.
namespace FreeCores {
int now();
}
