#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The user's last document translation; one record per user, replaced by
// every new upload.
struct DocumentTranslationModel {
    double timeStr = 0;    // seconds since 1970 (UTC) at the upload
    QString title;         // the uploaded file's name
    QString time;          // local "yyyy-MM-dd HH:mm:ss"
    QString fileName;      // last path component of the uploaded file
    qint64 index = 0;      // always 0
    QString form;          // source language's display name
    QString to;            // target language's display name
    QString status;        // "0" translating, "1" done, "-1" failed
    QString orginPath;     // the server's job id
    QString translatePath; // download address, empty until known

    static std::optional<DocumentTranslationModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const DocumentTranslationModel&) const = default;
};
