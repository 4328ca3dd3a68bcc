#pragma once

#include "records/RecordField.h"
#include "records/SubtitleDisplay.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

// The user's subtitle settings for the interpreting window. A new record
// holds the defaults; one record is stored per user.
struct TranslateSettingModel {
    bool isMicRelay = false;
    qint64 fontSize = 12;
    SubtitleDisplay isShowBilingual = SubtitleDisplay::bilingual;
    QString backgroundColor = QStringLiteral("#1D1E1F");
    QString originalTextColor = QStringLiteral("#DEDEDE");
    QString translationTextColor = QStringLiteral("#DEDEDE");
    qint64 subtitleLines = 1;

    // Stored form: all seven keys required, each of its kind.
    static constexpr auto fields()
    {
        using M = TranslateSettingModel;
        return std::tuple {
            recordField("isMicRelay", &M::isMicRelay),
            recordField("fontSize", &M::fontSize),
            recordField("isShowBilingual", &M::isShowBilingual),
            recordField("backgroundColor", &M::backgroundColor),
            recordField("originalTextColor", &M::originalTextColor),
            recordField("translationTextColor", &M::translationTextColor),
            recordField("subtitleLines", &M::subtitleLines),
        };
    }

    static std::optional<TranslateSettingModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const TranslateSettingModel&) const = default;
};
