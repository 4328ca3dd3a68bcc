#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

// The user's last document translation; one record per user, replaced by
// every new upload.
struct DocumentTranslationModel {
    double timeStr = 0; // seconds since 1970 (UTC) at the upload
    QString title; // the uploaded file's name
    QString time; // local "yyyy-MM-dd HH:mm:ss"
    QString fileName; // last path component of the uploaded file
    qint64 index = 0; // always 0
    QString form; // source language's display name
    QString to; // target language's display name
    QString status; // "0" translating, "1" done, "-1" failed
    QString orginPath; // the server's job id
    QString translatePath; // download address, empty until known

    // Stored form: all ten keys required.
    static constexpr auto fields()
    {
        using M = DocumentTranslationModel;
        return std::tuple {
            recordField("timeStr", &M::timeStr),
            recordField("title", &M::title),
            recordField("time", &M::time),
            recordField("fileName", &M::fileName),
            recordField("index", &M::index),
            recordField("form", &M::form),
            recordField("to", &M::to),
            recordField("status", &M::status),
            recordField("orginPath", &M::orginPath),
            recordField("translatePath", &M::translatePath),
        };
    }

    static std::optional<DocumentTranslationModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const DocumentTranslationModel&) const = default;
};
