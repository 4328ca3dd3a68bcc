#pragma once

#include "records/RecordField.h"
#include "records/TranslationHistoryDetailsCommnetModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <tuple>

// One transcript line of a saved session.
struct PXTranslationHistoryDetailsModel {
    QString time; // local "yyyy-MM-dd HH:mm:ss" when the line was made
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
    std::optional<qint64> segId; // written only when present
    qint64 index = 0; // sentence number of an operator translation row
    qint64 surperIndex = 0;
    bool isCollect = false;
    bool isMine = true;
    bool isOne = true;
    // Set (true) on the line of a sentence whose translation failed: its
    // translation is empty because none came, not because the sentence has
    // none. Written only when set, so that lines read as before and an older
    // reader, which ignores keys it does not know, reads this one too.
    std::optional<bool> isUntranslated;

    // A new line stamped with the current local time.
    static PXTranslationHistoryDetailsModel initWithCurrentTime();

    // Stored form: every key required except "segId" and "isUntranslated"
    // (missing or null: none).
    static constexpr auto fields()
    {
        using M = PXTranslationHistoryDetailsModel;
        return std::tuple {
            recordField("time", &M::time),
            recordField("timeStr", &M::timeStr),
            recordField("sourceText", &M::sourceText),
            recordField("resultText", &M::resultText),
            recordField("sourceColor", &M::sourceColor),
            recordField("resultColor", &M::resultColor),
            recordField("imgage", &M::imgage),
            recordField("imgage1", &M::imgage1),
            recordField("font", &M::font),
            recordField("isPIP", &M::isPIP),
            recordField("isComment", &M::isComment),
            recordField("commentList", &M::commentList),
            recordField("segId", &M::segId),
            recordField("index", &M::index),
            recordField("surperIndex", &M::surperIndex),
            recordField("isCollect", &M::isCollect),
            recordField("isMine", &M::isMine),
            recordField("isOne", &M::isOne),
            recordField("isUntranslated", &M::isUntranslated),
        };
    }

    static std::optional<PXTranslationHistoryDetailsModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool untranslated() const { return isUntranslated.value_or(false); }
    // Marks the line as one whose translation failed: it carries no
    // translation at all, not even one of a part of its sentence.
    void markUntranslated()
    {
        isUntranslated = true;
        resultText.clear();
    }

    bool operator==(const PXTranslationHistoryDetailsModel&) const = default;
};
