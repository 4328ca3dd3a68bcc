/*
 * Converts between session records and the JSON elements of the SavedSessionStore: each call makes
 * the store anew from settings and key, and append and write hand back the store's own success or
 * failure.
 */
#include "records/SavedSessionKey.h"

QList<PXHistoryListModel> SavedSessionKey::read() const
{
    QList<PXHistoryListModel> out;
    for (const QJsonValue& element : store().elements()) {
        if (std::optional<PXHistoryListModel> session = PXHistoryListModel::fromJson(element))
            out.append(std::move(*session));
    }
    return out;
}

bool SavedSessionKey::append(const PXHistoryListModel& session) const
{
    return store().append(session.toJson());
}

bool SavedSessionKey::write(const QList<PXHistoryListModel>& sessions) const
{
    QJsonArray elements;
    for (const PXHistoryListModel& session : sessions)
        elements.append(session.toJson());
    return store().writeAll(elements);
}
