#include "settings/SavedSessionList.h"

#include "platform/core/Defaults.h"
#include "records/UserKeys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <numeric>

namespace SavedSessionList {

namespace {
    // The stored array and its sessions that read, without lines, element by
    // element; at[i] is the stored position of heads[i]. An element that does
    // not read is not among the heads and stays in raw as it is.
    struct Stored {
        QJsonArray raw;
        QList<PXHistoryListModel> heads;
        QList<int> at;
    };

    // A session's fields read by the record's own reader, its lines left out:
    // "models" must be an array, but its elements are not decoded here.
    std::optional<PXHistoryListModel> headOf(const QJsonValue& value)
    {
        QJsonObject object = value.toObject();
        if (!value.isObject() || !object.value(QStringLiteral("models")).isArray())
            return std::nullopt;
        object.insert(QStringLiteral("models"), QJsonArray());
        return PXHistoryListModel::fromJson(object);
    }

    // The whole session: its fields, and each of its lines that reads.
    std::optional<PXHistoryListModel> wholeOf(const QJsonValue& value)
    {
        std::optional<PXHistoryListModel> session = headOf(value);
        if (!session)
            return std::nullopt;
        for (const QJsonValue& line : value.toObject().value(QStringLiteral("models")).toArray()) {
            if (std::optional<PXTranslationHistoryDetailsModel> read = PXTranslationHistoryDetailsModel::fromJson(line))
                session->models.append(std::move(*read));
        }
        return session;
    }

    Stored readStored()
    {
        Stored s;
        const QJsonValue value = Defaults::instance().value(PersistKeys::historyListKey().key);
        if (!value.isArray())
            return s;
        s.raw = value.toArray();
        s.heads.reserve(s.raw.size());
        s.at.reserve(s.raw.size());
        for (int i = 0; i < s.raw.size(); ++i) {
            if (std::optional<PXHistoryListModel> head = headOf(s.raw.at(i))) {
                s.heads.append(std::move(*head));
                s.at.append(i);
            }
        }
        return s;
    }

    // Positions of the stored sessions in display order.
    QList<int> displayOrder(const QList<PXHistoryListModel>& heads)
    {
        QList<int> order(heads.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return heads[a].time > heads[b].time; });
        return order;
    }
}

QList<PXHistoryListModel> sortedByTime(QList<PXHistoryListModel> list)
{
    std::stable_sort(list.begin(), list.end(),
        [](const PXHistoryListModel& a, const PXHistoryListModel& b) { return a.time > b.time; });
    return list;
}

QList<PXHistoryListModel> readStoredHeads()
{
    return readStored().heads;
}

QList<PXHistoryListModel> load()
{
    return sortedByTime(readStoredHeads());
}

bool sameSession(const PXHistoryListModel& a, const PXHistoryListModel& b)
{
    return a.fileName == b.fileName && a.timeStr == b.timeStr && a.time == b.time && a.title == b.title;
}

std::optional<int> positionOf(const QList<PXHistoryListModel>& list, const QList<PXHistoryListModel>& shown, int row)
{
    if (row < 0 || row >= shown.size())
        return std::nullopt;
    const PXHistoryListModel& wanted = shown.at(row);
    int skip = 0;
    for (int i = 0; i < row; ++i) {
        if (sameSession(shown.at(i), wanted))
            ++skip;
    }
    std::optional<int> lastMatch;
    for (int i = 0; i < list.size(); ++i) {
        if (!sameSession(list.at(i), wanted))
            continue;
        if (skip == 0)
            return i;
        lastMatch = i;
        --skip;
    }
    // Fewer copies are stored than were shown: the last one is the record.
    return lastMatch;
}

namespace {
    // The stored list in display order and where the row shown at row sits
    // in it (an index into order), if it is stored at all.
    struct ShownPlace {
        Stored stored;
        QList<int> order;
        std::optional<int> at;
    };

    ShownPlace placeOfShown(const QList<PXHistoryListModel>& shown, int row)
    {
        ShownPlace place { readStored(), {}, std::nullopt };
        place.order = displayOrder(place.stored.heads);
        QList<PXHistoryListModel> sorted;
        sorted.reserve(place.order.size());
        for (int i : place.order)
            sorted.append(place.stored.heads.at(i));
        place.at = positionOf(sorted, shown, row);
        return place;
    }
}

bool removeShown(const QList<PXHistoryListModel>& shown, int row)
{
    const auto [stored, order, at] = placeOfShown(shown, row);
    if (!at)
        return false;
    // The others are stored back as they were stored, in display order, and
    // after them the elements that do not read, as they were.
    QJsonArray rest;
    for (int i = 0; i < order.size(); ++i) {
        if (i != *at)
            rest.append(stored.raw.at(stored.at.at(order.at(i))));
    }
    for (int i = 0, next = 0; i < stored.raw.size(); ++i) {
        if (next < stored.at.size() && stored.at.at(next) == i)
            ++next;
        else
            rest.append(stored.raw.at(i));
    }
    Defaults::instance().setValue(PersistKeys::historyListKey().key, rest);
    return true;
}

std::optional<PXHistoryListModel> findShown(const QList<PXHistoryListModel>& shown, int row)
{
    const auto [stored, order, at] = placeOfShown(shown, row);
    if (!at)
        return std::nullopt;
    return wholeOf(stored.raw.at(stored.at.at(order.at(*at))));
}
}
