#include "kit/standalone/BlockTap1.h"

#include "platform/core/Log.h"

void BlockTap1::didTap(ClickRecognizer& recognizer)
{
    Log::line(QStringLiteral("BlockTap1 didTap"));
    if (tapAction) {
        // A copy: the callback may replace tapAction while it runs.
        TapAction action = tapAction;
        action(recognizer);
    }
}
