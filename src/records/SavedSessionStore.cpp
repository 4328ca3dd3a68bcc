/*
 * Keeps a list of sessions as a folder: a JSON file per session, and a text index with the order
 * and the fields of each session apart from its lines. New session files are written before the
 * index names them and dropped ones deleted after it stops naming them, so a run cut short leaves
 * files that mergeFolder lists again. load is the common way in: it moves a list out of the
 * settings, reads or remakes the index, and compares it with the folder once a run. It expects the
 * caller to hold the shared lock.
 */
#include "records/SavedSessionStore.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"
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
#include <limits>
#include <thread>
#include <vector>

namespace {
const QString kIndex = QStringLiteral("index.txt");
const QString kOldIndex = QStringLiteral("index.json");
// First line of an index. scanIndex refuses a text that starts otherwise, so changing this makes
// existing indexes count as damaged: they are kept aside and the list is made again from the
// session files.
const QByteArray kIndexHeader = QByteArrayLiteral("corvel-session-index 1");
// Used by the earlier JSON index, where the file name sat among the session's own fields;
// readOldIndex takes it out before the head is decoded.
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
    // Lower case is enough: QUuid::toString and QByteArray::toHex, which make the names, write
    // lower-case digits.
    return isDigit(c) || (c >= u'a' && c <= u'f');
}
bool isHexOrDash(QChar c)
{
    return isHex(c) || c == u'-';
}
bool allOf(QStringView text, bool (*ok)(QChar))
{
    // std::all_of holds for an empty range, so an empty text has to be turned down first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), ok);
}
bool allOf(QByteArrayView text, bool (*ok)(QChar))
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [ok](char c) { return ok(QChar(uchar(c))) && uchar(c) < 0x80; });
}

// The names the store gives session files: "s-<uuid>.json" for a session
// saved here, "m-<sha1>-<n>.json" for one moved from the settings. Checked
// by hand, not by a pattern: the index names every session.
bool isSessionName(const QString& name)
{
    // readSession joins the name to the folder path, so anything but the two fixed shapes, such as
    // a name with '/' in it, has to fail here.
    if (!name.endsWith(QLatin1String(".json")))
        return false;
    const QStringView stem = QStringView(name).chopped(5);
    // "s-" and the 36 characters of a UUID without braces make 38.
    if (stem.size() == 38 && stem.startsWith(u"s-"))
        return allOf(stem.mid(2), isHexOrDash);
    // "m-" and 40 hex digits put the second dash at position 42; one to nine digits after it give
    // a stem of 44 to 52 characters.
    if (stem.size() >= 44 && stem.size() <= 52 && stem.startsWith(u"m-") && stem.at(42) == u'-')
        return allOf(stem.mid(2, 40), isHex) && allOf(stem.mid(43), isDigit);
    return false;
}
// The same check of a name in the index's bytes.
bool isSessionName(QByteArrayView name)
{
    // Has to accept the same names as the check above: compareWithFolder uses this one and
    // mergeFolder the other, and a name that one takes and the other refuses would be compared
    // differently by the two.
    if (!name.endsWith(".json"))
        return false;
    const QByteArrayView stem = name.chopped(5);
    if (stem.size() == 38 && stem.startsWith("s-"))
        return allOf(stem.sliced(2), isHexOrDash);
    if (stem.size() >= 44 && stem.size() <= 52 && stem.startsWith("m-") && stem.at(42) == '-')
        return allOf(stem.sliced(2, 40), isHex) && allOf(stem.sliced(43), isDigit);
    return false;
}

// A list key as a folder name: itself when it is letters, digits, '_' and
// '-' only; otherwise '%' and its UTF-8 bytes in hex.
QString folderNameOf(const QString& key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,200}$"));
    if (plain.match(key).hasMatch())
        return key;
    // A plain key cannot contain '%', so a hex name does not meet the folder of another key. The
    // key "a b" becomes "%612062".
    return QLatin1Char('%') + QString::fromLatin1(key.toUtf8().toHex());
}

// Makes the index entry of an element. The lines are replaced by an empty array before decoding,
// so a bad line does not cost the session its head. An element that is no object, or has no
// "models" array, gets an entry without a head and stays listed under its file.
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

