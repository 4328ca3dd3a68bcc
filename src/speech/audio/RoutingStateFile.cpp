/*
 * Stores the default output and input, with the devices made, in a small JSON file so that they
 * can be read back later. Ownership of the file is a lock: save() and claimLeftover() take it and
 * keep it, remove() deletes the file and gives it up, and load() reads without asking for it. Each
 * server has a file name of its own, and load() also compares the server named inside.
 */
#include "speech/audio/RoutingStateFile.h"

#include "platform/core/AppInfo.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/StoredFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Far more than two device names; a bigger file is not ours.
constexpr qint64 kMaxBytes = 16 * 1024;
// Of the server's hash in the file name; the file names the server in full.
constexpr int kServerHashChars = 16;
}

RoutingStateFile::RoutingStateFile(const QString& sharedPath, const QString& server)
    : m_server(server)
    , m_path(pathFor(sharedPath, server))
    , m_lock(std::make_unique<StateFileLock>(m_path))
{
}

QString RoutingStateFile::pathFor(const QString& sharedPath, const QString& server)
{
    // Without a server the shared path is used unchanged. An empty path stays empty, which makes
    // save() and load() give up at once.
    if (sharedPath.isEmpty() || server.isEmpty())
        return sharedPath;
    const QFileInfo shared(sharedPath);
    // Takes 16 of the 64 hex digits, so audio-routing.json becomes audio-routing, a dash, those
    // digits and .json. The same server text leads to the same file in every run.
    const QByteArray hash
        = QCryptographicHash::hash(server.toUtf8(), QCryptographicHash::Sha256).toHex().left(kServerHashChars);
    return shared.dir().filePath(
        shared.completeBaseName() + QLatin1Char('-') + QString::fromLatin1(hash) + QLatin1Char('.') + shared.suffix());
}

bool RoutingStateFile::isHeld() const
{
    return m_lock->isLocked();
}

QString RoutingStateFile::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value counts as unset, since it would point to a different place with each
    // working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QLatin1Char('/') + AppInfo::bundleName() + QStringLiteral("/audio-routing.json");
}

bool RoutingStateFile::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

bool RoutingStateFile::save(const Saved& saved) const
{
    if (m_path.isEmpty())
        return false;
    // Not released after a successful save: the held lock is what tells other copies that the file
    // is in use.
    if (!m_lock->tryLock()) {
        if (m_lock->refusal() == StateFileLock::Refusal::held)
            Log::line(QStringLiteral("audio routing: the state file belongs to another running copy; not saved"));
        else
            Log::line(QStringLiteral("audio routing: the state file's lock cannot be used (%1); not saved")
                          .arg(m_lock->refusalText()));
        return false;
    }
    QJsonObject object { { QStringLiteral("output"), saved.output }, { QStringLiteral("input"), saved.input } };
    // Left out when empty; load() reads a missing list as an empty one, so the result is the same.
    if (!saved.made.isEmpty())
        object.insert(QStringLiteral("made"), QJsonArray::fromStringList(saved.made));
    if (!m_server.isEmpty())
        object.insert(QStringLiteral("server"), m_server);
    return StoredFile::write(
        m_path, QJsonDocument(object).toJson(QJsonDocument::Compact), QStringLiteral("audio routing"));
}

bool RoutingStateFile::claimLeftover() const
{
    // Looked at first, so that no lock is taken when there is nothing to claim.
    if (!exists())
        return false;
    if (!m_lock->tryLock()) {
        if (m_lock->refusal() == StateFileLock::Refusal::held)
            Log::line(QStringLiteral("audio routing: the state file belongs to a running copy; left alone"));
        else
            Log::line(QStringLiteral("audio routing: the state file's lock cannot be used (%1); left alone")
                          .arg(m_lock->refusalText()));
        return false;
    }
    // Its owner may have removed it between the look and the lock.
    if (exists())
        return true;
    // There is nothing left to own, so the lock is given back. After a successful claim it stays
    // held, which remove() relies on.
    m_lock->unlock();
    return false;
}

bool RoutingStateFile::ownedElsewhere() const
{
    // This object's own lock is ruled out before others are asked about, so a file it holds does
    // not count as someone else's.
    return exists() && !m_lock->isLocked() && m_lock->isHeldElsewhere();
}

std::optional<RoutingStateFile::Saved> RoutingStateFile::load() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    QFile file;
    // The size is checked before readAll() brings the contents into memory; exactly 16384 bytes
    // are still accepted.
    if (!RegularFile::open(file, m_path, QIODevice::ReadOnly, RegularFile::Links::refuse) || file.size() > kMaxBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue output = object.value(QStringLiteral("output"));
    const QJsonValue input = object.value(QStringLiteral("input"));
    // Both keys must be there as strings, though they may be empty; a missing key or a number
    // rejects the whole file.
    if (!output.isString() || !input.isString())
        return std::nullopt;
    // A file of another server's (or one that names none where this one is
    // expected) holds someone else's defaults.
    const QJsonValue server = object.value(QStringLiteral("server"));
    // When no server is expected, the key must be absent altogether. Otherwise the texts must be
    // equal, and a missing key reads as an empty string, which cannot match a server that has a
    // name.
    if (m_server.isEmpty() ? !server.isUndefined() : server.toString() != m_server)
        return std::nullopt;
    // An older run's file names no devices made.
    QStringList made;
    // A value that is missing or no array gives an empty loop, and entries other than strings are
    // skipped: "a", 3, "b" yields a and b.
    for (const QJsonValue& uid : object.value(QStringLiteral("made")).toArray()) {
        if (uid.isString())
            made.append(uid.toString());
    }
    return Saved { output.toString(), input.toString(), made };
}

void RoutingStateFile::remove() const
{
    // Only a file this object owns: another copy's stays.
    if (m_path.isEmpty() || !m_lock->isLocked())
        return;
    // Deleted while the lock is still held. In the other order another copy could take the lock
    // and save in between, and its file would be the one deleted.
    QFile::remove(m_path);
    m_lock->unlock();
}
