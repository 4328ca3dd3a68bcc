/*
 * Converts a line's comment to and from its stored JSON through RecordCoder; fromJson() gives none
 * when the value does not decode.
 */
#include "records/TranslationHistoryDetailsCommnetModel.h"

#include "records/RecordCoder.h"

std::optional<TranslationHistoryDetailsCommnetModel> TranslationHistoryDetailsCommnetModel::fromJson(
    const QJsonValue& value)
{
    return RecordCoder::decode<TranslationHistoryDetailsCommnetModel>(value);
}

QJsonValue TranslationHistoryDetailsCommnetModel::toJson() const
{
    return RecordCoder::encode(*this);
}
