#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct HttpRequest;

// A multipart/form-data body split into its parts.
struct MultipartPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray contentType;
    QByteArray data;
};

class MultipartForm {
public:
    // The parts of the request's body; nothing when the request is not a
    // multipart form with a boundary.
    static std::optional<QList<MultipartPart>> parse(const HttpRequest& request);
    // The first part with that name.
    static std::optional<MultipartPart> part(const QList<MultipartPart>& parts, const QString& name);
};
