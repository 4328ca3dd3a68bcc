#include "records/SavedSessionStore.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"
#include "platform/core/StoredFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <thread>
#include <vector>

namespace {
const QString kIndex = QStringLiteral("index.txt");
const QString kOldIndex = QStringLiteral("index.json");
const QByteArray kIndexHeader = QByteArrayLiteral("corvel-session-index 1");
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
    QJsonObject object = element.toObject();
    if (element.isObject() && object.value(kModels).isArray()) {
        object.insert(kModels, QJsonArray());
        entry.head = PXHistoryListModel::fromJson(object);
    }
    return entry;
}

QByteArray encoded(const QJsonValue& element)
{
    if (element.isObject())
        return QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray { element }).toJson(QJsonDocument::Compact);
}

// An element's stored bytes and their digest, the name its moved file takes.
struct Encoded {
    QByteArray bytes;
    QByteArray digest;
};

// Every element encoded, on a few threads: it is most of a move's own work.
std::vector<Encoded> encodedAll(const QJsonArray& elements)
{
    std::vector<Encoded> out(size_t(elements.size()));
    const qsizetype count = elements.size();
    const int threads = int(std::clamp<qsizetype>(
        std::min<qsizetype>(std::thread::hardware_concurrency(), 4), 1, std::max<qsizetype>(1, count / 500)));
    const auto encodeRange = [&out](QJsonArray part, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            Encoded& e = out[size_t(i)];
            e.bytes = encoded(part.at(i));
            e.digest = QCryptographicHash::hash(e.bytes, QCryptographicHash::Sha1).toHex();
        }
    };
    std::vector<std::thread> workers;
    const qsizetype step = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(encodeRange, elements, std::min(count, t * step), std::min(count, (t + 1) * step));
    encodeRange(elements, 0, std::min(count, step));
    for (std::thread& worker : workers)
        worker.join();
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes, StoredFile::Sync sync = StoredFile::Sync::now)
{
    return StoredFile::write(path, bytes, QStringLiteral("saved sessions"), sync);
}

