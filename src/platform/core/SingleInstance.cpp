#include "platform/core/SingleInstance.h"

#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"
#include "platform/core/StateFileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Far more than any request; a longer line is not ours.
constexpr qint64 kMaxLine = 4096;
const QByteArray kTaken = QByteArrayLiteral("ok\n");
// The answer of a copy that is ending: it takes no message.
const QByteArray kEnding = QByteArrayLiteral("ending\n");

// Why the path is not a real folder (not a link) of this user that no one
// else may enter; empty when it is one.
QString folderProblem(const QString& path, SingleInstance::Obstacle::Kind* kind)
{
    *kind = SingleInstance::Obstacle::Kind::folder;
    struct stat info = {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("not an absolute path");
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (info.st_uid != ::geteuid()) {
        *kind = SingleInstance::Obstacle::Kind::otherUser;
        return QStringLiteral("belongs to another user (uid %1)").arg(info.st_uid);
    }
    if (!S_ISDIR(info.st_mode)) {
        *kind = SingleInstance::Obstacle::Kind::somethingElse;
        return QStringLiteral("not a folder");
    }
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("others may enter it");
    return {};
}

// A socket of this user at the path.
bool ownSocket(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

// What other than this user's socket (or nothing) is at the socket's name.
std::optional<SingleInstance::Obstacle> squatting(const QString& path)
{
    using Kind = SingleInstance::Obstacle::Kind;
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    if (info.st_uid != ::geteuid())
        return SingleInstance::Obstacle { Kind::otherUser, path,
            QStringLiteral("something of another user (uid %1) at ").arg(info.st_uid) + path };
    if (S_ISSOCK(info.st_mode))
        return std::nullopt;
    return SingleInstance::Obstacle { Kind::somethingElse, path,
        (S_ISDIR(info.st_mode) ? QStringLiteral("a folder at ") : QStringLiteral("not a socket: ")) + path };
}

// A socket's path must fit a Unix socket address with its closing zero
// (107 bytes on Linux); a longer one cannot be listened on or connected to.
std::optional<SingleInstance::Obstacle> pathTooLong(const QString& path)
{
    const qsizetype bytes = QFile::encodeName(path).size();
    const qsizetype room = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
    if (bytes <= room)
        return std::nullopt;
    return SingleInstance::Obstacle { SingleInstance::Obstacle::Kind::pathTooLong, path,
        QStringLiteral("the socket path is %1 bytes, longer than the %2 a Unix socket holds: ").arg(bytes).arg(room)
            + path };
}

// Why the lock of a place could not be used.
SingleInstance::Obstacle lockObstacle(const StateFileLock& lock)
{
    using Kind = SingleInstance::Obstacle::Kind;
    struct stat info = {};
    Kind kind = Kind::cannotCreate;
    if (::lstat(QFile::encodeName(lock.lockPath()).constData(), &info) == 0)
        kind = info.st_uid != ::geteuid() ? Kind::otherUser : Kind::somethingElse;
    return { kind, lock.lockPath(), lock.refusalText() };
}

// Whether the process on the other end of a connected socket is this user's.
bool peerIsThisUser(qintptr descriptor)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

// The folders a place may be in, in order: the session's runtime folder,
// then fallbacks of the program's own, made owner-only when first looked at.
struct Candidate {
    QString folder;
    bool ours;
};

QList<Candidate> candidateFolders(const QString& name)
{
    QList<Candidate> folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders.append({ runtime, false });
    folders.append(
        { QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid()), true });
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    if (QDir::isAbsolutePath(state))
        folders.append({ state + QLatin1Char('/') + name, true });
    return folders;
}

// What is wrong with a candidate folder (empty when nothing is); added to
// obstacles when given.
QString lookAt(const Candidate& candidate, QList<SingleInstance::Obstacle>* obstacles)
{
    if (candidate.ours) {
        // Made owner-only from the start; one that was there already must
        // be ours and owner-only, or it is not used.
        OwnFolder::make(candidate.folder);
    }
    SingleInstance::Obstacle::Kind kind;
    const QString problem = folderProblem(candidate.folder, &kind);
    if (!problem.isEmpty() && obstacles)
        obstacles->append(
            { kind, candidate.folder, QStringLiteral("the folder %1: %2").arg(candidate.folder, problem) });
    return problem;
}
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
{
    for (const Candidate& candidate : candidateFolders(name)) {
        if (!lookAt(candidate, &m_obstacles).isEmpty())
            continue;
        const QString path = candidate.folder + QLatin1Char('/') + name + QStringLiteral(".instance");
        if (std::optional<Obstacle> tooLong = pathTooLong(path)) {
            m_obstacles << *tooLong;
            continue;
        }
        if (std::optional<Obstacle> squatter = squatting(path)) {
            m_obstacles << *squatter;
            continue;
        }
        auto lock = std::make_unique<StateFileLock>(path);
        if (lock->tryLock() || lock->refusal() == StateFileLock::Refusal::held) {
            m_path = path;
            m_lock = std::move(lock);
            break;
        }
        m_obstacles << lockObstacle(*lock);
    }
    for (const Obstacle& obstacle : std::as_const(m_obstacles))
        Log::line(QStringLiteral("single instance: passed over: ") + obstacle.detail);
    if (m_path.isEmpty())
        Log::line(QStringLiteral("single instance: no usable place for the channel; running on its own"));
    else if (!m_obstacles.isEmpty())
        Log::line(QStringLiteral("single instance: the channel is ") + m_path);
}

SingleInstance::~SingleInstance()
{
    close();
}

QStringList SingleInstance::socketFolders(const QString& name)
{
    QStringList usable;
    for (const Candidate& candidate : candidateFolders(name))
        if (lookAt(candidate, nullptr).isEmpty())
            usable << candidate.folder;
    return usable;
}

QString SingleInstance::socketFolder(const QString& name)
{
    const QStringList usable = socketFolders(name);
    return usable.isEmpty() ? QString() : usable.first();
}

bool SingleInstance::claim()
{
    if (!m_lock)
        return true;
    return m_lock->tryLock();
}

void SingleInstance::holdUntilExit()
{
    if (m_lock)
        m_lock->keepUntilExit();
}

SingleInstance::Answer SingleInstance::sendOnce(const QString& message, int timeoutMs)
{
    if (!ownSocket(m_path))
        return Answer::none;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
        return Answer::none;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        Log::line(QStringLiteral("single instance: the socket's process is not this user's"));
        return Answer::none;
    }
    socket.write(message.toUtf8() + '\n');
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
        && socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()))) { }
    const QByteArray line = socket.readLine(kMaxLine);
    socket.disconnectFromServer();
    if (line == kTaken)
        return Answer::taken;
    return line == kEnding ? Answer::ending : Answer::none;
}

