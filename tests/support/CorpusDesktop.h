#pragma once

class RealProgramCorpus;

// A whole-screen pick of a desktop with several windows side by side on
// its dark background: a light terminal, a GTK notice with its icon, and a
// window of Chinese labels such as this program's own (no English line in
// it: whatever an English reading makes of it is stray).
namespace CorpusDesktop {
void capture(RealProgramCorpus& corpus);
}
