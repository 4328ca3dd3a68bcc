/*
 * Converts the subtitle settings to and from their stored JSON, leaving both directions to
 * RecordCoder.
 */
#include "records/TranslateSettingModel.h"

#include "records/RecordCoder.h"

std::optional<TranslateSettingModel> TranslateSettingModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<TranslateSettingModel>(value);
}

QJsonValue TranslateSettingModel::toJson() const
{
    return RecordCoder::encode(*this);
}