bool SingleInstance::sendToRunning(const QString& message, int timeoutMs)
{
    if (m_path.isEmpty() || message.contains(QLatin1Char('\n')))
        return false;
    // The running copy may still be opening its channel.
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (sendOnce(message, int(qMax<qint64>(1, deadline.remainingTime()))) == Answer::taken)
            return true;
        if (deadline.hasExpired()) {
            Log::line(QStringLiteral("single instance: the running copy did not answer"));
            return false;
        }
        QThread::msleep(20);
    }
}

SingleInstance::Start SingleInstance::handOverOrRun(const QString& message, int timeoutMs)
{
    if (message.contains(QLatin1Char('\n')))
        return Start::noAnswer;
    QDeadlineTimer deadline(timeoutMs);
    bool waited = false;
    // The running copy said it is ending: it takes no message, and this
    // start waits for its end.
    bool ending = false;
    while (true) {
        // The copy that held the claim has ended (or ended its start).
        if (claim()) {
            if (waited)
                Log::line(QStringLiteral("single instance: the copy that ran has ended; this one runs"));
            return Start::run;
        }
        if (!ending) {
            const Answer answer = sendOnce(message, int(qMax<qint64>(1, deadline.remainingTime())));
            if (answer == Answer::taken)
                return Start::handedOver;
            if (answer == Answer::ending) {
                ending = true;
                Log::line(QStringLiteral("single instance: the running copy is ending; this start waits for its end"));
                // Its end is bounded (its orderly end, then the process's).
                if (deadline.remainingTime() >= 0 && deadline.remainingTime() < kEndingWaitMs)
                    deadline.setRemainingTime(kEndingWaitMs);
            }
        }
        if (deadline.hasExpired()) {
            Log::line(QStringLiteral("single instance: the running copy neither answered nor ended"));
            return Start::noAnswer;
        }
        waited = true;
        QThread::msleep(20);
    }
}

bool SingleInstance::listen(std::function<void(const QString& message)> onMessage)
{
    if (m_path.isEmpty() || !m_lock || !m_lock->isLocked())
        return false;
    m_onMessage = std::move(onMessage);
    // The lock is ours, so a socket there is one a copy that ended left
    // behind; only a socket of this user is removed.
    if (QFile::exists(m_path) || QFileInfo(m_path).isSymLink()) {
        if (!ownSocket(m_path)) {
            Log::line(QStringLiteral("single instance: something else has the socket's name: ") + m_path);
            return false;
        }
        QFile::remove(m_path);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        Log::line(QStringLiteral("single instance: cannot listen: ") + m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket->socketDescriptor())) {
        Log::line(QStringLiteral("single instance: a process of another user was turned away"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto readLines = [this, socket] {
        while (socket->canReadLine()) {
            const QString message = QString::fromUtf8(socket->readLine(kMaxLine)).trimmed();
            // A copy that is ending takes nothing: the start waits for its
            // end and runs.
            if (m_ending && m_ending()) {
                Log::line(QStringLiteral("single instance: a start came while this copy is ending; it waits"));
                socket->write(kEnding);
                socket->flush();
                continue;
            }
            socket->write(kTaken);
            socket->flush();
            // Handled once the socket's own work is done: a handler may end
            // the program, closing the channel.
            if (!message.isEmpty())
                QMetaObject::invokeMethod(
                    this,
                    [this, message] {
                        if (m_onMessage)
                            m_onMessage(message);
                    },
                    Qt::QueuedConnection);
        }
        if (socket->bytesAvailable() > kMaxLine) {
            socket->abort();
            socket->deleteLater();
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, readLines);
    readLines();
}

void SingleInstance::close()
{
    // The claim stays: until this process has ended, a later start finds
    // it and waits.
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}
