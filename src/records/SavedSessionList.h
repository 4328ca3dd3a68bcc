#pragma once

#include "records/PXHistoryListModel.h"
#include "records/SavedSessionRows.h"

#include <QList>
#include <functional>
#include <optional>

class Defaults;
class QObject;

// The signed-in user's saved sessions as the saved-session lists show them:
// newest first by the "time" text, and the identity by which a displayed row
// finds its record again after the stored list changed.
//
// Lists read for display hold the sessions without their transcript lines
// (models is empty), so that opening a long list costs only what its rows
// show; a session's lines are read when one session is opened or exported.
// The list read and written is the one of the settings file handed in.
namespace SavedSessionList {
// Sorted by the time text, larger first; equal times keep their order.
QList<PXHistoryListModel> sortedByTime(QList<PXHistoryListModel> list);

// The stored sessions that read, in stored order, without their lines; a
// stored element that does not read is left out here and kept in the store.
QList<PXHistoryListModel> readStoredHeads(Defaults& defaults);
// The same, sorted for display.
QList<PXHistoryListModel> load(Defaults& defaults);
// The same rows, read once from the store's index and made into records only
// as they are asked for.
SavedSessionRows loadRows(Defaults& defaults);

// Whether two records are the same saved session: same recording name,
// moment of saving (both forms) and title.
bool sameSession(const PXHistoryListModel& a, const PXHistoryListModel& b);
// The position in `list` of the record shown at `row` of `shown`: the same
// session, and among equal ones the same occurrence; none when `list` no
// longer holds it.
std::optional<int> positionOf(const QList<PXHistoryListModel>& list, const SavedSessionRows& shown, int row);

// Deletes the record shown at `row` of `shown` from the stored list, which
// is read afresh, sorted, and saved back in that order, every other session
// unchanged and the elements that do not read kept after them (an empty list
// is stored as an empty list). False, with nothing saved, when the record is
// no longer stored or the list could not be written.
bool removeShown(Defaults& defaults, const SavedSessionRows& shown, int row);
// The same, telling a record no longer stored from a list that could not be
// written.
enum class Removal { removed, gone, failed };
Removal removeShownOutcome(Defaults& defaults, const SavedSessionRows& shown, int row);
// The stored record shown at `row` of `shown`, read afresh with each of its
// lines that reads; none when it is no longer stored.
std::optional<PXHistoryListModel> findShown(Defaults& defaults, const SavedSessionRows& shown, int row);
// The same, telling a record no longer stored from one whose file is gone
// or does not read; such a record leaves the list (a file that did not read
// is kept aside by the store).
struct Found {
    enum Outcome { opened, gone, unreadable } outcome;
    std::optional<PXHistoryListModel> session;
};
Found openShown(Defaults& defaults, const SavedSessionRows& shown, int row);
// What the store kept aside, rebuilt or found since the last call (the
// user's words); empty when nothing.
QString takeRepairs();

// Whether the start-up is still moving the signed-in user's list out of the
// settings file of an earlier version: until it is done the store holds only
// part of it, so a list shown now waits.
bool isMoving(Defaults& defaults);
// Calls `then` on the GUI thread once no such move runs (while `context`
// lives): from the event loop, never from within the call.
void whenMoved(Defaults& defaults, QObject* context, std::function<void()> then);
}
