/*
 * Converts between JSON text and QJsonObject through QJsonDocument, by way of UTF-8 bytes.
 */
#include "text/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>

QJsonObject jsonObjectFromString(const QString& text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A top-level array parses without error, hence the second test. Callers cannot tell a failure
    // from the text "{}".
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QJsonObject();
    return doc.object();
}

QString jsonStringFromObject(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
