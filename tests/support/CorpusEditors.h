#pragma once

class RealProgramCorpus;

// A text editor (mousepad) showing a file of code lines with underscores:
// its text alone, its title bar, its menu bar and toolbar, and the window
// whole with its frame.
namespace CorpusEditors {
void capture(RealProgramCorpus& corpus);
}
