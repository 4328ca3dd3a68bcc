#pragma once

#include "records/PXHistoryListModel.h"

#include <QList>
#include <optional>

// The signed-in user's saved sessions as the two saved-session lists show
// them: newest first by the "time" text, and the identity by which a
// displayed row finds its record again after the stored list changed.
namespace SavedSessionList {
// Sorted by the time text, larger first; equal times keep their order.
QList<PXHistoryListModel> sortedByTime(QList<PXHistoryListModel> list);
// The stored list, sorted for display.
QList<PXHistoryListModel> load();

// Whether two records are the same saved session: same recording name,
// moment of saving (both forms) and title.
bool sameSession(const PXHistoryListModel& a, const PXHistoryListModel& b);
// How many records before position `row` of `shown` are the same session as
// the record at `row` (0 for the usual unique record).
int occurrenceBefore(const QList<PXHistoryListModel>& shown, int row);
// The position in `list` of the record shown at `row` of `shown`: the same
// session, and among equal ones the same occurrence; none when the stored
// list no longer holds it.
std::optional<int> positionOf(const QList<PXHistoryListModel>& list, const QList<PXHistoryListModel>& shown, int row);

// Deletes the record shown at `row` of `shown` from the stored list, which
// is read afresh, sorted, and saved back in that order (an empty list is
// stored as an empty list). False, with nothing saved, when the record is
// no longer stored.
bool removeShown(const QList<PXHistoryListModel>& shown, int row);
// The stored record shown at `row` of `shown`, read afresh.
std::optional<PXHistoryListModel> findShown(const QList<PXHistoryListModel>& shown, int row);
}
