#pragma once

#include "platform/core/SingleInstance.h"

#include <QList>
#include <QString>

// The windows a start shows when the one-copy channel cannot do its work:
// what stands in the way and how to remove it, or a running copy that does
// not answer. Each text also goes to the log.
class InstanceNotice {
public:
    // No usable place for the channel: what is in the way of each place and
    // the command that removes it; this copy still runs.
    static QString blockedText(const QList<SingleInstance::Obstacle>& obstacles);
    // A copy holds the claim but neither took the message nor ended.
    static QString noAnswerText();
    // Shows the text in a window and waits until the user closes it.
    static void show(const QString& text);
};
