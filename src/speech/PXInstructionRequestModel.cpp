/*
 * Builds the JSON instruction for the speech service from an optional header and an optional
 * payload, and can read a header back. A new header starts with the configured app key and two
 * separate fresh ids, so instructions that belong to one task must be given the same task_id by
 * the caller.
 */
#include "speech/PXInstructionRequestModel.h"

#include "platform/core/Endpoints.h"

#include <QUuid>

PXHeaderRequestModel::PXHeaderRequestModel()
    : appkey(Endpoints::instance().transcriptionAppKey)
    , message_id(newId())
    , task_id(newId())
{
}

QString PXHeaderRequestModel::newId()
{
    // Id128 gives 32 hexadecimal digits without braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128).toLower();
}

QJsonObject PXHeaderRequestModel::toJson() const
{
    return QJsonObject { { "appkey", appkey }, { "message_id", message_id }, { "task_id", task_id },
        { "namespace", namespace_ }, { "name", name } };
}

std::optional<PXHeaderRequestModel> PXHeaderRequestModel::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Missing or non-string keys keep the constructor's values: an object holding only "name"
    // still gets the app key and new ids.
    PXHeaderRequestModel header;
    auto read = [&o](const char* key, QString& out) {
        if (o.value(QLatin1String(key)).isString())
            out = o.value(QLatin1String(key)).toString();
    };
    read("appkey", header.appkey);
    read("message_id", header.message_id);
    read("task_id", header.task_id);
    read("namespace", header.namespace_);
    read("name", header.name);
    return header;
}

QJsonObject PXPayloadRequestModel::toJson() const
{
    return QJsonObject { { "enable_intermediate_result", enable_intermediate_result },
        { "enable_punctuation_prediction", enable_punctuation_prediction },
        { "enable_inverse_text_normalization", enable_inverse_text_normalization } };
}

QJsonObject PXInstructionRequestModel::toJson() const
{
    QJsonObject o;
    // An unset part leaves its key out altogether instead of writing null.
    if (header)
        o.insert(QStringLiteral("header"), header->toJson());
    if (payload)
        o.insert(QStringLiteral("payload"), payload->toJson());
    return o;
}
