#pragma once

#include "records/RecordField.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

// One picture translation; a list per user, oldest first.
struct PictureHistoryModel {
    double timeStr = 0; // seconds since 1970 (UTC) at the result
    QString title; // timeStr as decimal text, always with a point
    QString time; // local "yyyy-MM-dd HH:mm:ss"
    // An earlier form kept the pictures in the record: TIFF data, base64 in
    // 64-character CRLF lines. Records now hold them empty and name files.
    QString oldImgage; // submitted picture
    QString newImgage; // translated picture
    QString sourceText; // recognised text
    QString resultText; // translated text
    QString form; // source language's display name
    QString to; // target language's display name
    // The pictures' file names in the picture folder (written when present).
    std::optional<QString> oldImageFile = std::nullopt;
    std::optional<QString> newImageFile = std::nullopt;

    // Stored form: the nine keys of the earlier form required, the two file
    // names optional.
    static constexpr auto fields()
    {
        using M = PictureHistoryModel;
        return std::tuple {
            recordField("timeStr", &M::timeStr),
            recordField("title", &M::title),
            recordField("time", &M::time),
            recordField("oldImgage", &M::oldImgage),
            recordField("newImgage", &M::newImgage),
            recordField("sourceText", &M::sourceText),
            recordField("resultText", &M::resultText),
            recordField("form", &M::form),
            recordField("to", &M::to),
            recordField("oldImageFile", &M::oldImageFile),
            recordField("newImageFile", &M::newImageFile),
        };
    }

    static std::optional<PictureHistoryModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The shortest decimal text that reads back as the same double, with a
    // point always present ("1702540800.0", "1702540800.25").
    static QString titleForTime(double seconds);
    // Image bytes as stored in the record: base64, CR LF after every 64 characters.
    static QString encodeImage(const QByteArray& bytes);
    // The bytes back from that form (line breaks ignored); empty when not base64.
    static QByteArray decodeImage(const QString& text);

    bool operator==(const PictureHistoryModel&) const = default;
};
