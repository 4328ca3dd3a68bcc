#pragma once

class RealProgramCorpus;

// GTK's file chooser (yad --file) over a folder of the user's with folders
// named with hyphens and digits ("holiday-photos", "tax-2023") and a text
// file, their dates long past: the list of names, sizes, types and dates
// under its header (the first row picked), the places beside it, the path
// bar with its home button, the buttons, and the window whole with and
// without its frame.
namespace CorpusFileChooser {
void capture(RealProgramCorpus& corpus);
}
