/*
 * Reads and writes the stored record through the one table in fields(), so a missing key decodes
 * to none.
 */
#include "records/DocumentTranslationModel.h"

#include "records/RecordCoder.h"

std::optional<DocumentTranslationModel> DocumentTranslationModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<DocumentTranslationModel>(value);
}

QJsonValue DocumentTranslationModel::toJson() const
{
    return RecordCoder::encode(*this);
}