// A QJsonDocument holds an object or an array, so any other element is wrapped in an array of one;
// readSession unwraps it. The text "x" is stored as ["x"], and an array [1] as [[1]].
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
    // Sized before the threads start: each thread writes its own range of slots and the vector
    // does not grow, so no lock is needed.
    std::vector<Encoded> out(size_t(elements.size()));
    const qsizetype count = elements.size();
    // One thread per 500 elements, at most four, at least one. With four cores, 1601 elements get
    // 3 threads; hardware_concurrency may give 0, which the lower bound turns into 1.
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
    // Rounded up so that the ranges cover the remainder: 1601 elements on 3 threads give a step of
    // 534 and the ranges 0-534, 534-1068 and 1068-1601, the last cut by std::min.
    const qsizetype step = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(encodeRange, elements, std::min(count, t * step), std::min(count, (t + 1) * step));
    // The calling thread takes the first range itself, which is why the workers are counted from
    // 1.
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
    // Working byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none is mistaken for one of the four escaped characters. Without the escapes a tab
    // in a title would split its field and a line feed its line.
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

// Undoes appendEscaped. None for a backslash at the end of the field or before a character that
// appendEscaped does not write after one.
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

// Writes one line per entry: the file name and "-" for an element without a head, or eight
// tab-separated fields for one with it. headOf and Heads::scan pick the fields by position, so a
// change of order here has to be made there and in indexLineOf too.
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
        // 17 significant digits bring a double back exactly. sameSession compares timeStr with ==,
        // so a rounded value would no longer match its session.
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
    // std::from_chars stops at the first character that does not fit, so the end is compared too:
    // "12x" is refused rather than read as 12.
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
        // The lookup above is linear, so the list stops at eight titles; later ones are decoded
        // each time they occur. A field that does not decode is not remembered.
        if (text && m_known.size() < 8)
            m_known.emplace_back(field.toByteArray(), *text);
        return text;
    }

private:
    std::vector<std::pair<QByteArray, QString>> m_known;
};

// Whether an escaped field of the index holds only the escapes the store
// writes.
bool escapesAreSound(QByteArrayView field)
{
    // Steps over both characters of an escape. In two backslashes followed by t, the second
    // backslash belongs to the first, and the t is plain text.
    for (qsizetype i = field.indexOf('\\'); i >= 0; i = field.indexOf('\\', i + 2)) {
        if (i + 1 >= field.size())
            return false;
        const char next = field[i + 1];
        if (next != '\\' && next != 't' && next != 'n' && next != 'r')
            return false;
    }
    return true;
}

// The fields of one line of the index: its tab-separated parts, checked
// without reading them into text.
struct IndexLine {
    QByteArrayView fields[8];
    int count = 0;
    bool readable() const { return count == 8; }
    QByteArrayView file() const { return fields[0]; }
};

// One line of the index split and checked; none when it is not one the
// store wrote.
std::optional<IndexLine> indexLineOf(QByteArrayView line)
{
    IndexLine out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = line.indexOf('\t', from);
        // Reached with eight fields taken and a further tab found: a ninth field makes the line
        // unreadable, and the test comes before the array would be overrun.
        if (out.count == 8)
            return std::nullopt;
        out.fields[out.count++] = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
        if (tab < 0)
            break;
        from = tab + 1;
    }
    if (!isSessionName(out.fields[0]) || out.count < 2)
        return std::nullopt;
    // The short form, for a listed file whose element has no head. It counts as sound, but
    // readable() is false, so headOf must not be called on it.
    if (out.fields[1] == "-" && out.count == 2)
        return out;
    if (out.fields[1] != "r" || out.count != 8)
        return std::nullopt;
    // The numbers are parsed here to check them and then dropped; headOf parses them again when a
    // record is wanted.
    double timeStr = 0;
    qint64 number = 0;
    if (!numberOf(out.fields[2], timeStr) || !numberOf(out.fields[3], number) || !numberOf(out.fields[4], number))
        return std::nullopt;
    for (int i = 5; i < 8; ++i) {
        if (!escapesAreSound(out.fields[i]))
            return std::nullopt;
    }
    return out;
}

