#pragma once

#include "records/TranslationHistoryDetailsCommnetModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One transcript line of a saved session.
struct PXTranslationHistoryDetailsModel {
    QString time;       // local "yyyy-MM-dd HH:mm:ss" when the line was made
    double timeStr = 0;
    QString sourceText;
    QString resultText;
    QString sourceColor = QStringLiteral("#f9f9f9");
    QString resultColor = QStringLiteral("#f9f9f9");
    QString imgage;
    QString imgage1;
    qint64 font = 14;
    bool isPIP = false;
    bool isComment = false;
    QList<TranslationHistoryDetailsCommnetModel> commentList;
    std::optional<qint64> segId;  // written only when present
    qint64 index = 0;             // sentence number of an operator translation row
    qint64 surperIndex = 0;
    bool isCollect = false;
    bool isMine = true;
    bool isOne = true;

    // A new line stamped with the current local time.
    static PXTranslationHistoryDetailsModel initWithCurrentTime();

    // Stored form: every key required except "segId" (missing or null: none).
    static std::optional<PXTranslationHistoryDetailsModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const PXTranslationHistoryDetailsModel&) const = default;
};
