#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

// A comment on one line of a saved session.
struct TranslationHistoryDetailsCommnetModel {
    QString commentText;
    QString timeText;
    qint64 index = 0;

    // Stored form: all three keys required.
    static constexpr auto fields()
    {
        using M = TranslationHistoryDetailsCommnetModel;
        return std::tuple {
            recordField("commentText", &M::commentText),
            recordField("timeText", &M::timeText),
            recordField("index", &M::index),
        };
    }

    static std::optional<TranslationHistoryDetailsCommnetModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const TranslationHistoryDetailsCommnetModel&) const = default;
};