// The head a readable line holds (its fields checked by indexLineOf).
PXHistoryListModel headOf(const IndexLine& line, Titles* titles = nullptr)
{
    // The results of numberOf are not looked at, because indexLineOf has already refused a line
    // whose numbers or escapes do not read. Call this for readable lines alone.
    PXHistoryListModel head;
    numberOf(line.fields[2], head.timeStr);
    numberOf(line.fields[3], head.index);
    numberOf(line.fields[4], head.type);
    head.fileName = unescaped(line.fields[5]).value_or(QString());
    head.time = unescaped(line.fields[6]).value_or(QString());
    head.title = (titles ? titles->value(line.fields[7]) : unescaped(line.fields[7])).value_or(QString());
    return head;
}

// One line of the index; none when it is not one the store wrote.
std::optional<SavedSessionStore::Entry> entryOfLine(QByteArrayView text, Titles& titles)
{
    const std::optional<IndexLine> line = indexLineOf(text);
    if (!line)
        return std::nullopt;
    SavedSessionStore::Entry entry;
    entry.file = QString::fromLatin1(line->file());
    if (line->readable())
        entry.head = headOf(*line, &titles);
    return entry;
}

// The name of the file a line of the index names.
QByteArrayView fileOfLine(QByteArrayView text, quint32 start)
{
    const QByteArrayView rest = text.sliced(start);
    const qsizetype tab = rest.indexOf('\t');
    return tab < 0 ? rest : rest.first(tab);
}

// Calls onLine(line, start) for each line of an index text, in order; false
// when the text is not an index the store wrote whole (a line that does not
// read, a file named twice), which onLine may have seen part of.
template <class OnLine> bool scanIndex(QByteArrayView text, OnLine&& onLine)
{
    const bool sound = text.startsWith(kIndexHeader) && text.size() > kIndexHeader.size()
        && text[kIndexHeader.size()] == '\n' && text.endsWith('\n');
    // Line starts are kept as 32-bit offsets, so a text they cannot address is refused.
    if (!sound || text.size() > std::numeric_limits<quint32>::max())
        return false;
    // Each name's hash beside its line's start: equal names meet in order.
    std::vector<std::pair<quint32, quint32>> names;
    names.reserve(size_t(text.count('\n') - 1));
    for (qsizetype at = kIndexHeader.size() + 1; at < text.size();) {
        const qsizetype end = text.indexOf('\n', at);
        const std::optional<IndexLine> line = indexLineOf(text.sliced(at, end - at));
        if (!line)
            return false;
        // The start is kept instead of the name; fileOfLine finds the name again when two hashes
        // are equal.
        names.emplace_back(quint32(qHash(line->file())), quint32(at));
        onLine(*line, quint32(at));
        at = end + 1;
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 1; i < names.size(); ++i) {
        // Equal hashes may come from different names, so each entry is compared with all earlier
        // ones of its hash. With hashes 5, 7, 7, 7 the last entry is checked against the two
        // before it and the walk stops at 5.
        for (size_t j = i; j > 0 && names[j - 1].first == names[i].first; --j) {
            if (fileOfLine(text, names[j - 1].second) == fileOfLine(text, names[i].second)) {
                Log::line(QStringLiteral("saved sessions: the index names a file twice"));
                return false;
            }
        }
    }
    return true;
}

// The lines of an index text, each split and checked; none when the text
// is not an index the store wrote whole.
std::optional<std::vector<IndexLine>> scannedIndex(QByteArrayView text)
{
    std::vector<IndexLine> lines;
    if (!scanIndex(text, [&lines](const IndexLine& line, quint32) { lines.push_back(line); }))
        return std::nullopt;
    return lines;
}

// The state every store of the process shares, under one lock.
struct Shared {
    // Recursive because locked methods call others that lock again: append holds it while load may
    // reach moveList, which locks it too.
    QRecursiveMutex lock;
    // A move holds `lock` for its whole length. isMoving has to answer meanwhile, so the marks
    // have a lock of their own.
    QMutex movingLock; // for `moving` alone
    QHash<QString, int> moving; // list keys being moved: their live marks
    // ensureFolder takes a folder out again when it no longer exists, and newRun empties the set.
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
    // False when there is no QCoreApplication. The move out of the settings then does not start
    // from load, heads or element, which ask this first.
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
    // readdir gives names in no fixed order. Sorted, sessions with equal saving times come out the
    // same way on each rebuild, since the later sort by time is stable.
    std::sort(names.begin(), names.end());
    return names;
}
}

