/*
 * Builds the record of a finished live session and adds it to the stored list; JSON conversion is
 * left to RecordCoder and the table in fields().
 */
#include "records/PXHistoryListModel.h"

#include "records/RecordCoder.h"
#include "records/UserKeys.h"

#include <QDateTime>

std::optional<PXHistoryListModel> PXHistoryListModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<PXHistoryListModel>(value);
}

QJsonValue PXHistoryListModel::toJson() const
{
    return RecordCoder::encode(*this);
}

PXHistoryListModel PXHistoryListModel::makeNow(
    const QString& title, const QString& fileName, qint64 type, const QList<PXTranslationHistoryDetailsModel>& lines)
{
    // One clock reading feeds both timeStr and time, so the two describe the same moment.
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

bool PXHistoryListModel::appendToStoredList(Defaults& defaults, const PXHistoryListModel& session)
{
    // A session without lines is refused before the store is touched.
    if (session.models.isEmpty())
        return false;
    return PersistKeys::historyListKey(defaults).append(session);
}
