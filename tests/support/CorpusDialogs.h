#pragma once

class RealProgramCorpus;

// GTK dialogs (yad): a question and a notice with their icons beside the
// text, and a list with columns and buttons; each whole with its frame,
// without it, its title bar, and its text beside its icon.
namespace CorpusDialogs {
void capture(RealProgramCorpus& corpus);
}
