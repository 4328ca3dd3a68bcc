#include "records/TranslateSettingModel.h"

#include "platform/core/StrictObject.h"

#include <QJsonObject>

std::optional<TranslateSettingModel> TranslateSettingModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    TranslateSettingModel m;
    m.isMicRelay = o.flag(QStringLiteral("isMicRelay"));
    m.fontSize = o.integer(QStringLiteral("fontSize"));
    m.isShowBilingual = o.integer(QStringLiteral("isShowBilingual"));
    m.backgroundColor = o.text(QStringLiteral("backgroundColor"));
    m.originalTextColor = o.text(QStringLiteral("originalTextColor"));
    m.translationTextColor = o.text(QStringLiteral("translationTextColor"));
    m.subtitleLines = o.integer(QStringLiteral("subtitleLines"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue TranslateSettingModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("isMicRelay"), isMicRelay},
        {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("isShowBilingual"), isShowBilingual},
        {QStringLiteral("backgroundColor"), backgroundColor},
        {QStringLiteral("originalTextColor"), originalTextColor},
        {QStringLiteral("translationTextColor"), translationTextColor},
        {QStringLiteral("subtitleLines"), subtitleLines},
    };
}
