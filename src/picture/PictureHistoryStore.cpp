#include "picture/PictureHistoryStore.h"

#include "platform/core/Defaults.h"
#include "records/UserKeys.h"

#include <QJsonObject>

namespace {
bool isRecord(const QJsonValue& value)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    static const char* texts[]
        = { "title", "time", "oldImgage", "newImgage", "sourceText", "resultText", "form", "to" };
    if (!o.value(QStringLiteral("timeStr")).isDouble())
        return false;
    for (const char* key : texts)
        if (!o.value(QLatin1String(key)).isString())
            return false;
    return true;
}
}

PictureHistoryRows::PictureHistoryRows(const QJsonArray& stored)
    : m_rows(stored)
{
}

PictureHistoryModel PictureHistoryRows::at(int row) const
{
    if (row < 0 || row >= count())
        return PictureHistoryModel();
    return PictureHistoryModel::fromJson(m_rows.at(row)).value_or(PictureHistoryModel());
}

QString PictureHistoryRows::titleAt(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_rows.at(row).toObject().value(QStringLiteral("title")).toString();
}

QString PictureHistoryRows::newImageAt(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_rows.at(row).toObject().value(QStringLiteral("newImgage")).toString();
}

namespace PictureHistoryStore {

QString key()
{
    return PersistKeys::pictureHistoryKey().key;
}

PictureHistoryRows rows()
{
    const QJsonValue stored = Defaults::instance().value(key());
    if (!stored.isArray())
        return PictureHistoryRows();
    const QJsonArray array = stored.toArray();
    for (const QJsonValue& element : array)
        if (!isRecord(element))
            return PictureHistoryRows();
    return PictureHistoryRows(array);
}

QList<PictureHistoryModel> read()
{
    return PersistKeys::pictureHistoryKey().read();
}

void append(const PictureHistoryModel& record)
{
    QJsonArray array = rows().stored();
    array.append(record.toJson());
    Defaults::instance().setValue(key(), array);
}

bool remove(const PictureHistoryModel& record)
{
    QJsonArray array = rows().stored();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject o = array.at(i).toObject();
        if (o.value(QStringLiteral("timeStr")).toDouble() == record.timeStr
            && o.value(QStringLiteral("title")).toString() == record.title) {
            array.removeAt(i);
            Defaults::instance().setValue(key(), array);
            return true;
        }
    }
    Defaults::instance().setValue(key(), array);
    return false;
}
}
