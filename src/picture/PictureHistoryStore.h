#pragma once

#include "records/PictureHistoryModel.h"

#include <QJsonArray>
#include <QList>

// The signed-in user's picture history ("imageHistorys" + user id), oldest
// first. The list is read as its stored form and each record is decoded
// only when asked for, so that a long history of large pictures opens at
// once.
class PictureHistoryRows {
public:
    PictureHistoryRows() = default;
    explicit PictureHistoryRows(const QJsonArray& stored);

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The record at a row (an empty record outside the list).
    PictureHistoryModel at(int row) const;
    QString titleAt(int row) const;
    // The stored Base64 text of the row's translated picture.
    QString newImageAt(int row) const;
    const QJsonArray& stored() const { return m_rows; }

private:
    QJsonArray m_rows;
};

namespace PictureHistoryStore {
// The stored list; a list with an element that is not a record reads empty.
PictureHistoryRows rows();
QList<PictureHistoryModel> read();
void append(const PictureHistoryModel& record);
// Removes the stored record equal to the given one (same time and title),
// re-reading the list first; false when it is no longer stored.
bool remove(const PictureHistoryModel& record);
QString key();
}
