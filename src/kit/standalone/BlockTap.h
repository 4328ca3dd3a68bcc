// Not opened by the program: kept for a click recogniser that runs a stored callback; only tests use it.
#pragma once

#include "kit/ClickRecognizer.h"

#include <functional>

// A click recogniser that runs a stored callback.
class BlockTap : public ClickRecognizer {
    Q_OBJECT
public:
    using TapAction = std::function<void(ClickRecognizer&)>;

    explicit BlockTap(QWidget* view, TapAction tapAction = {});

    TapAction tapAction;

    // Logs the tap, then runs tapAction (nothing when it is not set).
    void didTap(ClickRecognizer& recognizer);

protected:
    void fire() override;
};
