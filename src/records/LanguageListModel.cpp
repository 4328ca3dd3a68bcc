#include "records/LanguageListModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"

#include <QJsonObject>

LanguageListModel LanguageListModel::initFromJSON(const Json& json)
{
    LanguageListModel m;
    m.firstLetters = json["firstLetters"].string();
    m.name = json["name"].string();
    m.originalKey = json["originalKey"].string();
    m.translationKey = json["translationKey"].string();
    return m;
}

std::optional<LanguageListModel> LanguageListModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    LanguageListModel m;
    m.firstLetters = o.text(QStringLiteral("firstLetters"));
    m.name = o.text(QStringLiteral("name"));
    m.originalKey = o.text(QStringLiteral("originalKey"));
    m.translationKey = o.text(QStringLiteral("translationKey"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue LanguageListModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("firstLetters"), firstLetters},
        {QStringLiteral("name"), name},
        {QStringLiteral("originalKey"), originalKey},
        {QStringLiteral("translationKey"), translationKey},
    };
}

std::optional<LanguageListModel> LanguageListModel::stored(const QString& key)
{
    return Defaults::instance().record<LanguageListModel>(key);
}

void LanguageListModel::store(const QString& key, const std::optional<LanguageListModel>& language)
{
    Defaults::instance().setRecord(key, language);
}
