/*
 * Decodes one message of the speech-translation service, with the outer item handing its "result"
 * object to the inner item's parser. Each member is taken only when its JSON type fits. Otherwise
 * the field keeps the value it was constructed with, so the defaults in the struct declarations
 * decide what a sparse message looks like.
 */
#include "speech/PXYDTranslateSuperSocketItem.h"

#include "platform/core/NumberRange.h"

namespace {
std::optional<qint64> optionalInt(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    return truncatedInt64(v.toDouble());
}

// Writes to out only when the member is a string, so the caller's default survives: a message
// without "errorCode" keeps "0".
void readString(const QJsonObject& o, const char* key, QString& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        out = v.toString();
}
}

PXTranslateResultItem PXTranslateResultItem::fromJson(const QJsonObject& o)
{
    PXTranslateResultItem item;
    item.segId = optionalInt(o, "segId");
    item.bg = optionalInt(o, "bg");
    item.ed = optionalInt(o, "ed");
    readString(o, "context", item.context);
    readString(o, "tranContent", item.tranContent);
    if (o.value(QLatin1String("partial")).isBool())
        item.partial = o.value(QLatin1String("partial")).toBool();
    if (o.value(QLatin1String("size")).isDouble())
        item.size = o.value(QLatin1String("size")).toDouble();
    if (o.value(QLatin1String("isLast")).isBool())
        item.isLast = o.value(QLatin1String("isLast")).toBool();
    return item;
}

PXYDTranslateSuperSocketItem PXYDTranslateSuperSocketItem::fromJson(const QJsonObject& o)
{
    PXYDTranslateSuperSocketItem item;
    // A missing, null or non-object result leaves the optional empty, which tells such a message
    // from one whose result object merely lacks members.
    if (o.value(QLatin1String("result")).isObject())
        item.result = PXTranslateResultItem::fromJson(o.value(QLatin1String("result")).toObject());
    readString(o, "errorCode", item.errorCode);
    readString(o, "action", item.action);
    return item;
}
