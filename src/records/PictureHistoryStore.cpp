/*
 * Keeps picture translations as records in the user defaults and their pictures as PNG files in
 * one folder, named by the records. append() writes the files before the list names them, and
 * remove() deletes them after the list without the record is stored. Records that still hold
 * pictures as text are moved to files while rows() reads the list, or in a batch:
 * hasInlinePictures() tells whether there is work, movePicturesOut() writes files from a copy of
 * the list, and applyMovedPictures() merges the result into the list as it then stands.
 */
#include "records/PictureHistoryStore.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"
#include "records/PictureImageCodec.h"
#include "records/UserKeys.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace {
const QString kOldFile = QStringLiteral("oldImageFile");
const QString kNewFile = QStringLiteral("newImageFile");
const QString kOldInline = QStringLiteral("oldImgage");
const QString kNewInline = QStringLiteral("newImgage");

// Checks the raw JSON against the keys PictureHistoryModel::fields() requires: a numeric timeStr,
// eight strings, and file names that may be missing or null. Elements that fail are passed over by
// the functions below but stay in the stored list.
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
    for (const QString& key : { kOldFile, kNewFile }) {
        const QJsonValue file = o.value(key);
        if (!file.isUndefined() && !file.isNull() && !file.isString())
            return false;
    }
    return true;
}

