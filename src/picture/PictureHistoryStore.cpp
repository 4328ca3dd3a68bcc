/*
 * Keeps the picture history as a JSON list in the settings and its pictures as PNG files in one
 * folder, with each record naming its two files. Appending writes the files first and the record
 * last; removing takes the record out first and the files after. Records that still carry their
 * pictures as text are moved to files when rows reads the list. Elements that are not valid
 * records are skipped but stay stored, so the functions that change the list work on the raw
 * array, not on the readable rows.
 */
#include "picture/PictureHistoryStore.h"

#include "picture/PictureImageCodec.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "records/UserKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QUuid>

namespace {
const QString kOldFile = QStringLiteral("oldImageFile");
const QString kNewFile = QStringLiteral("newImageFile");
const QString kOldInline = QStringLiteral("oldImgage");
const QString kNewInline = QStringLiteral("newImgage");

// Demands a number in "timeStr" and a string under each of the eight text keys, empty strings
// included. The two file keys may be missing or null, as in records whose pictures are still
// inside, but no other type passes.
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
    // Names come from the stored list, so this check stands before each read or delete built on
    // one; without it a name such as "../x" would reach outside the folder.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QImage fromFile(const QString& name)
{
    if (!isPlainName(name))
        return QImage();
    return QImage(PictureHistoryStore::folder() + QLatin1Char('/') + name);
}

// Shrinks to fit and never enlarges. With a limit of 2880 x 1800, a picture of 5760 x 1800 becomes
// 2880 x 900, keeping its proportions.
QImage bounded(const QImage& picture)
{
    const QSize largest = PictureHistoryStore::largestPicture();
    if (picture.width() <= largest.width() && picture.height() <= largest.height())
        return picture;
    return picture.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Writes the picture as a new file named after the record (a number is added
// while the name is taken); the file's name, or none.
std::optional<QString> writePicture(const QString& title, const QString& side, const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // A title serves as file name only when it is a plain number such as "1700000000.5"; other
    // titles could hold a slash, so a fresh UUID takes their place.
    const QString base = number.match(title).hasMatch() ? title : QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = PictureHistoryStore::folder();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // Only the owner may list, enter or change the folder; set again on each write, so a folder
    // that already existed gets it too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString name = base + QLatin1Char('-') + side + QStringLiteral(".png");
    // The first free name wins: "5-old.png", then "5-old-2.png", then "5-old-3.png". An existing
    // picture is not overwritten, even when two records share a title.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = base + QLatin1Char('-') + side + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
    // QSaveFile writes to a temporary file and puts it under the final name in commit, so a failed
    // write leaves no half picture there.
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&file, "png");
    if (!writer.write(bounded(picture)) || !file.commit()) {
        Log::line(QStringLiteral("picture history: cannot write ") + name);
        return std::nullopt;
    }
    return name;
}

// Missing or empty names fail the name check and are passed over, so a record with one file or
// none can be given.
void removeFiles(const QJsonObject& record)
{
    for (const QString& key : { kOldFile, kNewFile }) {
        const QString name = record.value(key).toString();
        if (isPlainName(name))
            QFile::remove(PictureHistoryStore::folder() + QLatin1Char('/') + name);
    }
}

// A record of the earlier form with its pictures moved to files; none when
// it holds no picture inside or its pictures could not be written.
std::optional<QJsonObject> movedOut(const QJsonObject& record)
{
    // None means "leave the record as it is", for nothing to move as well as for a failed write.
    // After a failure the pictures stay inside, and the next rows call tries again.
    if (record.value(kOldInline).toString().isEmpty() && record.value(kNewInline).toString().isEmpty())
        return std::nullopt;
    QJsonObject moved = record;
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
        const QImage picture = PictureImageCodec::decode(text);
        // A picture that does not decode is no picture: nothing to keep.
        if (!picture.isNull()) {
            const std::optional<QString> name = writePicture(title, QString::fromLatin1(side.side), picture);
            if (!name)
                return std::nullopt;
            moved.insert(side.fileKey, *name);
        }
        // Emptied rather than removed, because isRecord demands a string under this key. The empty
        // text also marks this side as done for the next read.
        moved.insert(side.inlineKey, QString());
    }
    return moved;
}
}

PictureHistoryRows::PictureHistoryRows(const QJsonArray& stored)
    : m_rows(stored)
{
}

// A row outside the list and an element that does not decode both give an empty record, so callers
// need no check of their own.
PictureHistoryModel PictureHistoryRows::at(int row) const
{
    if (row < 0 || row >= count())
        return PictureHistoryModel();
    return PictureHistoryModel::fromJson(m_rows.at(row)).value_or(PictureHistoryModel());
}

