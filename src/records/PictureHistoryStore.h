#pragma once

#include "records/PictureHistoryModel.h"

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QSize>
#include <functional>

class Defaults;

// The signed-in user's picture history ("imageHistorys" + user id), oldest
// first. The list is read as its stored form and each record is decoded
// only when asked for, so that a long history opens at once.
class PictureHistoryRows {
public:
    PictureHistoryRows() = default;
    explicit PictureHistoryRows(const QJsonArray& stored);

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The record at a row (an empty record outside the list).
    PictureHistoryModel at(int row) const;
    QString titleAt(int row) const;
    const QJsonArray& stored() const { return m_rows; }

private:
    QJsonArray m_rows;
};

// The pictures are files in the program's data folder
// (<XDG_DATA_HOME>/<program>/pictures), PNG, named after the record's title;
// the record holds their names. A picture larger than the screen it is shown
// on is stored at the screen's size. Records of the earlier form, with the
// pictures inside, are moved to files the first time the list is read (or
// before, by the start-up's move: movePicturesOut off the GUI thread, then
// applyMovedPictures). A picture that does not decode stays in its record.
// A stored value that is not a list is kept aside under
// "<key>.damaged-<time>", never written over. The list is kept in the
// settings file the caller hands in.
namespace PictureHistoryStore {
// The stored records that read, oldest first; an element that does not read
// is left out here and kept in the store (append and remove keep it).
PictureHistoryRows rows(Defaults& defaults);
QList<PictureHistoryModel> read(Defaults& defaults);
// Stores the two pictures as files and appends the record naming them; the
// record as stored. A picture that cannot be written stores no record
// (none), nor does a list that could not be written (its pictures are
// removed again).
std::optional<PictureHistoryModel> append(
    Defaults& defaults, PictureHistoryModel record, const QImage& sent, const QImage& translated);
// Removes the stored record equal to the given one (same time and title),
// and its picture files, re-reading the list first; false when it is no
// longer stored or the list could not be written (it is then kept whole).
bool remove(Defaults& defaults, const PictureHistoryModel& record);

// Whether a stored list holds records of the earlier form.
bool hasInlinePictures(const QJsonValue& stored);
// The list with the pictures of its earlier-form records written to files
// (at most `largest` in size) and named in the records; the files are synced
// once at the end. Reads no settings: runs on any thread. A record whose
// pictures could not be written stays as it was; the list as it was when
// the sync failed. `progress` gets (done, total) after each record;
// `failed` counts the records whose pictures could not be written (a
// picture that does not decode is no failure: it stays in its record).
QJsonArray movePicturesOut(const QJsonArray& stored, QSize largest,
    const std::function<void(int done, int total)>& progress = {}, int* failed = nullptr);
// Stores the moved records (after[i] for before[i]) where the list under
// `listKey` still holds them as they were; the files of records that are
// not stored are removed. False when the list could not be written.
bool applyMovedPictures(Defaults& defaults, const QString& listKey, const QJsonArray& before, const QJsonArray& after);
QString key(Defaults& defaults);
// What the user is told when a result could not be kept in the history.
QString notSavedMessage();

// The record's pictures: from its files, or from the earlier form.
QImage oldPicture(const PictureHistoryModel& record);
QImage newPicture(const PictureHistoryModel& record);
// The translated picture of a stored element (on any thread).
QImage newPictureOf(const QJsonValue& stored);

QString folder();
// The largest picture kept: the primary screen in device pixels.
QSize largestPicture();
}