// Creates nothing on disk; the folder is made on the first write. The store keeps the address of
// settings, which has to outlive it.
SavedSessionStore::SavedSessionStore(Defaults& settings, const QString& listKey)
    : m_settings(&settings)
    , m_key(listKey)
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

SavedSessionStore::MovingMark::MovingMark(QString listKey)
    : m_key(std::move(listKey))
{
    QMutexLocker locker(&shared().movingLock);
    // A count rather than a flag, so that marks for one key may overlap: the key counts as moving
    // until the last mark is gone.
    ++shared().moving[m_key];
}

SavedSessionStore::MovingMark::~MovingMark()
{
    QMutexLocker locker(&shared().movingLock);
    if (--shared().moving[m_key] <= 0)
        shared().moving.remove(m_key);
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
    // Cleared under the same lock under which it was read, so a repair is told once and one that
    // happens meanwhile waits for the next call.
    s.keptAside.clear();
    s.rebuilt = -1;
    s.found = 0;
    return parts.join(QString());
}

void SavedSessionStore::newRun()
{
    QMutexLocker locker(&shared().lock);
    // Makes the next load of each folder look for session files its index does not name.
    shared().compared.clear();
}

bool SavedSessionStore::ensureFolder()
{
    // What was compared is gone with the folder, so a folder made anew is compared again. The
    // callers hold the shared lock, which guards the set.
    if (!QFileInfo::exists(m_folder))
        shared().compared.remove(m_folder);
    if (!OwnFolder::makeOwnerOnly(m_folder)) {
        Log::line(QStringLiteral("saved sessions: cannot create ") + m_folder);
        return false;
    }
    QFile::setPermissions(rootFolder(), kOwnerFolder);
    return true;
}

std::optional<QString> SavedSessionStore::writeSession(
    const QJsonValue& element, const QString& name, StoredFile::Sync sync)
{
    if (!ensureFolder())
        return std::nullopt;
    QString file = name;
    // Without a given name, draws UUIDs until one is free in the folder. A given name is taken as
    // it is and its file overwritten, which is what replace needs.
    while (file.isEmpty() || (name.isEmpty() && QFileInfo::exists(m_folder + QLatin1Char('/') + file)))
        file = QStringLiteral("s-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json");
    if (!writeWhole(m_folder + QLatin1Char('/') + file, encoded(element), sync))
        return std::nullopt;
    return file;
}

// None has three causes: a name the store does not give, a file that could not be read, and
// contents that do not parse. Only the last is kept aside and reported to the user through
// takeRepairs.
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
    // An array of one is the wrapping encoded puts around an element that is not an object. An
    // array of another length was not written by it and counts as damaged.
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    if (const std::optional<QString> kept = StoredFile::keepAside(path, QStringLiteral("saved sessions")))
        shared().keptAside.append(QFileInfo(*kept).fileName());
    return std::nullopt;
}

