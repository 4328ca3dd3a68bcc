#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The multipart form of an upload: one text part per parameter, then the
// file part "file". Names and file names are escaped so that no quote,
// backslash or line break can end the header early.
class FMultipartForm {
public:
    // The whole body, parts separated by the boundary.
    static QByteArray encode(const QJsonObject& parameters, const QByteArray& fileData, const QString& fileName,
        const QString& mimeType, const QByteArray& boundary);
    // A fresh random boundary (letters and digits only, so it needs no quoting).
    static QByteArray newBoundary();
    // "multipart/form-data; boundary=" + boundary
    static QByteArray contentType(const QByteArray& boundary);

    // Text inside a quoted header parameter: '"', '\\', CR and LF percent-encoded.
    static QByteArray escapeQuoted(const QString& text);
    // The text form of a parameter value.
    static QString valueText(const QJsonValue& value);
};
