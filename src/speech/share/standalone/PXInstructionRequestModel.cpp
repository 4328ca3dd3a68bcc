/*
 * Turns instruction records into JSON objects through the field lists they declare, and reads a
 * header back from a reply.
 */
#include "speech/share/standalone/PXInstructionRequestModel.h"

#include "records/RecordCoder.h"

#include <QUuid>

PXHeaderRequestModel::PXHeaderRequestModel(const QString& appkey)
    : appkey(appkey)
    , message_id(newId())
    , task_id(newId())
{
}

QString PXHeaderRequestModel::newId()
{
    // Id128 leaves out braces and hyphens, so the 16 bytes of a UUID give exactly 32 characters.
    return QUuid::createUuid().toString(QUuid::Id128).toLower();
}

QJsonObject PXHeaderRequestModel::toJson() const
{
    return RecordCoder::encode(*this);
}

std::optional<PXHeaderRequestModel> PXHeaderRequestModel::fromJson(const QJsonValue& value)
{
    // An undefined value, as for an absent key, ends here too.
    if (!value.isObject())
        return std::nullopt;
    return RecordCoder::decodeLenient<PXHeaderRequestModel>(value.toObject());
}

QJsonObject PXPayloadRequestModel::toJson() const
{
    return RecordCoder::encode(*this);
}

QJsonObject PXInstructionRequestModel::toJson() const
{
    return RecordCoder::encode(*this);
}
