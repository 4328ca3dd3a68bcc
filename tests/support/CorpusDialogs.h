#pragma once

class RealProgramCorpus;

// GTK dialogs (yad) and Qt ones (kdialog): a question and a notice with
// their icons beside the text, and a list over its buttons; each whole with
// its frame, without it, its title bar, its text beside its icon (or its
// list) and its buttons.
namespace CorpusDialogs {
void capture(RealProgramCorpus& corpus);
}
