/*
 * Takes a language leniently from a server reply but strictly from stored JSON, and keeps it in
 * the settings.
 */
#include "records/LanguageListModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/RecordCoder.h"

LanguageListModel LanguageListModel::initFromJSON(const Json& json)
{
    return RecordCoder::decodeReply<LanguageListModel>(json);
}

std::optional<LanguageListModel> LanguageListModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<LanguageListModel>(value);
}

QJsonValue LanguageListModel::toJson() const
{
    return RecordCoder::encode(*this);
}

// The caller picks the key, so several languages can be kept side by side; store() must be given
// the same one.
std::optional<LanguageListModel> LanguageListModel::stored(const Defaults& defaults, const QString& key)
{
    return defaults.record<LanguageListModel>(key);
}

void LanguageListModel::store(Defaults& defaults, const QString& key, const std::optional<LanguageListModel>& language)
{
    defaults.setRecord(key, language);
}
