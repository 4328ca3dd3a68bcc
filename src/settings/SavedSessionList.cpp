#include "settings/SavedSessionList.h"

#include "records/UserKeys.h"

#include <algorithm>

namespace SavedSessionList {

QList<PXHistoryListModel> sortedByTime(QList<PXHistoryListModel> list)
{
    std::stable_sort(list.begin(), list.end(),
        [](const PXHistoryListModel& a, const PXHistoryListModel& b) { return a.time > b.time; });
    return list;
}

QList<PXHistoryListModel> load()
{
    return sortedByTime(PersistKeys::historyListKey().read());
}

bool sameSession(const PXHistoryListModel& a, const PXHistoryListModel& b)
{
    return a.fileName == b.fileName && a.timeStr == b.timeStr && a.time == b.time && a.title == b.title;
}

int occurrenceBefore(const QList<PXHistoryListModel>& shown, int row)
{
    int n = 0;
    for (int i = 0; i < row; ++i) {
        if (sameSession(shown.at(i), shown.at(row)))
            ++n;
    }
    return n;
}

std::optional<int> positionOf(const QList<PXHistoryListModel>& list, const QList<PXHistoryListModel>& shown, int row)
{
    if (row < 0 || row >= shown.size())
        return std::nullopt;
    const PXHistoryListModel& wanted = shown.at(row);
    int skip = occurrenceBefore(shown, row);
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

bool removeShown(const QList<PXHistoryListModel>& shown, int row)
{
    QList<PXHistoryListModel> list = load();
    const std::optional<int> at = positionOf(list, shown, row);
    if (!at)
        return false;
    list.removeAt(*at);
    PersistKeys::historyListKey().write(list);
    return true;
}

std::optional<PXHistoryListModel> findShown(const QList<PXHistoryListModel>& shown, int row)
{
    const QList<PXHistoryListModel> list = load();
    const std::optional<int> at = positionOf(list, shown, row);
    if (!at)
        return std::nullopt;
    return list.at(*at);
}
}
