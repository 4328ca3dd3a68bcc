#include "records/PXTranslationHistoryDetailsModel.h"

#include "platform/core/StrictObject.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

PXTranslationHistoryDetailsModel PXTranslationHistoryDetailsModel::initWithCurrentTime()
{
    PXTranslationHistoryDetailsModel m;
    m.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return m;
}

std::optional<PXTranslationHistoryDetailsModel> PXTranslationHistoryDetailsModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    PXTranslationHistoryDetailsModel m;
    m.time = o.text(QStringLiteral("time"));
    m.timeStr = o.number(QStringLiteral("timeStr"));
    m.sourceText = o.text(QStringLiteral("sourceText"));
    m.resultText = o.text(QStringLiteral("resultText"));
    m.sourceColor = o.text(QStringLiteral("sourceColor"));
    m.resultColor = o.text(QStringLiteral("resultColor"));
    m.imgage = o.text(QStringLiteral("imgage"));
    m.imgage1 = o.text(QStringLiteral("imgage1"));
    m.font = o.integer(QStringLiteral("font"));
    m.isPIP = o.flag(QStringLiteral("isPIP"));
    m.isComment = o.flag(QStringLiteral("isComment"));
    const QJsonArray comments = o.array(QStringLiteral("commentList"));
    if (o.has(QStringLiteral("segId")))
        m.segId = o.integer(QStringLiteral("segId"));
    m.index = o.integer(QStringLiteral("index"));
    m.surperIndex = o.integer(QStringLiteral("surperIndex"));
    m.isCollect = o.flag(QStringLiteral("isCollect"));
    m.isMine = o.flag(QStringLiteral("isMine"));
    m.isOne = o.flag(QStringLiteral("isOne"));
    if (!o.ok())
        return std::nullopt;
    for (const QJsonValue& element : comments) {
        std::optional<TranslationHistoryDetailsCommnetModel> comment = TranslationHistoryDetailsCommnetModel::fromJson(element);
        if (!comment)
            return std::nullopt;
        m.commentList.append(*comment);
    }
    return m;
}

QJsonValue PXTranslationHistoryDetailsModel::toJson() const
{
    QJsonArray comments;
    for (const TranslationHistoryDetailsCommnetModel& comment : commentList)
        comments.append(comment.toJson());
    QJsonObject o{
        {QStringLiteral("time"), time},
        {QStringLiteral("timeStr"), timeStr},
        {QStringLiteral("sourceText"), sourceText},
        {QStringLiteral("resultText"), resultText},
        {QStringLiteral("sourceColor"), sourceColor},
        {QStringLiteral("resultColor"), resultColor},
        {QStringLiteral("imgage"), imgage},
        {QStringLiteral("imgage1"), imgage1},
        {QStringLiteral("font"), font},
        {QStringLiteral("isPIP"), isPIP},
        {QStringLiteral("isComment"), isComment},
        {QStringLiteral("commentList"), comments},
        {QStringLiteral("index"), index},
        {QStringLiteral("surperIndex"), surperIndex},
        {QStringLiteral("isCollect"), isCollect},
        {QStringLiteral("isMine"), isMine},
        {QStringLiteral("isOne"), isOne},
    };
    if (segId)
        o.insert(QStringLiteral("segId"), *segId);
    return o;
}
