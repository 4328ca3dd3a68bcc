#include "platform/core/Defaults.h"

#include "platform/core/JsonMembers.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"
#include "platform/core/RegularFile.h"
#include "platform/core/StoredFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Written by an early build; a password never stays in this file.
const QString kLegacyPassword = QStringLiteral("login_pwd");
// A file this large is read member by member, and a value this large is
// held as its text until asked for.
constexpr qsizetype kLargeFile = 1 << 20;
constexpr qsizetype kLargeValue = 256 << 10;

// A file mapped for reading, unmapped when the last holder lets it go.
class Mapping {
public:
    static std::shared_ptr<Mapping> of(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat info { };
        void* data = MAP_FAILED;
        if (::fstat(fd, &info) == 0 && info.st_size > 0)
            data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (data == MAP_FAILED)
            return nullptr;
        return std::shared_ptr<Mapping>(new Mapping(static_cast<const char*>(data), qsizetype(info.st_size)));
    }
    ~Mapping() { ::munmap(const_cast<char*>(m_data), size_t(m_size)); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    QByteArrayView text() const { return QByteArrayView(m_data, m_size); }

private:
    Mapping(const char* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }
    const char* m_data;
    qsizetype m_size;
};

// A key as JSON text, with its quotes.
QByteArray keyText(const QString& key)
{
    const QByteArray array = QJsonDocument(QJsonArray { key }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
}

QJsonValue Defaults::valueOfText(QByteArrayView text)
{
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped += '[';
    wrapped.append(text);
    wrapped += ']';
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

Defaults::Defaults()
{
    load();
}

QString Defaults::filePath() const
{
    return m_path;
}

void Defaults::reload()
{
    load();
}

void Defaults::load()
{
    // ~/.config/<program>/defaults.json (XDG_CONFIG_HOME honoured), whatever
    // the organisation name. A file an earlier build kept in the
    // organisation's subfolder moves here once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName();
    m_path = folder + QStringLiteral("/defaults.json");
    const QString legacy
        = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/defaults.json");
    if (legacy != m_path && !QFileInfo::exists(m_path) && QFileInfo::exists(legacy)) {
        OwnFolder::makeOwnerOnly(folder);
        if (!QFile::rename(legacy, m_path))
            Log::line(QStringLiteral("defaults: cannot move ") + legacy + QStringLiteral(" to ") + m_path);
    }
    m_data = QJsonObject();
    m_held.clear();
    m_unreadable.clear();
    m_keptAside.clear();
    m_writable = true;
    m_failing = false;
    m_unsaved = false;
    // Only a regular file is read: a named pipe in its place would hold up
    // the start for ever.
    QFile file;
    RegularFile::Problem problem;
    if (RegularFile::open(file, m_path, QIODevice::ReadOnly, RegularFile::Links::follow, &problem)) {
        // A large file is mapped, and its large values stay where they are.
        std::shared_ptr<Mapping> mapped = file.size() >= kLargeFile ? Mapping::of(m_path) : nullptr;
        if (!mapped || !loadLarge(mapped->text(), mapped)) {
            const QByteArray bytes = file.readAll();
            QJsonParseError error {};
            const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
            if (error.error == QJsonParseError::NoError && doc.isObject())
                m_data = doc.object();
            else
                keepAside();
        }
        file.close();
    } else if (!problem.missing()) {
        // There but not readable: leave it, and write nothing over it.
        Log::line(QStringLiteral("defaults: cannot read ") + m_path + QStringLiteral("; running on defaults"));
        m_keptAside = m_path;
        m_writable = false;
    }
    if (m_data.contains(kLegacyPassword)) {
        m_data.remove(kLegacyPassword);
        save();
    }
}

bool Defaults::loadLarge(QByteArrayView bytes, const std::shared_ptr<const void>& owner)
{
    // The small values read as one object; the large ones kept as text.
    const std::optional<std::vector<JsonMembers::Member>> members = JsonMembers::of(bytes);
    if (!members)
        return false;
    QByteArray small = "{";
    QList<std::pair<QByteArrayView, QByteArrayView>> large;
    for (const JsonMembers::Member& member : *members) {
        if (member.value.size() >= kLargeValue) {
            large.append({ member.key, member.value });
            continue;
        }
        if (small.size() > 1)
            small += ',';
        small.append(member.key);
        small += ':';
        small.append(member.value);
    }
    small += '}';
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(small, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    QMap<QString, HeldText> held;
    for (const auto& [key, value] : std::as_const(large)) {
        const QJsonValue name = valueOfText(key);
        if (!name.isString())
            return false;
        // A key written twice: the later one counts, as for a parsed file.
        held.insert(name.toString(), HeldText { value, owner });
    }
    m_data = doc.object();
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        m_data.remove(it.key());
    m_held = std::move(held);
    return true;
}

void Defaults::keepAside()
{
    if (const std::optional<QString> target = StoredFile::keepAside(m_path, QStringLiteral("defaults"))) {
        m_keptAside = *target;
        return;
    }
    m_keptAside = m_path;
    m_writable = false;
}

QStringList Defaults::keys() const
{
    QStringList keys = m_data.keys();
    if (!m_held.isEmpty()) {
        keys += m_held.keys();
        keys.sort();
    }
    return keys;
}

std::optional<Defaults::HeldText> Defaults::heldText(const QString& key) const
{
    const auto it = m_held.constFind(key);
    if (it == m_held.constEnd())
        return std::nullopt;
    return it.value();
}

void Defaults::holdWrites()
{
    ++m_holds;
}

void Defaults::releaseWrites()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (m_unsaved)
        save();
}

QByteArray Defaults::text() const
{
    QByteArray text = QJsonDocument(m_data).toJson(QJsonDocument::Indented);
    if (m_held.isEmpty())
        return text;
    // The held values go in before the closing brace, as they were read.
    text.chop(2); // "}\n"
    bool first = m_data.isEmpty();
    if (!first)
        text.chop(1); // the last member's line end
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        text += first ? "    " : ",\n    ";
        text += keyText(it.key());
        text += ": ";
        text += it.value().text;
        first = false;
    }
    text += "\n}\n";
    return text;
}

bool Defaults::save()
{
    if (!m_writable)
        return false;
    if (m_holds > 0) {
        m_unsaved = true;
        return true;
    }
    m_unsaved = false;
    StoredFile::Failure failure;
    if (StoredFile::write(m_path, text(), QStringLiteral("defaults"), StoredFile::Sync::now, &failure)) {
        m_failing = false;
        return true;
    }
    if (!m_failing) {
        m_failing = true;
        emit writeFailed(m_path, failure.error);
    }
    return false;
}

std::optional<QString> Defaults::string(const QString& key)
{
    const QJsonValue v = m_data.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool Defaults::setString(const QString& key, const QString& value)
{
    return setValue(key, value);
}

bool Defaults::remove(const QString& key)
{
    if (!m_data.contains(key) && !m_held.contains(key))
        return true;
    m_data.remove(key);
    m_held.remove(key);
    m_unreadable.remove(key);
    return save();
}

bool Defaults::contains(const QString& key)
{
    return m_data.contains(key) || m_held.contains(key);
}

QJsonValue Defaults::value(const QString& key) const
{
    // A held value is read at its first use; one that does not read stays
    // held, as it is.
    if (const auto held = m_held.constFind(key); held != m_held.constEnd() && !m_unreadable.contains(key)) {
        const QJsonValue read = valueOfText(held.value().text);
        if (read.isUndefined()) {
            Log::line(
                QStringLiteral("defaults: the value of ") + key + QStringLiteral(" does not read; kept as it is"));
            m_unreadable.insert(key);
            return read;
        }
        m_data.insert(key, read);
        m_held.remove(key);
    }
    const auto it = m_data.constFind(key);
    if (it == m_data.constEnd())
        return QJsonValue(QJsonValue::Undefined);
    return it.value();
}

bool Defaults::setValue(const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        return remove(key);
    if (m_held.contains(key)) {
        m_held.remove(key);
        m_unreadable.remove(key);
        m_data.insert(key, value);
        return save();
    }
    // The same value again writes nothing: a file of many saved sessions is
    // not rewritten for a setting that did not change.
    const auto it = m_data.constFind(key);
    if (it != m_data.constEnd() && it.value() == value)
        return true;
    m_data.insert(key, value);
    return save();
}
