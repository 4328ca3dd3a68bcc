// Not opened by the program: kept for the frames of the unstarted translation socket; only tests and fuzz targets use
// it.
#pragma once

#include "records/RecordField.h"
#include "speech/share/standalone/PXTranslateResultItem.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <tuple>

// One message of the streaming speech-translation service.
struct PXYDTranslateSuperSocketItem {
    std::optional<PXTranslateResultItem> result;
    QString errorCode = QStringLiteral("0");
    QString action;

    static constexpr auto fields()
    {
        using M = PXYDTranslateSuperSocketItem;
        return std::tuple {
            recordField("result", &M::result),
            recordField("errorCode", &M::errorCode),
            recordField("action", &M::action),
        };
    }

    static PXYDTranslateSuperSocketItem fromJson(const QJsonObject& object);
};
