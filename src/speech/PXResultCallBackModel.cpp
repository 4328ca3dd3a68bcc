/*
 * Turns one JSON message of the transcription service into nested optionals. The header goes
 * through its own parser, while the payload is read member by member, with helpers that check the
 * JSON type before a value is taken. No error is reported: a bad member leaves just its own field
 * empty.
 */
#include "speech/PXResultCallBackModel.h"

#include "platform/core/NumberRange.h"

namespace {
std::optional<qint64> optInt(const QJsonObject& o, const char* key)
{
    // A missing key yields an undefined value, which fails the number test just as a wrong type
    // does, so an absent member, a null and the string "5" all come out empty.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? truncatedInt64(v.toDouble()) : std::nullopt;
}

std::optional<QString> optText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}
}

PXResultCallBackModel PXResultCallBackModel::fromJson(const QJsonObject& o)
{
    PXResultCallBackModel model;
    model.header = PXHeaderRequestModel::fromJson(o.value(QLatin1String("header")));
    const QJsonValue payloadValue = o.value(QLatin1String("payload"));
    if (payloadValue.isObject()) {
        const QJsonObject p = payloadValue.toObject();
        PXPayloadCallBackModel payload;
        payload.session_id = optText(p, "session_id");
        payload.index = optInt(p, "index");
        payload.time = optInt(p, "time");
        payload.begin_time = optInt(p, "begin_time");
        payload.result = optText(p, "result");
        if (p.value(QLatin1String("confidence")).isDouble())
            payload.confidence = p.value(QLatin1String("confidence")).toDouble();
        payload.status = optInt(p, "status");
        if (p.value(QLatin1String("words")).isObject()) {
            const QJsonObject w = p.value(QLatin1String("words")).toObject();
            payload.words = PXWordsCallBackModel { optText(w, "text"), optInt(w, "startTime"), optInt(w, "endTime") };
        }
        if (p.value(QLatin1String("stash_result")).isObject()) {
            const QJsonObject s = p.value(QLatin1String("stash_result")).toObject();
            payload.stash_result = PXStashCallBackModel { optInt(s, "sentenceId"), optInt(s, "beginTime"),
                optText(s, "text"), optInt(s, "currentTime") };
        }
        // An empty payload object still sets the payload, with its fields all empty; a missing or
        // non-object one leaves it unset.
        model.payload = payload;
    }
    return model;
}
