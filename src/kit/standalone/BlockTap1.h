// Not opened by the program: kept for a holder of a click callback; only tests use it.
#pragma once

#include <functional>

class ClickRecognizer;

// A holder of a click callback with no recogniser of its own: whoever
// attaches its didTap to a recogniser has the callback run.
class BlockTap1 {
public:
    using TapAction = std::function<void(ClickRecognizer&)>;

    TapAction tapAction;

    // Logs the tap, then runs tapAction (nothing when it is not set).
    void didTap(ClickRecognizer& recognizer);
};
