/*
 * Walks a JSON value recursively and returns a copy in which the strings carry the server's
 * address, leaving the seeded value unchanged.
 */
#include "RequestContext.h"

#include <QJsonArray>
#include <QJsonObject>

QJsonValue RequestContext::expand(const QJsonValue& value) const
{
    if (value.isString()) {
        QString text = value.toString();
        return text.replace(QStringLiteral("{base}"), baseUrl);
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(expand(item));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        // Only the values are expanded; the keys stay as they are.
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), expand(it.value()));
        return out;
    }
    // Numbers, Booleans and null hold no text to replace.
    return value;
}
