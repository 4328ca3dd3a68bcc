#pragma once

#include "records/PXTranslationHistoryDetailsModel.h"
#include "records/RecordField.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <tuple>

class Defaults;

// One saved live session; the list of a user's sessions is kept in the
// store of PersistKeys::historyListKey(defaults).
struct PXHistoryListModel {
    double timeStr = 0; // seconds since 1970 (UTC) when the session was saved
    QString title; // the saving window's name
    QString time; // local "yyyy-MM-dd HH:mm:ss"
    QString fileName; // recording name without extension
    qint64 index = 0; // 0 when stored; list pages number their copies
    qint64 type = 0; // 0 interpreting or speech recognition, 2 headphones
    QList<PXTranslationHistoryDetailsModel> models;

    // Stored form: all seven keys required; "models" holds the lines.
    static constexpr auto fields()
    {
        using M = PXHistoryListModel;
        return std::tuple {
            recordField("timeStr", &M::timeStr),
            recordField("title", &M::title),
            recordField("time", &M::time),
            recordField("fileName", &M::fileName),
            recordField("index", &M::index),
            recordField("type", &M::type),
            recordField("models", &M::models),
        };
    }

    static std::optional<PXHistoryListModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The record a stopping window saves now: the current time in both forms,
    // index 0.
    static PXHistoryListModel makeNow(const QString& title, const QString& fileName, qint64 type,
        const QList<PXTranslationHistoryDetailsModel>& lines);
    // Appends a finished session to the signed-in user's list. A session
    // without lines, or one that could not be written, gives false.
    static bool appendToStoredList(Defaults& defaults, const PXHistoryListModel& session);

    // The recording's file names: played as ".caf", exported as ".wav".
    QString recordingFileName() const { return fileName + QStringLiteral(".caf"); }
    QString exportFileName() const { return fileName + QStringLiteral(".wav"); }
    // Row title of a list page: the row's number, a full stop and the title.
    QString rowTitle(int row) const { return QString::number(row + 1) + QStringLiteral(".") + title; }

    bool operator==(const PXHistoryListModel&) const = default;
};
