#include "program/UnfinishedRecording.h"

#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserKeys.h"
#include "speech/LiveSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace {

void writeNote(const QJsonObject& note)
{
    StoredFile::write(UnfinishedRecording::notePath(), QJsonDocument(note).toJson(QJsonDocument::Compact),
        QStringLiteral("recording note"));
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Whether a saved session of the list names the recording (heads only).
bool listNames(SavedSessionStore& store, const QString& fileName)
{
    for (const SavedSessionStore::Entry& entry : store.entries()) {
        if (entry.head && entry.head->fileName == fileName)
            return true;
    }
    return false;
}

}

QString UnfinishedRecording::notePath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("/recording.json");
}

void UnfinishedRecording::watch(LiveSession& session, const QString& recordingsFolder)
{
    QObject::connect(
        &session, &LiveSession::stateChanged, &session, [&session, recordingsFolder](LiveSessionState state) {
            if (state == LiveSessionState::running && !session.fileName().isEmpty()) {
                writeNote(QJsonObject {
                    { QStringLiteral("fileName"), session.fileName() },
                    { QStringLiteral("path"),
                        recordingsFolder + QLatin1Char('/') + session.fileName() + QStringLiteral(".caf") },
                    { QStringLiteral("list"), PersistKeys::historyListKey().key },
                    { QStringLiteral("type"), session.config().historyType },
                });
            } else if (state == LiveSessionState::idle) {
                QFile::remove(notePath());
            }
        });
}

UnfinishedRecording::Outcome UnfinishedRecording::recover()
{
    QFile file(notePath());
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::none;
    const QJsonObject note = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QString fileName = note.value(QStringLiteral("fileName")).toString();
    const QString path = note.value(QStringLiteral("path")).toString();
    const QString list = note.value(QStringLiteral("list")).toString();
    SavedSessionStore store(list);
    Outcome outcome = Outcome::none;
    // Only the file the note names, by its own name, in an absolute folder.
    const bool sound = isPlainName(fileName) && QDir::isAbsolutePath(path)
        && QFileInfo(path).fileName() == fileName + QStringLiteral(".caf") && QFileInfo(path).isFile();
    if (!sound || list.isEmpty()) {
        outcome = Outcome::none;
    } else if (listNames(store, fileName)) {
        outcome = Outcome::alreadySaved;
    } else if (mendCaf(path) > 0) {
        bool isNumber = false;
        const qint64 started = fileName.toLongLong(&isNumber);
        const QDateTime when = isNumber ? QDateTime::fromSecsSinceEpoch(started) : QFileInfo(path).birthTime();
        const QString text
            = (when.isValid() ? when : QFileInfo(path).lastModified()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        PXHistoryListModel session;
        session.timeStr = isNumber ? double(started) : double(QDateTime::currentSecsSinceEpoch());
        session.title = text;
        session.time = text;
        session.fileName = fileName;
        session.type = note.value(QStringLiteral("type")).toInteger();
        if (!store.append(session.toJson())) {
            // The note stays: the next start tries again.
            Log::line(QStringLiteral("an unfinished recording could not be saved as a session: ") + fileName);
            return Outcome::none;
        }
        Log::line(QStringLiteral("an unfinished recording was saved as a session: ") + fileName);
        outcome = Outcome::saved;
    } else {
        QFile::remove(path);
        Log::line(QStringLiteral("an unfinished recording without sound was removed: ") + fileName);
        outcome = Outcome::removed;
    }
    QFile::remove(notePath());
    return outcome;
}

qint64 UnfinishedRecording::mendCaf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    const qint64 size = file.size();
    if (file.read(8).left(4) != "caff")
        return -1;
    qint64 frameBytes = 0;
    // Chunks: four-character type, 64-bit big-endian size, contents.
    while (file.pos() + 12 <= size) {
        const qint64 at = file.pos();
        const QByteArray header = file.read(12);
        const QByteArray type = header.left(4);
        const qint64 length = qFromBigEndian<qint64>(header.constData() + 4);
        if (type == "desc") {
            const QByteArray desc = file.read(32);
            if (desc.size() < 32)
                return -1;
            frameBytes = qFromBigEndian<quint32>(desc.constData() + 16); // bytes per packet
            if (qFromBigEndian<quint32>(desc.constData() + 20) != 1) // frames per packet
                return -1;
        }
        if (type == "data") {
            if (frameBytes <= 0)
                return -1;
            const qint64 held = size - (at + 12);
            if (held < 4)
                return 0;
            const qint64 frames = (held - 4) / frameBytes;
            if (length != held) {
                // The edit count and the whole frames; a torn last frame is cut.
                const qint64 mended = 4 + frames * frameBytes;
                if (!file.seek(at + 4))
                    return -1;
                const qint64 bigEndian = qToBigEndian<qint64>(mended);
                if (file.write(reinterpret_cast<const char*>(&bigEndian), 8) != 8)
                    return -1;
                if (mended != held && !file.resize(at + 12 + mended))
                    return -1;
                Log::line(QStringLiteral("mended the length of ") + path);
            }
            return frames;
        }
        if (length < 0 || !file.seek(at + 12 + length))
            return -1;
    }
    return -1;
}
