// Not opened by the program: kept for a translated segment of the unstarted translation socket; only tests use it.
#pragma once

#include "records/RecordField.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <tuple>

// One recognised segment of the streaming speech-translation service. Absent
// or mistyped members keep their defaults; the colour is not in the JSON.
struct PXTranslateResultItem {
    std::optional<qint64> segId;
    std::optional<qint64> bg;
    QString context; // recognised text
    QString tranContent; // its translation
    std::optional<qint64> ed;
    std::optional<bool> partial;
    QColor color = Qt::white;
    double size = 16.0;
    bool isLast = false;

    static constexpr auto fields()
    {
        using M = PXTranslateResultItem;
        return std::tuple {
            recordField("segId", &M::segId),
            recordField("bg", &M::bg),
            recordField("context", &M::context),
            recordField("tranContent", &M::tranContent),
            recordField("ed", &M::ed),
            recordField("partial", &M::partial),
            recordField("size", &M::size),
            recordField("isLast", &M::isLast),
        };
    }

    static PXTranslateResultItem fromJson(const QJsonObject& object);
};
