#include "records/DocumentTranslationModel.h"

#include "platform/core/StrictObject.h"

#include <QJsonObject>

std::optional<DocumentTranslationModel> DocumentTranslationModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    DocumentTranslationModel m;
    m.timeStr = o.number(QStringLiteral("timeStr"));
    m.title = o.text(QStringLiteral("title"));
    m.time = o.text(QStringLiteral("time"));
    m.fileName = o.text(QStringLiteral("fileName"));
    m.index = o.integer(QStringLiteral("index"));
    m.form = o.text(QStringLiteral("form"));
    m.to = o.text(QStringLiteral("to"));
    m.status = o.text(QStringLiteral("status"));
    m.orginPath = o.text(QStringLiteral("orginPath"));
    m.translatePath = o.text(QStringLiteral("translatePath"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue DocumentTranslationModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("timeStr"), timeStr},
        {QStringLiteral("title"), title},
        {QStringLiteral("time"), time},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("index"), index},
        {QStringLiteral("form"), form},
        {QStringLiteral("to"), to},
        {QStringLiteral("status"), status},
        {QStringLiteral("orginPath"), orginPath},
        {QStringLiteral("translatePath"), translatePath},
    };
}
