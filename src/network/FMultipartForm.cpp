#include "network/FMultipartForm.h"

#include "platform/core/Json.h"

#include <QHttpMultiPart>
#include <QJsonDocument>

QByteArray FMultipartForm::escapeQuoted(const QString& text)
{
    QByteArray out;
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

QHttpMultiPart* FMultipartForm::build(const QJsonObject& parameters, const QByteArray& fileData,
    const QString& fileName, const QString& mimeType, QObject* parent)
{
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + escapeQuoted(it.key()) + '"');
        part.setBody(valueText(it.value()).toUtf8());
        form->append(part);
    }
    QByteArray type = mimeType.toUtf8();
    type.replace('\r', "").replace('\n', "");
    if (type.trimmed().isEmpty())
        type = "application/octet-stream";
    QHttpPart file;
    file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + escapeQuoted(fileName) + '"');
    file.setRawHeader("Content-Type", type);
    file.setBody(fileData);
    form->append(file);
    return form;
}
