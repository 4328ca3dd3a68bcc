#include "platform/core/SingleInstance.h"

#include "platform/core/Log.h"
#include "platform/core/StateFileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Far more than any request; a longer line is not ours.
constexpr qint64 kMaxLine = 4096;
const QByteArray kTaken = QByteArrayLiteral("ok\n");

// A real folder (not a link) of this user that no one else may enter.
bool ownerOnlyFolder(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// A socket of this user at the path.
bool ownSocket(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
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
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
{
    const QString folder = socketFolder(name);
    if (folder.isEmpty()) {
        Log::line(QStringLiteral("single instance: no owner-only folder for the socket; running on its own"));
        return;
    }
    m_path = folder + QLatin1Char('/') + name + QStringLiteral(".instance");
    m_lock = std::make_unique<StateFileLock>(m_path);
}

SingleInstance::~SingleInstance()
{
    close();
}

QString SingleInstance::socketFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (ownerOnlyFolder(runtime))
        return runtime;
    if (!runtime.isEmpty())
        Log::line(QStringLiteral("single instance: XDG_RUNTIME_DIR is not an owner-only folder of this user"));
    const QString own = QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid());
    // Made owner-only from the start; one that was there already must be
    // ours and owner-only, or it is not used.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (ownerOnlyFolder(own))
        return own;
    Log::line(QStringLiteral("single instance: not an owner-only folder of this user: ") + own);
    return {};
}

bool SingleInstance::claim()
{
    if (!m_lock)
        return true;
    return m_lock->tryLock();
}

bool SingleInstance::sendToRunning(const QString& message, int timeoutMs)
{
    if (m_path.isEmpty() || message.contains(QLatin1Char('\n')))
        return false;
    // The running copy may still be opening its channel.
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (ownSocket(m_path)) {
            QLocalSocket socket;
            socket.connectToServer(m_path);
            if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime()))) {
                if (!peerIsThisUser(socket.socketDescriptor())) {
                    Log::line(QStringLiteral("single instance: the socket's process is not this user's"));
                    return false;
                }
                socket.write(message.toUtf8() + '\n');
                while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
                    && socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()))) { }
                const bool taken = socket.readLine(kMaxLine) == kTaken;
                socket.disconnectFromServer();
                return taken;
            }
        }
        if (deadline.hasExpired()) {
            Log::line(QStringLiteral("single instance: the running copy did not answer"));
            return false;
        }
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
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_lock)
        m_lock->unlock();
}
