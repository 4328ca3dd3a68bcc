#include "records/SavedSessionStore.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace {
const QString kIndex = QStringLiteral("index.json");
const QString kFileKey = QStringLiteral("sessionFile");
const QString kModels = QStringLiteral("models");
constexpr QFileDevice::Permissions kOwnerFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isHex(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f');
}
bool isHexOrDash(QChar c)
{
    return isHex(c) || c == u'-';
}
bool allOf(QStringView text, bool (*ok)(QChar))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), ok);
}

// The names the store gives session files: "s-<uuid>.json" for a session
// saved here, "m-<sha1>-<n>.json" for one moved from the settings. Checked
// by hand, not by a pattern: the index names every session.
bool isSessionName(const QString& name)
{
    if (!name.endsWith(QLatin1String(".json")))
        return false;
    const QStringView stem = QStringView(name).chopped(5);
    if (stem.size() == 38 && stem.startsWith(u"s-"))
        return allOf(stem.mid(2), isHexOrDash);
    if (stem.size() >= 44 && stem.size() <= 52 && stem.startsWith(u"m-") && stem.at(42) == u'-')
        return allOf(stem.mid(2, 40), isHex) && allOf(stem.mid(43), isDigit);
    return false;
}

// A list key as a folder name: itself when it is letters, digits, '_' and
// '-' only; otherwise '%' and its UTF-8 bytes in hex.
QString folderNameOf(const QString& key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,200}$"));
    if (plain.match(key).hasMatch())
        return key;
    return QLatin1Char('%') + QString::fromLatin1(key.toUtf8().toHex());
}

SavedSessionStore::Entry entryOf(const QJsonValue& element, const QString& file)
{
    SavedSessionStore::Entry entry;
    entry.file = file;
    const QJsonObject object = element.toObject();
    if (element.isObject() && object.value(kModels).isArray()) {
        entry.head = object;
        entry.head.insert(kModels, QJsonArray());
        entry.readable = true;
    }
    entry.head.insert(kFileKey, file);
    return entry;
}

QByteArray encoded(const QJsonValue& element)
{
    if (element.isObject())
        return QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray { element }).toJson(QJsonDocument::Compact);
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    return StoredFile::write(path, bytes, QStringLiteral("saved sessions"));
}
}

SavedSessionStore::SavedSessionStore(const QString& listKey)
    : m_key(listKey)
    , m_folder(rootFolder() + QLatin1Char('/') + folderNameOf(listKey))
{
}

QString SavedSessionStore::rootFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral("/sessions");
}

QString SavedSessionStore::folder() const
{
    return m_folder;
}

QString SavedSessionStore::indexPath() const
{
    return m_folder + QLatin1Char('/') + kIndex;
}

bool SavedSessionStore::ensureFolder()
{
    if (!QDir().mkpath(m_folder)) {
        Log::line(QStringLiteral("saved sessions: cannot create ") + m_folder);
        return false;
    }
    QFile::setPermissions(rootFolder(), kOwnerFolder);
    QFile::setPermissions(m_folder, kOwnerFolder);
    return true;
}

std::optional<QString> SavedSessionStore::writeSession(const QJsonValue& element, const QString& name)
{
    if (!ensureFolder())
        return std::nullopt;
    QString file = name;
    while (file.isEmpty() || (name.isEmpty() && QFileInfo::exists(m_folder + QLatin1Char('/') + file)))
        file = QStringLiteral("s-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json");
    if (!writeWhole(m_folder + QLatin1Char('/') + file, encoded(element)))
        return std::nullopt;
    return file;
}

std::optional<QJsonValue> SavedSessionStore::readSession(const QString& file)
{
    if (!isSessionName(file))
        return std::nullopt;
    const QString path = m_folder + QLatin1Char('/') + file;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    in.close();
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return QJsonValue(doc.object());
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    StoredFile::keepAside(path, QStringLiteral("saved sessions"));
    return std::nullopt;
}

std::optional<QList<SavedSessionStore::Entry>> SavedSessionStore::readIndex()
{
    QFile in(indexPath());
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    in.close();
    bool sound = error.error == QJsonParseError::NoError && doc.isArray();
    QList<Entry> entries;
    if (sound) {
        const QJsonArray array = doc.array();
        entries.reserve(array.size());
        QSet<QString> seen;
        for (const QJsonValue& value : array) {
            Entry entry;
            entry.head = value.toObject();
            entry.file = entry.head.value(kFileKey).toString();
            if (!value.isObject() || !isSessionName(entry.file) || seen.contains(entry.file)) {
                sound = false;
                break;
            }
            seen.insert(entry.file);
            entry.readable = entry.head.value(kModels).isArray();
            entries.append(std::move(entry));
        }
    }
    if (!sound) {
        StoredFile::keepAside(indexPath(), QStringLiteral("saved sessions"));
        return std::nullopt;
    }
    return entries;
}

