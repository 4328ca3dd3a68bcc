/*
 * Represents one decoded message whose errorCode reads "0" unless the service sent a string, so
 * absence looks like success.
 */
#pragma once

#include "speech/PXTranslateResultItem.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// One message of the streaming speech-translation service.
struct PXYDTranslateSuperSocketItem {
    std::optional<PXTranslateResultItem> result;
    QString errorCode = QStringLiteral("0");
    QString action;

    static PXYDTranslateSuperSocketItem fromJson(const QJsonObject& object);
};
