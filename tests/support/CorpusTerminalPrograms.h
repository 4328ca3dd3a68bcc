#pragma once

class RealProgramCorpus;

// Programs that draw in a terminal (xterm in DejaVu Sans Mono): vim with
// line numbers and its syntax colours on a dark terminal, its cursor on
// the first letter; less with line numbers over its prompt; and man showing
// a page of options ("-a, --all") and sentences, in bold and underlined
// words, over its prompt in reverse video. Each window picked whole, with
// its frame, and some bands of its rows.
namespace CorpusTerminalPrograms {
void capture(RealProgramCorpus& corpus);
}
