#pragma once

class RealProgramCorpus;

// Terminals with their own fonts and themes (xterm in its default bitmap
// font, in the core font "fixed" and in DejaVu Sans Mono 7 pt, rxvt-unicode,
// st, LXTerminal, QTerminal): a prompt, `ls -l` and `git log` output, file
// names with full stops and underscores, the cursor waiting after the last
// prompt. Each picked whole, some with their frames or with a band of the
// desktop beside them.
namespace CorpusTerminals {
void capture(RealProgramCorpus& corpus);
}
