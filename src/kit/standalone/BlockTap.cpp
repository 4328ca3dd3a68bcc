/*
 * Runs a stored callback on a click: fire passes the recogniser itself to didTap.
 */
#include "kit/standalone/BlockTap.h"

#include "platform/core/Log.h"

BlockTap::BlockTap(QWidget* view, TapAction action)
    : ClickRecognizer(view)
    , tapAction(std::move(action))
{
}

void BlockTap::didTap(ClickRecognizer& recognizer)
{
    Log::line(QStringLiteral("BlockTap didTap"));
    if (tapAction) {
        // A copy, so the callback may replace tapAction while it runs.
        TapAction action = tapAction;
        action(recognizer);
    }
}

void BlockTap::fire()
{
    didTap(*this);
}
