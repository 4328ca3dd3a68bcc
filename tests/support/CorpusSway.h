#pragma once

class RealProgramCorpus;

// The foot terminal on sway as a user starts it (its own font and dark
// theme): a drag whose lower edge crosses the cursor's cell in the first
// column under the last line, and a shell session picked whole.
namespace CorpusSway {
void capture(RealProgramCorpus& corpus);
}
