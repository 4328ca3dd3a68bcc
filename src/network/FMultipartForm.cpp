/*
 * Builds a multipart body in memory and the matching content type. A caller takes one boundary
 * from newBoundary and passes the same value to encode and contentType, since the receiver splits
 * the body by the boundary named in the header.
 */
#include "network/FMultipartForm.h"

#include "platform/core/Json.h"

#include <QJsonDocument>
#include <QRandomGenerator>

QByteArray FMultipartForm::escapeQuoted(const QString& text)
{
    QByteArray out;
    // Going byte by byte is sound because UTF-8 uses only bytes above 127 for non-ASCII
    // characters, so none can match these cases. A name a"b becomes a%22b.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "%22";
            break;
        case '\\':
            out += "%5C";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString FMultipartForm::valueText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return Json(value).string();
}

QByteArray FMultipartForm::newBoundary()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray boundary("boundary_");
    // sizeof counts the closing null, so one is taken off: the index runs from 0 to 61 over 62
    // characters.
    for (int i = 0; i < 32; ++i)
        boundary += digits[QRandomGenerator::global()->bounded(int(sizeof(digits) - 1))];
    return boundary;
}

QByteArray FMultipartForm::contentType(const QByteArray& boundary)
{
    return "multipart/form-data; boundary=" + boundary;
}

QByteArray FMultipartForm::encode(const QJsonObject& parameters, const QByteArray& fileData, const QString& fileName,
    const QString& mimeType, const QByteArray& boundary)
{
    const QByteArray delimiter = "--" + boundary + "\r\n";
    QByteArray body;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"" + escapeQuoted(it.key()) + "\"\r\n\r\n";
        body += valueText(it.value()).toUtf8();
        body += "\r\n";
    }
    QByteArray type = mimeType.toUtf8();
    // A line break in the type would end its header line early. A blank type falls back to plain
    // binary.
    type.replace('\r', "").replace('\n', "");
    if (type.trimmed().isEmpty())
        type = "application/octet-stream";
    body += delimiter;
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + escapeQuoted(fileName) + "\"\r\n";
    body += "Content-Type: " + type + "\r\n\r\n";
    body += fileData;
    // The leading line break belongs to the delimiter, not to the file, so the file's bytes arrive
    // unchanged.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}
