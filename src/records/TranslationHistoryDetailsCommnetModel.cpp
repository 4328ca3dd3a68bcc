#include "records/TranslationHistoryDetailsCommnetModel.h"

#include "platform/core/StrictObject.h"

#include <QJsonObject>

std::optional<TranslationHistoryDetailsCommnetModel> TranslationHistoryDetailsCommnetModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    TranslationHistoryDetailsCommnetModel m;
    m.commentText = o.text(QStringLiteral("commentText"));
    m.timeText = o.text(QStringLiteral("timeText"));
    m.index = o.integer(QStringLiteral("index"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue TranslationHistoryDetailsCommnetModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("commentText"), commentText},
        {QStringLiteral("timeText"), timeText},
        {QStringLiteral("index"), index},
    };
}