// Gives none both for a missing index and for an unsound one. An unsound one is kept aside first,
// so that the index written in its place does not destroy it.
std::optional<QList<SavedSessionStore::Entry>> SavedSessionStore::readIndex()
{
    const std::optional<QByteArray> bytes = StoredFile::read(indexPath());
    if (!bytes)
        return std::nullopt;
    const std::optional<std::vector<IndexLine>> lines = scannedIndex(*bytes);
    if (!lines) {
        if (const std::optional<QString> kept = StoredFile::keepAside(indexPath(), QStringLiteral("saved sessions")))
            shared().keptAside.append(QFileInfo(*kept).fileName());
        return std::nullopt;
    }
    QList<Entry> entries;
    entries.reserve(qsizetype(lines->size()));
    Titles titles;
    for (const IndexLine& line : *lines) {
        Entry entry;
        entry.file = QString::fromLatin1(line.file());
        if (line.readable())
            entry.head = headOf(line, &titles);
        entries.append(std::move(entry));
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
            // One bad or repeated entry condemns the whole index rather than being skipped; load
            // then makes the list again from the session files.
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
    // No sessions and no index: nothing is written, so reading a list that was never saved does
    // not create its folder.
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
    // The result is not looked at: the entries are returned even when the index could not be
    // written, and the list can still be shown.
    writeIndex(entries);
    return entries;
}

void SavedSessionStore::mergeFolder(QList<Entry>& entries)
{
    // Marked before the work, so the folder is read once a run, even when nothing is found.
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
    // Found sessions go to the end, in order of saving time, and the listed ones keep their
    // places.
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
    // Asked for by moveList, whose caller then deletes the list from the settings. A file that
    // cannot be read gives none, which differs from the text and fails as well.
    if (verify && StoredFile::read(indexPath()) != text) {
        Log::line(QStringLiteral("saved sessions: the index did not read back as written"));
        return false;
    }
    // The earlier form goes once the new one is written.
    if (QFileInfo::exists(oldIndexPath()))
        QFile::remove(oldIndexPath());
    return true;
}

// Gives the current entries in stored order. The caller holds the shared lock. The settings are
// touched on the GUI thread alone; on another thread a list still in them is not seen here.
QList<SavedSessionStore::Entry> SavedSessionStore::load()
{
    if (onMainThread())
        moveFromSettings();
    std::optional<QList<Entry>> index = readIndex();
    // The earlier index counts only where no new one stands, so that it cannot bring back sessions
    // removed since the new one was written.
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

// Writes the list of the settings into the store in order: session files, one sync, read-back,
// then the index. A false return at any step leaves files that the next try finds under the same
// names. The settings are not touched here; the caller drops the list after a true return.
bool SavedSessionStore::moveList(
    const QJsonArray& old, const std::function<void(int, int)>& progress, const std::atomic<bool>* stop)
{
    auto stopped = [stop] {
        if (!stop || !stop->load())
            return false;
        Log::line(QStringLiteral("saved sessions: the move from the settings stops here; tried again later"));
        return true;
    };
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
    if (stopped())
        return false;
    std::vector<Encoded> all = encodedAll(old);
    for (int i = 0; i < total; ++i) {
        if (stopped())
            return false;
        const QJsonValue element = old.at(i);
        QByteArray bytes = std::move(all[size_t(i)].bytes);
        const QByteArray& digest = all[size_t(i)].digest;
        // Equal elements are numbered in order: A, B, A become m-<A>-0, m-<B>-0 and m-<A>-1. The
        // same list gives the same names on a later try, and equal sessions keep separate files.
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
    if (stopped())
        return false;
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
        // Files of an earlier try may already be in the index or have been picked up by the
        // rebuild; leaving them out keeps a file from being named twice, which scanIndex refuses.
        if (!movedNames.contains(entry.file))
            moved.append(entry);
    }
    if (stopped())
        return false;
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
    // The start-up's own move of this list is running, and a second one is not begun beside it.
    if (isMoving(m_key))
        return;
    const QJsonValue stored = m_settings->value(m_key);
    if (stored.isUndefined())
        return;
    // A value that is not a list becomes a list of one, so it is carried into the store as an
    // element rather than lost when the key is removed.
    const QJsonArray old = stored.isArray() ? stored.toArray() : QJsonArray { stored };
    // The settings drop the list only once every session is in the store.
    if (moveList(old))
        m_settings->remove(m_key);
}

QList<SavedSessionStore::Entry> SavedSessionStore::entries()
{
    // The GUI thread does not wait for a move of the start-up: it reads the
    // index as it stands (each write of it is whole), without repairs.
    Shared& s = shared();
    // A thread other than the GUI's simply waits. The GUI thread waits 50 ms, then looks whether a
    // move holds the lock; if not, the holder is a shorter piece of work and it waits that out.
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

// Notes where each readable line lies in the text without making records. Entries without a head
// are skipped, so a position in m_lines is not a line number of the index.
bool SavedSessionStore::Heads::scan()
{
    const QByteArrayView text = m_text;
    m_lines.reserve(size_t(std::max<qsizetype>(0, text.count('\n') - 1)));
    return scanIndex(text, [this, text](const IndexLine& line, quint32 start) {
        if (!line.readable())
            return;
        const QByteArrayView last = line.fields[7];
        const QByteArrayView time = line.fields[6];
        // An escape would sort by its backslash, not by its character: a tab (0x09) belongs before
        // 'A' (0x41), a backslash (0x5c) after it. Texts with escapes or non-ASCII bytes are
        // therefore decoded when compared.
        const bool plain = time.size() <= 0xffff
            && std::all_of(time.begin(), time.end(), [](char c) { return uchar(c) < 0x80 && c != '\\'; });
        // The title is the last field, so its end is the end of the line, and the length leaves
        // out the line feed.
        m_lines.push_back(Line { start, quint32(last.data() + last.size() - (text.data() + start)),
            quint32(time.data() - text.data()), quint16(std::min<qsizetype>(time.size(), 0xffff)), plain });
    });
}

std::optional<SavedSessionStore::Heads> SavedSessionStore::Heads::fromText(const QByteArray& text)
{
    Heads heads;
    heads.m_owned = text;
    // The view points into m_owned. QByteArray shares its data when copied or moved, so the view
    // holds for the Heads returned, as long as m_owned is not changed.
    heads.m_text = heads.m_owned;
    if (!heads.scan())
        return std::nullopt;
    return heads;
}

std::optional<SavedSessionStore::Heads> SavedSessionStore::Heads::fromFile(const QString& path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file->size();
    if (size <= 0 || size > std::numeric_limits<quint32>::max())
        return std::nullopt;
    const uchar* data = file->map(0, size);
    // Not every file system can map a file; the bytes are read into memory instead.
    if (!data) {
        const std::optional<QByteArray> bytes = StoredFile::read(path);
        return bytes ? fromText(*bytes) : std::nullopt;
    }
    Heads heads;
    // The mapping lasts as long as the QFile does, so the Heads has to hold it for as long as
    // m_text is read.
    heads.m_mapped = std::move(file);
    heads.m_text = QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!heads.scan())
        return std::nullopt;
    return heads;
}

PXHistoryListModel SavedSessionStore::Heads::at(qsizetype i) const
{
    const Line& l = m_lines.at(size_t(i));
    // Split again on each call, because the scan kept offsets only. The view's length stops before
    // the line feed.
    const std::optional<IndexLine> line = indexLineOf(m_text.sliced(l.start, l.length));
    return line && line->readable() ? headOf(*line) : PXHistoryListModel();
}

bool SavedSessionStore::Heads::timeAfter(qsizetype a, qsizetype b) const
{
    const Line& la = m_lines[size_t(a)];
    const Line& lb = m_lines[size_t(b)];
    const QByteArrayView ta = m_text.sliced(la.time, la.timeLength);
    const QByteArrayView tb = m_text.sliced(lb.time, lb.timeLength);
    // ASCII texts compare as their bytes; others as the texts they hold.
    if (la.plainTime && lb.plainTime)
        return ta.compare(tb) > 0;
    return unescaped(ta).value_or(QString()) > unescaped(tb).value_or(QString());
}

SavedSessionStore::Heads SavedSessionStore::heads()
{
    Shared& s = shared();
    if (!onMainThread()) {
        s.lock.lock();
    } else if (!s.lock.tryLock(50)) {
        // During a move the index on disk may be incomplete or missing; it is passed through
        // indexText so that lines that do not read are left out before the scan.
        if (isMoving(m_key))
            return Heads::fromText(indexText(indexAsItStands())).value_or(Heads());
        s.lock.lock();
    }
    const auto release = qScopeGuard([&s] { s.lock.unlock(); });
    if (onMainThread())
        moveFromSettings();
    // Compared this run and sound: the index as it is, read once.
    if (s.compared.contains(m_folder)) {
        // The cheap way: the file is mapped and no entries are built. When the index is missing or
        // unsound this gives none, and load below repairs it.
        if (std::optional<Heads> heads = Heads::fromFile(indexPath()))
            return std::move(*heads);
    }
    return Heads::fromText(indexText(load())).value_or(Heads());
}

// Does the once-a-run comparison ahead of the first load, without making entries or opening
// session files when nothing is missing. Anything else is left to load.
void SavedSessionStore::compareWithFolder()
{
    QMutexLocker locker(&shared().lock);
    if (shared().compared.contains(m_folder))
        return;
    const std::optional<QByteArray> bytes = StoredFile::read(indexPath());
    std::optional<std::vector<IndexLine>> lines = bytes ? scannedIndex(*bytes) : std::nullopt;
    bool whole = lines.has_value();
    if (whole) {
        // Every session file of the folder named by the index: nothing to
        // add, and nothing more to read.
        std::vector<QByteArrayView> names;
        names.reserve(lines->size());
        for (const IndexLine& line : *lines)
            names.push_back(line.file());
        // The names are views into bytes, not into lines, so the split lines can be freed before
        // the folder is read.
        lines.reset();
        std::sort(names.begin(), names.end());
        DIR* dir = ::opendir(QFile::encodeName(m_folder).constData());
        whole = dir != nullptr;
        while (whole) {
            const dirent* e = ::readdir(dir);
            if (!e)
                break;
            const QByteArrayView name(e->d_name);
            // One unlisted session file is enough to stop. The reverse, a listed name without a
            // file, is not looked for here.
            if (isSessionName(name) && !std::binary_search(names.begin(), names.end(), name))
                whole = false;
        }
        if (dir)
            ::closedir(dir);
    }
    if (whole)
        shared().compared.insert(m_folder);
    else
        load();
}

bool SavedSessionStore::isMoving(const QString& listKey)
{
    QMutexLocker locker(&shared().movingLock);
    // value() gives 0 for a key without a mark and, unlike operator[], adds no entry.
    return shared().moving.value(listKey) > 0;
}

// Takes no lock and repairs nothing, so it can run beside a move. A missing index or a wrong
// header gives an empty list, and a line that does not read is skipped.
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
        // A listed session whose file is gone or damaged is left out of the result, but its entry
        // stays in the index.
        if (std::optional<QJsonValue> element = readSession(entry.file))
            out.append(*element);
    }
    return out;
}