// Takes the title straight from the JSON, without decoding the whole record.
QString PictureHistoryRows::titleAt(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_rows.at(row).toObject().value(QStringLiteral("title")).toString();
}

namespace PictureHistoryStore {

QString key()
{
    return PersistKeys::pictureHistoryKey().key;
}

namespace {
    // The stored list as it is, elements that do not read included.
    QJsonArray storedArray()
    {
        const QJsonValue stored = Defaults::instance().value(key());
        return stored.isArray() ? stored.toArray() : QJsonArray();
    }
}

// Returns the readable records in stored order and moves inline pictures out on the way, so a
// first read of old records can write files and settings.
PictureHistoryRows rows()
{
    QJsonArray stored = storedArray();
    QJsonArray readable;
    bool moved = false;
    for (int i = 0; i < stored.size(); ++i) {
        if (!isRecord(stored.at(i)))
            continue;
        if (std::optional<QJsonObject> record = movedOut(stored.at(i).toObject())) {
            // Put back at its own index in the full array, so unreadable neighbours keep their
            // places when the list is saved.
            stored.replace(i, *record);
            moved = true;
        }
        readable.append(stored.at(i));
    }
    // Saved once after the loop, and only when a record changed; an ordinary read writes nothing.
    if (moved)
        Defaults::instance().setValue(key(), stored);
    return PictureHistoryRows(readable);
}

QList<PictureHistoryModel> read()
{
    return PersistKeys::pictureHistoryKey().read();
}

// Needs both pictures: a null or unwritable one makes the whole call give none and leaves the list
// untouched. On success the returned record names the new files.
std::optional<PictureHistoryModel> append(PictureHistoryModel record, const QImage& sent, const QImage& translated)
{
    const std::optional<QString> oldName = writePicture(record.title, QStringLiteral("old"), sent);
    const std::optional<QString> newName = writePicture(record.title, QStringLiteral("new"), translated);
    if (!oldName || !newName) {
        // One side may have been written before the other failed. Its file is deleted here; the
        // side without a name becomes an empty string, which removeFiles skips.
        QJsonObject written;
        written.insert(kOldFile, oldName.value_or(QString()));
        written.insert(kNewFile, newName.value_or(QString()));
        removeFiles(written);
        return std::nullopt;
    }
    // The pictures now live in files, so the inline text is dropped to keep it out of the
    // settings.
    record.oldImgage.clear();
    record.newImgage.clear();
    record.oldImageFile = oldName;
    record.newImageFile = newName;
    // Read only after the files are written, and in raw form, so elements that do not read survive
    // the save.
    QJsonArray array = storedArray();
    array.append(record.toJson());
    Defaults::instance().setValue(key(), array);
    return record;
}

bool remove(const PictureHistoryModel& record)
{
    QJsonArray array = storedArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!isRecord(array.at(i)))
            continue;
        const QJsonObject o = array.at(i).toObject();
        // Time and title together identify a record; the time must match exactly as a double. Only
        // the first match is removed, even if a duplicate follows.
        if (o.value(QStringLiteral("timeStr")).toDouble() == record.timeStr
            && o.value(QStringLiteral("title")).toString() == record.title) {
            array.removeAt(i);
            Defaults::instance().setValue(key(), array);
            // The files go after the shortened list is set, so the list does not name pictures
            // already deleted. The names come from the stored object, not from the caller's
            // record.
            removeFiles(o);
            return true;
        }
    }
    return false;
}

QImage oldPicture(const PictureHistoryModel& record)
{
    // A file name takes precedence over inline text. If that file cannot be loaded the result is a
    // null image; the inline text is not tried.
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

// Picks the translated picture as newPicture does, but from the raw JSON, without building a
// record first.
QImage newPictureOf(const QJsonValue& stored)
{
    const QJsonObject o = stored.toObject();
    if (o.value(kNewFile).isString())
        return fromFile(o.value(kNewFile).toString());
    return PictureImageCodec::decode(o.value(kNewInline).toString());
}

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral("/pictures");
}

// The primary screen in physical pixels: 1440 x 900 at a ratio of 2 gives 2880 x 1800. Without a
// screen a fixed limit applies, and expandedTo keeps both sides at 1 or more so that scaling has a
// valid target.
QSize largestPicture()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(4000, 4000);
    return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize().expandedTo(QSize(1, 1));
}
}