// The index's text fields: "\\", tab, line feed and carriage return escaped.
void appendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::optional<QString> unescaped(QByteArrayView field)
{
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

QByteArray indexText(const QList<SavedSessionStore::Entry>& entries)
{
    QByteArray out = kIndexHeader;
    out.reserve(qsizetype(entries.size()) * 96 + 32);
    out += '\n';
    for (const SavedSessionStore::Entry& entry : entries) {
        out += entry.file.toLatin1();
        if (!entry.head) {
            out += "\t-\n";
            continue;
        }
        const PXHistoryListModel& h = *entry.head;
        out += "\tr\t";
        out += QByteArray::number(h.timeStr, 'g', 17);
        out += '\t';
        out += QByteArray::number(h.index);
        out += '\t';
        out += QByteArray::number(h.type);
        out += '\t';
        appendEscaped(out, h.fileName);
        out += '\t';
        appendEscaped(out, h.time);
        out += '\t';
        appendEscaped(out, h.title);
        out += '\n';
    }
    return out;
}

// A number field of the index, all of it.
template <class T> bool numberOf(QByteArrayView field, T& out)
{
    const char* end = field.data() + field.size();
    const std::from_chars_result r = std::from_chars(field.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && field.size() > 0;
}

// The titles of an index: most sessions share one of a few, read once.
class Titles {
public:
    std::optional<QString> value(QByteArrayView field)
    {
        for (const auto& [bytes, text] : m_known) {
            if (field == QByteArrayView(bytes))
                return text;
        }
        std::optional<QString> text = unescaped(field);
        if (text && m_known.size() < 8)
            m_known.emplace_back(field.toByteArray(), *text);
        return text;
    }

private:
    std::vector<std::pair<QByteArray, QString>> m_known;
};

// One line of the index; none when it is not one the store wrote.
std::optional<SavedSessionStore::Entry> entryOfLine(QByteArrayView line, Titles& titles)
{
    QByteArrayView fields[8];
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = line.indexOf('\t', from);
        if (count == 8)
            return std::nullopt;
        fields[count++] = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
        if (tab < 0)
            break;
        from = tab + 1;
    }
    SavedSessionStore::Entry entry;
    entry.file = QString::fromLatin1(fields[0]);
    if (!isSessionName(entry.file) || count < 2)
        return std::nullopt;
    if (fields[1] == "-" && count == 2)
        return entry;
    if (fields[1] != "r" || count != 8)
        return std::nullopt;
    PXHistoryListModel head;
    if (!numberOf(fields[2], head.timeStr) || !numberOf(fields[3], head.index) || !numberOf(fields[4], head.type))
        return std::nullopt;
    const std::optional<QString> fileName = unescaped(fields[5]);
    const std::optional<QString> time = unescaped(fields[6]);
    const std::optional<QString> title = titles.value(fields[7]);
    if (!fileName || !time || !title)
        return std::nullopt;
    head.fileName = *fileName;
    head.time = *time;
    head.title = *title;
    entry.head = std::move(head);
    return entry;
}

// Whether two entries name the same file (compared where their hashes meet).
bool hasTwice(const QList<SavedSessionStore::Entry>& entries, const std::vector<size_t>& hashes)
{
    std::vector<std::pair<size_t, int>> order;
    order.reserve(hashes.size());
    for (size_t i = 0; i < hashes.size(); ++i)
        order.emplace_back(hashes[i], int(i));
    std::sort(order.begin(), order.end());
    for (size_t i = 1; i < order.size(); ++i) {
        for (size_t j = i; j > 0 && order[j - 1].first == order[i].first; --j) {
            if (entries.at(order[j - 1].second).file == entries.at(order[i].second).file)
                return true;
        }
    }
    return false;
}

// The state every store of the process shares, under one lock.
struct Shared {
    QRecursiveMutex lock;
    QMutex movingLock; // for `moving` alone
    QSet<QString> moving; // list keys the start-up is moving
    QSet<QString> compared; // folders compared with their index this run
    QStringList keptAside; // file names kept aside since the last report
    int rebuilt = -1; // sessions in the last rebuilt index, -1 for none
    int found = 0; // session files added to their index
};

Shared& shared()
{
    static Shared s;
    return s;
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The file names in a folder, read once.
QStringList namesIn(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.endsWith(QLatin1String(".json")))
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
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

QString SavedSessionStore::oldIndexPath() const
{
    return m_folder + QLatin1Char('/') + kOldIndex;
}

void SavedSessionStore::setMoving(const QString& listKey, bool moving)
{
    QMutexLocker locker(&shared().movingLock);
    if (moving)
        shared().moving.insert(listKey);
    else
        shared().moving.remove(listKey);
}

QString SavedSessionStore::takeRepairs()
{
    Shared& s = shared();
    QMutexLocker locker(&s.lock);
    QStringList parts;
    if (!s.keptAside.isEmpty()) {
        QString names = s.keptAside.mid(0, 3).join(QStringLiteral("”“"));
        if (s.keptAside.size() > 3)
            names += QStringLiteral("”等“");
        parts << QStringLiteral("已保存会话中有 %1 个文件已损坏，无法读取，已原样保留为“%2”。")
                     .arg(s.keptAside.size())
                     .arg(names);
    }
    if (s.rebuilt >= 0)
        parts << QStringLiteral("会话列表已根据现有的会话文件重新生成，共 %1 个会话。").arg(s.rebuilt);
    if (s.found > 0)
        parts << QStringLiteral("找到 %1 个未列入列表的会话，已加入列表。").arg(s.found);
    s.keptAside.clear();
    s.rebuilt = -1;
    s.found = 0;
    return parts.join(QString());
}

void SavedSessionStore::newRun()
{
    QMutexLocker locker(&shared().lock);
    shared().compared.clear();
}

bool SavedSessionStore::ensureFolder()
{
    if (!QFileInfo::exists(m_folder))
        shared().compared.remove(m_folder);
    if (!QDir().mkpath(m_folder)) {
        Log::line(QStringLiteral("saved sessions: cannot create ") + m_folder);
        return false;
    }
    QFile::setPermissions(rootFolder(), kOwnerFolder);
    QFile::setPermissions(m_folder, kOwnerFolder);
    return true;
}

std::optional<QString> SavedSessionStore::writeSession(
    const QJsonValue& element, const QString& name, StoredFile::Sync sync)
{
    if (!ensureFolder())
        return std::nullopt;
    QString file = name;
    while (file.isEmpty() || (name.isEmpty() && QFileInfo::exists(m_folder + QLatin1Char('/') + file)))
        file = QStringLiteral("s-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json");
    if (!writeWhole(m_folder + QLatin1Char('/') + file, encoded(element), sync))
        return std::nullopt;
    return file;
}

std::optional<QJsonValue> SavedSessionStore::readSession(const QString& file)
{
    if (!isSessionName(file))
        return std::nullopt;
    const QString path = m_folder + QLatin1Char('/') + file;
    const std::optional<QByteArray> bytes = StoredFile::read(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return QJsonValue(doc.object());
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    if (const std::optional<QString> kept = StoredFile::keepAside(path, QStringLiteral("saved sessions")))
        shared().keptAside.append(QFileInfo(*kept).fileName());
    return std::nullopt;
}

std::optional<QList<SavedSessionStore::Entry>> SavedSessionStore::readIndex()
{
    const std::optional<QByteArray> bytes = StoredFile::read(indexPath());
    if (!bytes)
        return std::nullopt;
    QList<Entry> entries;
    std::vector<size_t> hashes; // of the file names, to find one named twice
    Titles titles;
    const QByteArrayView text(*bytes);
    bool sound = text.startsWith(kIndexHeader) && text.size() > kIndexHeader.size() && text[kIndexHeader.size()] == '\n'
        && text.endsWith('\n');
    qsizetype at = kIndexHeader.size() + 1;
    if (sound) {
        entries.reserve(text.count('\n') - 1);
        hashes.reserve(size_t(entries.capacity()));
    }
    while (sound && at < text.size()) {
        const qsizetype end = text.indexOf('\n', at);
        std::optional<Entry> entry = entryOfLine(text.sliced(at, end - at), titles);
        at = end + 1;
        if (!entry) {
            sound = false;
            break;
        }
        hashes.push_back(qHash(entry->file));
        entries.append(std::move(*entry));
    }
    if (sound && hasTwice(entries, hashes)) {
        Log::line(QStringLiteral("saved sessions: the index names a file twice"));
        sound = false;
    }
    if (!sound) {
        if (const std::optional<QString> kept = StoredFile::keepAside(indexPath(), QStringLiteral("saved sessions")))
            shared().keptAside.append(QFileInfo(*kept).fileName());
        return std::nullopt;
    }
    return entries;
}

std::optional<QList<SavedSessionStore::Entry>> SavedSessionStore::readOldIndex()
{
    const std::optional<QByteArray> bytes = StoredFile::read(oldIndexPath());
    if (!bytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    bool sound = error.error == QJsonParseError::NoError && doc.isArray();
    QList<Entry> entries;
    if (sound) {
        const QJsonArray array = doc.array();
        entries.reserve(array.size());
        QSet<QString> seen;
        for (const QJsonValue& value : array) {
            const QString file = value.toObject().value(kFileKey).toString();
            if (!value.isObject() || !isSessionName(file) || seen.contains(file)) {
                sound = false;
                break;
            }
            seen.insert(file);
            QJsonObject head = value.toObject();
            head.remove(kFileKey);
            entries.append(entryOf(head, file));
        }
    }
    if (!sound) {
        if (const std::optional<QString> kept = StoredFile::keepAside(oldIndexPath(), QStringLiteral("saved sessions")))
            shared().keptAside.append(QFileInfo(*kept).fileName());
        return std::nullopt;
    }
    return entries;
}

QList<SavedSessionStore::Entry> SavedSessionStore::rebuildIndex()
{
    // Every session file that reads, oldest first by its saving time.
    struct Found {
        double time;
        Entry entry;
    };
    QList<Found> found;
    const QStringList names = namesIn(m_folder);
    for (const QString& name : names) {
        if (!isSessionName(name))
            continue;
        if (std::optional<QJsonValue> element = readSession(name))
            found.append({ element->toObject().value(QStringLiteral("timeStr")).toDouble(), entryOf(*element, name) });
    }
    shared().compared.insert(m_folder);
    if (found.isEmpty() && !QFileInfo::exists(indexPath()))
        return {};
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    QList<Entry> entries;
    entries.reserve(found.size());
    for (const Found& f : found)
        entries.append(f.entry);
    Log::line(QStringLiteral("saved sessions: the index of ") + m_folder + QStringLiteral(" was made again from ")
        + QString::number(entries.size()) + QStringLiteral(" session files"));
    if (!entries.isEmpty())
        shared().rebuilt = int(entries.size());
    writeIndex(entries);
    return entries;
}

void SavedSessionStore::mergeFolder(QList<Entry>& entries)
{
    shared().compared.insert(m_folder);
    QSet<QString> listed;
    listed.reserve(entries.size());
    for (const Entry& entry : std::as_const(entries))
        listed.insert(entry.file);
    struct Found {
        double time;
        Entry entry;
    };
    QList<Found> found;
    for (const QString& name : namesIn(m_folder)) {
        if (listed.contains(name) || !isSessionName(name))
            continue;
        if (std::optional<QJsonValue> element = readSession(name))
            found.append({ element->toObject().value(QStringLiteral("timeStr")).toDouble(), entryOf(*element, name) });
    }
    if (found.isEmpty())
        return;
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    for (const Found& f : found)
        entries.append(f.entry);
    Log::line(QStringLiteral("saved sessions: ") + QString::number(found.size())
        + QStringLiteral(" session files the index did not name were added to it"));
    shared().found += int(found.size());
    writeIndex(entries);
}

bool SavedSessionStore::writeIndex(const QList<Entry>& entries, bool verify)
{
    if (!ensureFolder())
        return false;
    const QByteArray text = indexText(entries);
    if (!writeWhole(indexPath(), text))
        return false;
    if (verify && StoredFile::read(indexPath()) != text) {
        Log::line(QStringLiteral("saved sessions: the index did not read back as written"));
        return false;
    }
    // The earlier form goes once the new one is written.
    if (QFileInfo::exists(oldIndexPath()))
        QFile::remove(oldIndexPath());
    return true;
}

QList<SavedSessionStore::Entry> SavedSessionStore::load()
{
    if (onMainThread())
        moveFromSettings();
    std::optional<QList<Entry>> index = readIndex();
    if (!index && !QFileInfo::exists(indexPath())) {
        index = readOldIndex();
        if (index)
            writeIndex(*index);
    }
    if (!index)
        return rebuildIndex();
    if (!shared().compared.contains(m_folder))
        mergeFolder(*index);
    return *index;
}

bool SavedSessionStore::moveList(const QJsonArray& old, const std::function<void(int, int)>& progress)
{
    QMutexLocker locker(&shared().lock);
    if (!ensureFolder())
        return false;
    StoredFolder folder(m_folder, QStringLiteral("saved sessions"));
    // Each element in a file named after its contents (and how many equal
    // elements came before it): a file already there from a move that was
    // cut short holds the same element, and is written again when it does
    // not. The files are synced once, then each is read back.
    QList<Entry> moved;
    QSet<QString> movedNames;
    QHash<QByteArray, int> seen;
    QList<QByteArray> written;
    moved.reserve(old.size());
    movedNames.reserve(old.size());
    written.reserve(old.size());
    const int total = int(old.size());
    std::vector<Encoded> all = encodedAll(old);
    for (int i = 0; i < total; ++i) {
        const QJsonValue element = old.at(i);
        QByteArray bytes = std::move(all[size_t(i)].bytes);
        const QByteArray& digest = all[size_t(i)].digest;
        const int n = seen[digest]++;
        const QString name = QStringLiteral("m-") + QString::fromLatin1(digest) + QLatin1Char('-') + QString::number(n)
            + QStringLiteral(".json");
        if (!folder.holds(name, bytes) && !folder.write(name, bytes)) {
            Log::line(QStringLiteral("saved sessions: could not move the list from the settings; tried again later"));
            return false;
        }
        moved.append(entryOf(element, name));
        movedNames.insert(name);
        written.append(std::move(bytes));
        if (progress)
            progress(int(moved.size()), total);
    }
    if (!folder.sync()) {
        Log::line(QStringLiteral("saved sessions: could not sync the moved sessions; tried again later"));
        return false;
    }
    for (int i = 0; i < written.size(); ++i) {
        if (!folder.holds(moved.at(i).file, written.at(i))) {
            Log::line(QStringLiteral("saved sessions: ") + m_folder + QLatin1Char('/') + moved.at(i).file
                + QStringLiteral(" did not read back as written; the move is tried again later"));
            return false;
        }
    }
    written.clear();
    // Sessions the store already held come after the moved ones. Without a
    // readable index they are found in their files; when the folder holds
    // only the files just written there is nothing to read back.
    std::optional<QList<Entry>> index = readIndex();
    if (!index && !QFileInfo::exists(indexPath()))
        index = readOldIndex();
    QList<Entry> before;
    if (index) {
        before = *index;
    } else {
        const QStringList names = namesIn(m_folder);
        if (std::any_of(names.cbegin(), names.cend(),
                [&](const QString& name) { return isSessionName(name) && !movedNames.contains(name); }))
            before = rebuildIndex();
    }
    for (const Entry& entry : std::as_const(before)) {
        if (!movedNames.contains(entry.file))
            moved.append(entry);
    }
    if (!writeIndex(moved, true)) {
        Log::line(QStringLiteral("saved sessions: could not move the list from the settings; tried again later"));
        return false;
    }
    shared().compared.insert(m_folder);
    Log::line(QStringLiteral("saved sessions: ") + QString::number(old.size())
        + QStringLiteral(" sessions moved from the settings to ") + m_folder);
    return true;
}

void SavedSessionStore::moveFromSettings()
{
    if (isMoving(m_key))
        return;
    const QJsonValue stored = Defaults::instance().value(m_key);
    if (stored.isUndefined())
        return;
    const QJsonArray old = stored.isArray() ? stored.toArray() : QJsonArray { stored };
    // The settings drop the list only once every session is in the store.
    if (moveList(old))
        Defaults::instance().remove(m_key);
}

QList<SavedSessionStore::Entry> SavedSessionStore::entries()
{
    // The GUI thread does not wait for a move of the start-up: it reads the
    // index as it stands (each write of it is whole), without repairs.
    Shared& s = shared();
    if (!onMainThread()) {
        s.lock.lock();
    } else if (!s.lock.tryLock(50)) {
        if (isMoving(m_key))
            return indexAsItStands();
        s.lock.lock();
    }
    const auto release = qScopeGuard([&s] { s.lock.unlock(); });
    return load();
}

bool SavedSessionStore::isMoving(const QString& listKey)
{
    QMutexLocker locker(&shared().movingLock);
    return shared().moving.contains(listKey);
}

QList<SavedSessionStore::Entry> SavedSessionStore::indexAsItStands() const
{
    const std::optional<QByteArray> bytes = StoredFile::read(indexPath());
    QList<Entry> entries;
    if (!bytes || !bytes->startsWith(kIndexHeader + '\n'))
        return entries;
    Titles titles;
    for (const QByteArray& line : bytes->mid(kIndexHeader.size() + 1).split('\n')) {
        if (std::optional<Entry> entry = line.isEmpty() ? std::nullopt : entryOfLine(line, titles))
            entries.append(std::move(*entry));
    }
    return entries;
}

std::optional<QJsonValue> SavedSessionStore::element(const QString& file)
{
    QMutexLocker locker(&shared().lock);
    if (onMainThread())
        moveFromSettings();
    return readSession(file);
}

QJsonArray SavedSessionStore::elements()
{
    QMutexLocker locker(&shared().lock);
    QJsonArray out;
    for (const Entry& entry : load()) {
        if (std::optional<QJsonValue> element = readSession(entry.file))
            out.append(*element);
    }
    return out;
}

bool SavedSessionStore::append(const QJsonValue& element)
{
    QMutexLocker locker(&shared().lock);
    QList<Entry> all = load();
    const std::optional<QString> file = writeSession(element);
    if (!file)
        return false;
    all.append(entryOf(element, *file));
    if (!writeIndex(all)) {
        // Not listed, so not kept: the store is as it was.
        QFile::remove(m_folder + QLatin1Char('/') + *file);
        return false;
    }
    return true;
}

bool SavedSessionStore::keepOnly(const QList<Entry>& kept)
{
    QMutexLocker locker(&shared().lock);
    const QList<Entry> all = load();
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
    QMutexLocker locker(&shared().lock);
    const QList<Entry> before = load();
    QList<Entry> next;
    next.reserve(elements.size());
    // The files synced once, before the index names them.
    QStringList written;
    bool ok = true;
    for (const QJsonValue& element : elements) {
        const std::optional<QString> file = writeSession(element, {}, StoredFile::Sync::later);
        if (!file) {
            ok = false;
            break;
        }
        written.append(*file);
        next.append(entryOf(element, *file));
    }
    if (!ok || (!written.isEmpty() && !StoredFile::syncFolder(m_folder)) || !writeIndex(next)) {
        for (const QString& name : std::as_const(written))
            QFile::remove(m_folder + QLatin1Char('/') + name);
        return false;
    }
    for (const Entry& entry : before)
        QFile::remove(m_folder + QLatin1Char('/') + entry.file);
    return true;
}
