#include "platform/core/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
}

bool SingleInstance::activateRunning()
{
    return sendToRunning(QByteArrayLiteral("raise"));
}

bool SingleInstance::sendToRunning(const QByteArray& command)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(300))
        return false;
    socket.write(command + '\n');
    socket.waitForBytesWritten(300);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen(std::function<void()> onActivate, std::function<void(const QByteArray&)> onCommand)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket behind.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this, onActivate, onCommand] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // One line per start; a start that says nothing asks for the
            // window.
            auto handled = std::make_shared<bool>(false);
            auto readLine = [socket, handled, onActivate, onCommand] {
                if (*handled || !socket->canReadLine())
                    return;
                *handled = true;
                const QByteArray line = socket->readLine(256).trimmed();
                if (line != "raise" && onCommand)
                    onCommand(line);
                else if (onActivate)
                    onActivate();
            };
            connect(socket, &QLocalSocket::readyRead, socket, readLine);
            connect(socket, &QLocalSocket::disconnected, socket, [socket, handled, readLine, onActivate] {
                readLine();
                if (!*handled && onActivate) {
                    *handled = true;
                    onActivate();
                }
                socket->deleteLater();
            });
            readLine();
        }
    });
}