QList<SavedSessionStore::Entry> SavedSessionStore::rebuildIndex()
{
    // Every session file that reads, oldest first by its saving time.
    struct Found {
        double time;
        QString file;
        QJsonValue element;
    };
    QList<Found> found;
    const QStringList names = QDir(m_folder).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (name == kIndex || !isSessionName(name))
            continue;
        if (std::optional<QJsonValue> element = readSession(name))
            found.append({ element->toObject().value(QStringLiteral("timeStr")).toDouble(), name, *element });
    }
    if (found.isEmpty() && !QFileInfo::exists(indexPath()))
        return {};
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    QList<Entry> entries;
    entries.reserve(found.size());
    for (const Found& f : found)
        entries.append(entryOf(f.element, f.file));
    Log::line(QStringLiteral("saved sessions: the index of ") + m_folder + QStringLiteral(" was made again from ")
        + QString::number(entries.size()) + QStringLiteral(" session files"));
    writeIndex(entries);
    return entries;
}

bool SavedSessionStore::writeIndex(const QList<Entry>& entries)
{
    if (!ensureFolder())
        return false;
    QJsonArray array;
    for (const Entry& entry : entries)
        array.append(entry.head);
    return writeWhole(indexPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void SavedSessionStore::moveFromSettings()
{
    const QJsonValue stored = Defaults::instance().value(m_key);
    if (stored.isUndefined())
        return;
    const QJsonArray old = stored.isArray() ? stored.toArray() : QJsonArray { stored };
    // Each element in a file named after its contents (and how many equal
    // elements came before it): a file already there from a move that was
    // cut short holds the same element.
    QList<Entry> moved;
    QSet<QString> movedNames;
    QHash<QByteArray, int> seen;
    for (const QJsonValue& element : old) {
        const QByteArray bytes = encoded(element);
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
        const int n = seen[digest]++;
        const QString name
            = QStringLiteral("m-") + QString::fromLatin1(digest) + QLatin1Char('-') + QString::number(n) + ".json";
        if (!QFileInfo::exists(m_folder + QLatin1Char('/') + name) && !writeSession(element, name)) {
            Log::line(QStringLiteral("saved sessions: could not move the list from the settings; tried again later"));
            return;
        }
        moved.append(entryOf(element, name));
        movedNames.insert(name);
    }
    // Sessions the store already held come after the moved ones. Without a
    // readable index they are found in their files; when the folder holds
    // only the files just written there is nothing to read back.
    const std::optional<QList<Entry>> index = readIndex();
    QList<Entry> before;
    if (index) {
        before = *index;
    } else {
        const QStringList names = QDir(m_folder).entryList({ QStringLiteral("*.json") }, QDir::Files);
        if (std::any_of(names.cbegin(), names.cend(),
                [&](const QString& name) { return name != kIndex && !movedNames.contains(name); }))
            before = rebuildIndex();
    }
    for (const Entry& entry : before) {
        if (!movedNames.contains(entry.file))
            moved.append(entry);
    }
    if (!writeIndex(moved)) {
        Log::line(QStringLiteral("saved sessions: could not move the list from the settings; tried again later"));
        return;
    }
    Defaults::instance().remove(m_key);
    Log::line(QStringLiteral("saved sessions: ") + QString::number(old.size())
        + QStringLiteral(" sessions moved from the settings to ") + m_folder);
}

QList<SavedSessionStore::Entry> SavedSessionStore::entries()
{
    moveFromSettings();
    if (std::optional<QList<Entry>> index = readIndex())
        return *index;
    return rebuildIndex();
}

std::optional<QJsonValue> SavedSessionStore::element(const QString& file)
{
    moveFromSettings();
    return readSession(file);
}

QJsonArray SavedSessionStore::elements()
{
    QJsonArray out;
    for (const Entry& entry : entries()) {
        if (std::optional<QJsonValue> element = readSession(entry.file))
            out.append(*element);
    }
    return out;
}

bool SavedSessionStore::append(const QJsonValue& element)
{
    QList<Entry> all = entries();
    const std::optional<QString> file = writeSession(element);
    if (!file)
        return false;
    all.append(entryOf(element, *file));
    return writeIndex(all);
}

bool SavedSessionStore::keepOnly(const QList<Entry>& kept)
{
    const QList<Entry> all = entries();
    QHash<QString, int> at;
    for (int i = 0; i < all.size(); ++i)
        at.insert(all.at(i).file, i);
    QList<Entry> next;
    QSet<QString> keep;
    for (const Entry& entry : kept) {
        const auto it = at.constFind(entry.file);
        if (it == at.constEnd() || keep.contains(entry.file))
            continue;
        keep.insert(entry.file);
        next.append(all.at(*it));
    }
    if (!writeIndex(next))
        return false;
    for (const Entry& entry : all) {
        if (!keep.contains(entry.file))
            QFile::remove(m_folder + QLatin1Char('/') + entry.file);
    }
    return true;
}

bool SavedSessionStore::writeAll(const QJsonArray& elements)
{
    const QList<Entry> before = entries();
    QList<Entry> next;
    next.reserve(elements.size());
    for (const QJsonValue& element : elements) {
        const std::optional<QString> file = writeSession(element);
        if (!file)
            return false;
        next.append(entryOf(element, *file));
    }
    if (!writeIndex(next))
        return false;
    for (const Entry& entry : before)
        QFile::remove(m_folder + QLatin1Char('/') + entry.file);
    return true;
}
