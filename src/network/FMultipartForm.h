#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QHttpMultiPart;
class QObject;

// The multipart form of an upload: one text part per parameter, then the
// file part "file". Names and file names are escaped so that no quote,
// backslash or line break can end the header early.
class FMultipartForm {
public:
    static QHttpMultiPart* build(const QJsonObject& parameters, const QByteArray& fileData, const QString& fileName,
        const QString& mimeType, QObject* parent);

    // Text inside a quoted header parameter: '"', '\\', CR and LF percent-encoded.
    static QByteArray escapeQuoted(const QString& text);
    // The text form of a parameter value.
    static QString valueText(const QJsonValue& value);
};
