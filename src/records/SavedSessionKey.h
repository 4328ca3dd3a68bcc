#pragma once

#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"

#include <QList>
#include <QString>

class Defaults;

// The key of a user's saved-session list, read and written like a list key
// of the settings but kept in its SavedSessionStore. Reading gives the
// sessions that decode whole (every line), in stored order; one that does
// not is left out of what is read and kept in the store, so add new
// sessions with append (write replaces the whole list).
struct SavedSessionKey {
    Defaults* settings;
    QString key;

    SavedSessionStore store() const { return SavedSessionStore(*settings, key); }
    QList<PXHistoryListModel> read() const;
    bool append(const PXHistoryListModel& session) const;
    bool write(const QList<PXHistoryListModel>& sessions) const;
};
