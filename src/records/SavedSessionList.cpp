#include "records/SavedSessionList.h"

#include "platform/core/Defaults.h"
#include "records/UserKeys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace SavedSessionList {

namespace {
    // The stored list's index and its sessions that read, without lines,
    // entry by entry; at[i] is the index position of heads[i]. An entry that
    // does not read is not among the heads and stays in the store as it is.
    struct Stored {
        QList<SavedSessionStore::Entry> entries;
        QList<PXHistoryListModel> heads;
        QList<int> at;
    };

    // A session's fields read by the record's own reader (the index holds
    // them with no lines).
    const std::optional<PXHistoryListModel>& headOf(const SavedSessionStore::Entry& entry)
    {
        return entry.head;
    }

    // The whole session: its fields, and each of its lines that reads.
    std::optional<PXHistoryListModel> wholeOf(const QJsonValue& value)
    {
        QJsonObject object = value.toObject();
        if (!value.isObject() || !object.value(QStringLiteral("models")).isArray())
            return std::nullopt;
        const QJsonArray lines = object.value(QStringLiteral("models")).toArray();
        object.insert(QStringLiteral("models"), QJsonArray());
        std::optional<PXHistoryListModel> session = PXHistoryListModel::fromJson(object);
        if (!session)
            return std::nullopt;
        for (const QJsonValue& line : lines) {
            if (std::optional<PXTranslationHistoryDetailsModel> read = PXTranslationHistoryDetailsModel::fromJson(line))
                session->models.append(std::move(*read));
        }
        return session;
    }

    Stored readStored(Defaults& defaults)
    {
        Stored s;
        s.entries = PersistKeys::historyListKey(defaults).store().entries();
        s.heads.reserve(s.entries.size());
        s.at.reserve(s.entries.size());
        for (int i = 0; i < s.entries.size(); ++i) {
            if (const std::optional<PXHistoryListModel>& head = headOf(s.entries.at(i))) {
                s.heads.append(*head);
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

QList<PXHistoryListModel> readStoredHeads(Defaults& defaults)
{
    QList<SavedSessionStore::Entry> entries = PersistKeys::historyListKey(defaults).store().entries();
    QList<PXHistoryListModel> heads;
    heads.reserve(entries.size());
    for (SavedSessionStore::Entry& entry : entries) {
        if (entry.head)
            heads.append(std::move(*entry.head));
    }
    return heads;
}

QList<PXHistoryListModel> load(Defaults& defaults)
{
    return sortedByTime(readStoredHeads(defaults));
}

SavedSessionRows loadRows(Defaults& defaults)
{
    return SavedSessionRows::newestFirst(PersistKeys::historyListKey(defaults).store().heads());
}

QString takeRepairs()
{
    return SavedSessionStore::takeRepairs();
}

bool sameSession(const PXHistoryListModel& a, const PXHistoryListModel& b)
{
    return a.fileName == b.fileName && a.timeStr == b.timeStr && a.time == b.time && a.title == b.title;
}

std::optional<int> positionOf(const QList<PXHistoryListModel>& list, const SavedSessionRows& shown, int row)
{
    if (row < 0 || row >= shown.size())
        return std::nullopt;
    const PXHistoryListModel wanted = shown.at(row);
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

    ShownPlace placeOfShown(Defaults& defaults, const SavedSessionRows& shown, int row)
    {
        ShownPlace place { readStored(defaults), {}, std::nullopt };
        place.order = displayOrder(place.stored.heads);
        QList<PXHistoryListModel> sorted;
        sorted.reserve(place.order.size());
        for (int i : place.order)
            sorted.append(place.stored.heads.at(i));
        place.at = positionOf(sorted, shown, row);
        return place;
    }
}

bool removeShown(Defaults& defaults, const SavedSessionRows& shown, int row)
{
    return removeShownOutcome(defaults, shown, row) == Removal::removed;
}

Removal removeShownOutcome(Defaults& defaults, const SavedSessionRows& shown, int row)
{
    const auto [stored, order, at] = placeOfShown(defaults, shown, row);
    if (!at)
        return Removal::gone;
    // The others are stored back as they were stored, in display order, and
    // after them the elements that do not read, as they were.
    QList<SavedSessionStore::Entry> rest;
    rest.reserve(stored.entries.size());
    for (int i = 0; i < order.size(); ++i) {
        if (i != *at)
            rest.append(stored.entries.at(stored.at.at(order.at(i))));
    }
    for (int i = 0, next = 0; i < stored.entries.size(); ++i) {
        if (next < stored.at.size() && stored.at.at(next) == i)
            ++next;
        else
            rest.append(stored.entries.at(i));
    }
    return PersistKeys::historyListKey(defaults).store().keepOnly(rest) ? Removal::removed : Removal::failed;
}

std::optional<PXHistoryListModel> findShown(Defaults& defaults, const SavedSessionRows& shown, int row)
{
    const Found found = openShown(defaults, shown, row);
    if (found.outcome != Found::opened)
        return std::nullopt;
    return found.session;
}

Found openShown(Defaults& defaults, const SavedSessionRows& shown, int row)
{
    const auto [stored, order, at] = placeOfShown(defaults, shown, row);
    if (!at)
        return { Found::gone, std::nullopt };
    const SavedSessionStore::Entry& entry = stored.entries.at(stored.at.at(order.at(*at)));
    SavedSessionStore store = PersistKeys::historyListKey(defaults).store();
    const std::optional<QJsonValue> element = store.element(entry.file);
    std::optional<PXHistoryListModel> whole = element ? wholeOf(*element) : std::nullopt;
    if (whole)
        return { Found::opened, std::move(whole) };
    // The file is gone, or did not read and was kept aside: the session is
    // no longer listed (what was kept stays kept).
    QList<SavedSessionStore::Entry> rest = stored.entries;
    rest.removeAt(stored.at.at(order.at(*at)));
    store.keepOnly(rest);
    return { Found::unreadable, std::nullopt };
}
bool isMoving(Defaults& defaults)
{
    return SavedSessionStore::isMoving(PersistKeys::historyListKey(defaults).key);
}

void whenMoved(Defaults& defaults, QObject* context, std::function<void()> then)
{
    // The move marks its list for as long as it runs; the mark is looked at
    // a few times a second.
    const QString key = PersistKeys::historyListKey(defaults).key;
    auto* poll = new QTimer(context);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, then = std::move(then)] {
        if (SavedSessionStore::isMoving(key))
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

}
