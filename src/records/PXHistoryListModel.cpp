#include "records/PXHistoryListModel.h"

#include "records/UserKeys.h"
#include "platform/core/StrictObject.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

std::optional<PXHistoryListModel> PXHistoryListModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    PXHistoryListModel m;
    m.timeStr = o.number(QStringLiteral("timeStr"));
    m.title = o.text(QStringLiteral("title"));
    m.time = o.text(QStringLiteral("time"));
    m.fileName = o.text(QStringLiteral("fileName"));
    m.index = o.integer(QStringLiteral("index"));
    m.type = o.integer(QStringLiteral("type"));
    const QJsonArray lines = o.array(QStringLiteral("models"));
    if (!o.ok())
        return std::nullopt;
    for (const QJsonValue& element : lines) {
        std::optional<PXTranslationHistoryDetailsModel> line = PXTranslationHistoryDetailsModel::fromJson(element);
        if (!line)
            return std::nullopt;
        m.models.append(*line);
    }
    return m;
}

QJsonValue PXHistoryListModel::toJson() const
{
    QJsonArray lines;
    for (const PXTranslationHistoryDetailsModel& line : models)
        lines.append(line.toJson());
    return QJsonObject{
        {QStringLiteral("timeStr"), timeStr},
        {QStringLiteral("title"), title},
        {QStringLiteral("time"), time},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("index"), index},
        {QStringLiteral("type"), type},
        {QStringLiteral("models"), lines},
    };
}

PXHistoryListModel PXHistoryListModel::makeNow(const QString& title, const QString& fileName, qint64 type,
                                               const QList<PXTranslationHistoryDetailsModel>& lines)
{
    const QDateTime now = QDateTime::currentDateTime();
    PXHistoryListModel m;
    m.timeStr = double(now.toMSecsSinceEpoch()) / 1000.0;
    m.title = title;
    m.time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m.fileName = fileName;
    m.index = 0;
    m.type = type;
    m.models = lines;
    return m;
}

bool PXHistoryListModel::appendToStoredList(const PXHistoryListModel& session)
{
    if (session.models.isEmpty())
        return false;
    const ListKey<PXHistoryListModel> key = PersistKeys::historyListKey();
    QList<PXHistoryListModel> sessions = key.read();
    sessions.append(session);
    key.write(sessions);
    return true;
}
