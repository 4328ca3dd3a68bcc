#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// A comment on one line of a saved session.
struct TranslationHistoryDetailsCommnetModel {
    QString commentText;
    QString timeText;
    qint64 index = 0;

    static std::optional<TranslationHistoryDetailsCommnetModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const TranslationHistoryDetailsCommnetModel&) const = default;
};