// A name inside the picture folder, never a path.
bool isPlainName(const QString& name)
{
    // The name is joined to the folder both to load and to delete a file, so a slash or ".." could
    // lead outside it. The empty name is refused too, which lets callers pass on a missing key.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// A refused name and a file that does not load both give a null image.
QImage fromFile(const QString& name)
{
    if (!isPlainName(name))
        return QImage();
    return QImage(PictureHistoryStore::folder() + QLatin1Char('/') + name);
}

// Only shrinks, and keeps the proportions: 3840x2160 within 1920x1200 becomes 1920x1080, while a
// picture that already fits is returned as it is.
QImage bounded(const QImage& picture, QSize largest)
{
    if (picture.width() <= largest.width() && picture.height() <= largest.height())
        return picture;
    return picture.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Writes the picture as a new file named after the record (a number is added
// while the name is taken), at most `largest` in size; the file's name, or
// none.
std::optional<QString> writePicture(const QString& title, const QString& side, const QImage& picture, QSize largest,
    StoredFile::Sync sync = StoredFile::Sync::now)
{
    if (picture.isNull())
        return std::nullopt;
    // The title becomes part of a file name, so it is used only when it is a plain decimal number:
    // "1702540800.25" gives "1702540800.25-old.png". Any other title is replaced by a fresh UUID.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString base = number.match(title).hasMatch() ? title : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = PictureHistoryStore::folder();
    QString name = base + QLatin1Char('-') + side + QStringLiteral(".png");
    // Two records with the same title get separate files, the second one
    // "1702540800.25-old-2.png", so removing one record does not take the other's picture.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = base + QLatin1Char('-') + side + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
    // The PNG is encoded in memory first, so a picture that cannot be encoded leaves no file
    // behind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(bounded(picture, largest))) {
        Log::line(QStringLiteral("picture history: cannot encode ") + name);
        return std::nullopt;
    }
    if (!StoredFile::write(folder + QLatin1Char('/') + name, png, QStringLiteral("picture history"), sync))
        return std::nullopt;
    return name;
}

// Takes a whole record or just an object with the two file keys. A missing or empty name is
// skipped, so callers can pass a half-filled object after a partial failure.
void removeFiles(const QJsonObject& record)
{
    for (const QString& key : { kOldFile, kNewFile }) {
        const QString name = record.value(key).toString();
        if (isPlainName(name))
            QFile::remove(PictureHistoryStore::folder() + QLatin1Char('/') + name);
    }
}

// A picture of the earlier form. Such pictures are uncompressed and may be
// larger than Qt decodes by default: the limit is raised for them.
QImage decodeInline(const QString& text)
{
    // The limit belongs to the whole process, in megabytes, so it is put back after the decode. A
    // limit already above 2048 is left as high as it is.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(std::max(limit, 2048));
    const QImage picture = PictureImageCodec::decode(text);
    QImageReader::setAllocationLimit(limit);
    return picture;
}

// Looks only at whether the texts are empty and decodes nothing, so it is cheap even for large
// pictures. A value that is not an object counts as having none.
bool hasInlinePicture(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    return !o.value(kOldInline).toString().isEmpty() || !o.value(kNewInline).toString().isEmpty();
}

// A record of the earlier form with its pictures moved to files; none when
// it holds no picture inside or its pictures could not be written. A
// picture that does not decode stays inside the record as it was.
std::optional<QJsonObject> movedOut(const QJsonObject& record, QSize largest, StoredFile::Sync sync)
{
    if (record.value(kOldInline).toString().isEmpty() && record.value(kNewInline).toString().isEmpty())
        return std::nullopt;
    QJsonObject moved = record;
    QJsonObject written; // the files written here, removed again on failure
    const QString title = record.value(QStringLiteral("title")).toString();
    const struct {
        const QString& inlineKey;
        const QString& fileKey;
        const char* side;
    } sides[] = { { kOldInline, kOldFile, "old" }, { kNewInline, kNewFile, "new" } };
    for (const auto& side : sides) {
        const QString text = record.value(side.inlineKey).toString();
        if (text.isEmpty())
            continue;
        // Each side is handled by itself: if the old picture does not decode but the new one does,
        // the record gets newImageFile and keeps its oldImgage text.
        const QImage picture = decodeInline(text);
        if (picture.isNull()) {
            Log::line(QStringLiteral("picture history: a picture of ") + title
                + QStringLiteral(" does not decode; kept in the record"));
            continue;
        }
        const std::optional<QString> name = writePicture(title, QString::fromLatin1(side.side), picture, largest, sync);
        if (!name) {
            // A failed write gives up the whole record: a file already written for the other side
            // is removed, and the caller keeps the record with its pictures inside.
            removeFiles(written);
            return std::nullopt;
        }
        written.insert(side.fileKey, *name);
        moved.insert(side.fileKey, *name);
        // The text is emptied rather than the key removed, because isRecord() and the stored form
        // both require the key.
        moved.insert(side.inlineKey, QString());
    }
    // Reached unchanged when no picture in the record decoded, so the caller has nothing to
    // replace.
    if (moved == record)
        return std::nullopt;
    return moved;
}
}

namespace {
// Whether an earlier-form record holds a picture that decodes (one that
// does not stays inside: moving it is no failure).
bool decodesAny(const QJsonObject& record)
{
    // movedOut() gives none both for pictures that do not decode and for a failed write. Decoding
    // again tells the two apart, so that only the second is counted as a failure.
    for (const QString& inlineKey : { kOldInline, kNewInline }) {
        const QString text = record.value(inlineKey).toString();
        if (!text.isEmpty() && !decodeInline(text).isNull())
            return true;
    }
    return false;
}

// The files a move wrote for one record: the names its moved form has and
// its stored form had not.
QJsonObject writtenFiles(const QJsonValue& was, const QJsonValue& now)
{
    QJsonObject written;
    for (const QString& fileKey : { kOldFile, kNewFile }) {
        // A file name the record had before the move compares equal and is left out, so cleaning
        // up after a move does not delete it.
        if (now.toObject().value(fileKey) != was.toObject().value(fileKey))
            written.insert(fileKey, now.toObject().value(fileKey));
    }
    return written;
}
}

// The records stay JSON here; at() decodes a single row on request, and titleAt() reads the title
// without decoding the record.
PictureHistoryRows::PictureHistoryRows(const QJsonArray& stored)
    : m_rows(stored)
{
}

PictureHistoryModel PictureHistoryRows::at(int row) const
{
    // A row out of range gives a default record with time 0 and empty texts, as does one that does
    // not decode.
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

namespace PictureHistoryStore {

QString key(Defaults& defaults)
{
    return PersistKeys::pictureHistoryKey(defaults).key;
}

QString notSavedMessage()
{
    return QStringLiteral("翻译结果未能保存到翻译记录：磁盘已满或文件夹不可写入。");
}

namespace {
    // The stored list as it is, elements that do not read included. A value
    // that is not a list is not written over: it is kept aside under
    // "<key>.damaged-<yyyyMMdd-HHmmss>" and the list starts empty.
    QJsonArray storedArray(Defaults& defaults, const QString& listKey)
    {
        const QJsonValue stored = defaults.value(listKey);
        // A missing value is an empty list and needs no rescue; any other value that is not an
        // array, null included, is set aside below.
        if (stored.isArray() || stored.isUndefined())
            return stored.toArray();
        const QString aside = listKey + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString target = aside;
        // A second damaged value within the same second gets "-2" after the timestamp instead of
        // replacing the first.
        for (int n = 2; defaults.contains(target); ++n)
            target = aside + QLatin1Char('-') + QString::number(n);
        // The copy must be stored before the original is removed. If the copy fails, the original
        // stays under its key and listWritable() then reports false.
        if (defaults.setValue(target, stored) && defaults.remove(listKey))
            Log::line(QStringLiteral("picture history: the stored list is not a list; kept as ") + target);
        return QJsonArray();
    }

    // Whether the stored list (as read before the change) still can be
    // written: a value that is not a list that could not be kept aside
    // stays as it is.
    bool listWritable(const Defaults& defaults, const QString& listKey)
    {
        // Meaningful only after storedArray() has run: a value of another kind still found here
        // could not be set aside, and writing the list would destroy it.
        const QJsonValue stored = defaults.value(listKey);
        return stored.isArray() || stored.isUndefined();
    }
}

PictureHistoryRows rows(Defaults& defaults)
{
    const QString listKey = key(defaults);
    // Two arrays are kept: stored holds every element and is what gets written back, readable
    // holds just the records to show. A row number is therefore not a stored position: with an
    // unreadable element first, row 0 is stored element 1.
    QJsonArray stored = storedArray(defaults, listKey);
    QJsonArray readable;
    bool moved = false;
    const QSize largest = largestPicture();
    for (int i = 0; i < stored.size(); ++i) {
        if (!isRecord(stored.at(i)))
            continue;
        if (std::optional<QJsonObject> record = movedOut(stored.at(i).toObject(), largest, StoredFile::Sync::now)) {
            stored.replace(i, *record);
            moved = true;
        }
        readable.append(stored.at(i));
    }
    // Without a moved record the list is not written back here.
    if (moved && listWritable(defaults, listKey))
        defaults.setValue(listKey, stored);
    return PictureHistoryRows(readable);
}

QList<PictureHistoryModel> read(Defaults& defaults)
{
    return PersistKeys::pictureHistoryKey(defaults).read();
}

std::optional<PictureHistoryModel> append(
    Defaults& defaults, PictureHistoryModel record, const QImage& sent, const QImage& translated)
{
    const QString listKey = key(defaults);
    QJsonArray array = storedArray(defaults, listKey);
    // Tested before the pictures are written, so that giving up here leaves no files to remove.
    if (!listWritable(defaults, listKey))
        return std::nullopt;
    const QSize largest = largestPicture();
    const std::optional<QString> oldName = writePicture(record.title, QStringLiteral("old"), sent, largest);
    const std::optional<QString> newName = writePicture(record.title, QStringLiteral("new"), translated, largest);
    QJsonObject written;
    // A picture that was not written is entered as an empty name, which removeFiles() skips. Both
    // pictures are needed: if either fails, the other one's file is removed and nothing is stored.
    written.insert(kOldFile, oldName.value_or(QString()));
    written.insert(kNewFile, newName.value_or(QString()));
    if (!oldName || !newName) {
        removeFiles(written);
        return std::nullopt;
    }
    record.oldImgage.clear();
    record.newImgage.clear();
    record.oldImageFile = oldName;
    record.newImageFile = newName;
    array.append(record.toJson());
    if (!defaults.setValue(listKey, array)) {
        // The record is not stored: neither are its pictures.
        QJsonArray before = array;
        // The former list is set again, so that a failed write does not leave a record naming the
        // files removed next.
        before.removeLast();
        defaults.setValue(listKey, before);
        removeFiles(written);
        return std::nullopt;
    }
    return record;
}

bool remove(Defaults& defaults, const PictureHistoryModel& record)
{
    const QString listKey = key(defaults);
    QJsonArray array = storedArray(defaults, listKey);
    for (int i = 0; i < array.size(); ++i) {
        if (!isRecord(array.at(i)))
            continue;
        const QJsonObject o = array.at(i).toObject();
        // Time and title together identify a record. The first match is removed and the search
        // ends there, so a duplicate further on stays.
        if (o.value(QStringLiteral("timeStr")).toDouble() == record.timeStr
            && o.value(QStringLiteral("title")).toString() == record.title) {
            array.removeAt(i);
            // The list is written before the files go. If that fails, the record returns to its
            // old position and its pictures are still there to show.
            if (!defaults.setValue(listKey, array)) {
                array.insert(i, o);
                defaults.setValue(listKey, array);
                return false;
            }
            removeFiles(o);
            return true;
        }
    }
    return false;
}

// A value that is not a list reads as an empty one and gives false.
bool hasInlinePictures(const QJsonValue& stored)
{
    const QJsonArray array = stored.toArray();
    return std::any_of(
        array.begin(), array.end(), [](const QJsonValue& v) { return isRecord(v) && hasInlinePicture(v); });
}

// Works on the list it is given and does not touch the defaults. The result has the same length
// and order as stored, which applyMovedPictures() relies on when it compares the two by position.
QJsonArray movePicturesOut(
    const QJsonArray& stored, QSize largest, const std::function<void(int, int)>& progress, int* failed)
{
    int notWritten = 0;
    QJsonArray out = stored;
    // Counted beforehand so that progress has a fixed end: with three such records among ten
    // elements it is called with (1, 3), (2, 3) and (3, 3), whether or not a record could be
    // moved.
    int total = 0;
    for (const QJsonValue& v : stored)
        total += isRecord(v) && hasInlinePicture(v) ? 1 : 0;
    int done = 0;
    for (int i = 0; i < out.size(); ++i) {
        if (!isRecord(out.at(i)) || !hasInlinePicture(out.at(i)))
            continue;
        const QJsonObject before = out.at(i).toObject();
        // The files are written with Sync::later; the single syncFolder() call after the loop
        // stands for the whole batch.
        if (std::optional<QJsonObject> record = movedOut(before, largest, StoredFile::Sync::later))
            out.replace(i, *record);
        else if (decodesAny(before))
            ++notWritten;
        if (progress)
            progress(++done, total);
    }
    if (failed)
        *failed = notWritten;
    // If the folder cannot be synced, the files written here are removed and the list is returned
    // as it came, its pictures still inside the records. Nothing is synced when no record moved.
    if (out != stored && !StoredFile::syncFolder(folder())) {
        // Nothing the move wrote is relied on.
        for (int i = 0; i < out.size(); ++i) {
            if (out.at(i) != stored.at(i))
                removeFiles(writtenFiles(stored.at(i), out.at(i)));
        }
        if (failed)
            *failed = int(total);
        return stored;
    }
    return out;
}

bool applyMovedPictures(Defaults& defaults, const QString& listKey, const QJsonArray& before, const QJsonArray& after)
{
    const auto writtenFor = writtenFiles;
    // Only records still stored as they were take their moved form; the
    // files of records that changed meanwhile are not needed.
    QJsonArray current = storedArray(defaults, listKey);
    const bool writable = listWritable(defaults, listKey);
    QList<QJsonObject> unused;
    bool changed = false;
    for (int i = 0; i < before.size() && i < after.size(); ++i) {
        if (before.at(i) == after.at(i))
            continue;
        bool placed = false;
        // Records are matched by their whole content, not by position, since the list may have
        // shifted: with the first record deleted meanwhile, before's element 1 is now current's
        // element 0. A replaced element no longer equals its earlier form, so a second identical
        // record takes the next match.
        for (int j = 0; writable && j < current.size() && !placed; ++j) {
            if (current.at(j) == before.at(i)) {
                current.replace(j, after.at(i));
                placed = changed = true;
            }
        }
        // Covers records deleted or changed since the move began, and every moved record when the
        // list is not writable.
        if (!placed)
            unused.append(writtenFor(before.at(i), after.at(i)));
    }
    bool stored = true;
    if (changed && !defaults.setValue(listKey, current)) {
        stored = false;
        // After a failed write the files of placed records are not wanted either, so the
        // collection is rebuilt to cover the whole move.
        unused.clear();
        for (int i = 0; i < before.size() && i < after.size(); ++i)
            unused.append(writtenFor(before.at(i), after.at(i)));
    }
    for (const QJsonObject& written : unused)
        removeFiles(written);
    return stored;
}

QImage oldPicture(const PictureHistoryModel& record)
{
    // A file name takes precedence, even when its file no longer loads: the result is then a null
    // image, and the text inside the record is not tried.
    if (record.oldImageFile)
        return fromFile(*record.oldImageFile);
    return PictureImageCodec::decode(record.oldImgage);
}

QImage newPicture(const PictureHistoryModel& record)
{
    if (record.newImageFile)
        return fromFile(*record.newImageFile);
    return PictureImageCodec::decode(record.newImgage);
}

QImage newPictureOf(const QJsonValue& stored)
{
    // Reads the raw JSON, so a picture can be had without decoding the whole record. A null or
    // missing file name leads to the text form.
    const QJsonObject o = stored.toObject();
    if (o.value(kNewFile).isString())
        return fromFile(o.value(kNewFile).toString());
    return PictureImageCodec::decode(o.value(kNewInline).toString());
}

QString folder()
{
    // The path holds no user id, so the records of different users share this folder;
    // writePicture() keeps their names apart by testing which exist.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral("/pictures");
}

QSize largestPicture()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(4000, 4000);
    // The size is in device pixels: a 1440x900 screen at ratio 2 gives 2880x1800. At least 1x1 is
    // returned, so that scaling to this bound does not give an empty picture.
    return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize().expandedTo(QSize(1, 1));
}
}