bool SavedSessionStore::append(const QJsonValue& element)
{
    QMutexLocker locker(&shared().lock);
    QList<Entry> all = load();
    // The file comes before the index entry: cut short between the two, the session is an unlisted
    // file, which the next comparison adds to the list.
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

bool SavedSessionStore::replace(const QString& file, const QJsonValue& element)
{
    QMutexLocker locker(&shared().lock);
    QList<Entry> all = load();
    const auto it = std::find_if(all.begin(), all.end(), [&file](const Entry& entry) { return entry.file == file; });
    // A file that is not listed is refused, so this cannot add a session; append does that.
    if (it == all.end() || !isSessionName(file))
        return false;
    const QString path = m_folder + QLatin1Char('/') + file;
    const std::optional<QByteArray> before = StoredFile::read(path);
    if (!writeSession(element, file))
        return false;
    // The index holds the heads: it changes only when the head did.
    Entry entry = entryOf(element, file);
    // A change to the transcript lines alone ends here, with one file written.
    if (entry.head == it->head)
        return true;
    *it = std::move(entry);
    if (writeIndex(all))
        return true;
    // The index still describes the earlier session, so its bytes are put back to match. There is
    // nothing to restore when the file could not be read before.
    if (before)
        writeWhole(path, *before);
    return false;
}

// Stores the given entries in the given order and deletes the other sessions listed now, so kept
// should come from a fresh read. With a and b stored, kept b, x, b leaves b: x is not listed, the
// second b is a repeat, and a loses its file.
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
        // The store's own entry is taken, not the caller's, so a changed head in kept has no
        // effect.
        next.append(all.at(*it));
    }
    // Index first, files after: when it cannot be written no session is lost. Cut short during the
    // deletions, the remaining files are unlisted and come back with the next comparison.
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
        // New files under new names, beside the old ones, so the earlier list stays whole until
        // the index is replaced.
        const std::optional<QString> file = writeSession(element, {}, StoredFile::Sync::later);
        if (!file) {
            ok = false;
            break;
        }
        written.append(*file);
        next.append(entryOf(element, *file));
    }
    // On a failure at any step the new files go and the old index and files stay. An empty list
    // has no files to sync, and an empty index is written.
    if (!ok || (!written.isEmpty() && !StoredFile::syncFolder(m_folder)) || !writeIndex(next)) {
        for (const QString& name : std::as_const(written))
            QFile::remove(m_folder + QLatin1Char('/') + name);
        return false;
    }
    // Reached once the new index is in place and names none of these files.
    for (const Entry& entry : before)
        QFile::remove(m_folder + QLatin1Char('/') + entry.file);
    return true;
}
