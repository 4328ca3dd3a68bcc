#pragma once

class RealProgramCorpus;

// A mail client (claws-mail) over a mailbox of the user's with three
// letters and no account to fetch from: the list of letters (the unread
// ones in bold, the open one picked), the open letter's headers and text,
// the folders with their counts, the menu bar, and the window whole.
namespace CorpusMail {
void capture(RealProgramCorpus& corpus);
}
