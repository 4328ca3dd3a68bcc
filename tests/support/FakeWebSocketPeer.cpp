/*
 * Each TCP connection is watched until its request head is complete; the head is peeked, not read,
 * so that the websocket server can still parse it. The parsed head waits in m_pending until that
 * server hands out the websocket, then moves to m_connections, where frames and the close are
 * recorded. Positions in that list are the connection numbers that the signals and the send, close
 * and wait methods use.
 */
#include "support/FakeWebSocketPeer.h"

#include "support/TestEnv.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>

FakeWebSocketPeer::FakeWebSocketPeer(QObject* parent)
    : QObject(parent)
    , m_tcp(new QTcpServer(this))
    , m_ws(QStringLiteral("fake peer"), QWebSocketServer::NonSecureMode)
{
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeWebSocketPeer::onTcpConnection);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &FakeWebSocketPeer::onWebSocket);
}

FakeWebSocketPeer::~FakeWebSocketPeer()
{
    // Handlers are disconnected before the abort, which can emit disconnected() and would
    // otherwise call back into an object being destroyed.
    for (Connection& c : m_connections) {
        if (c.socket) {
            c.socket->disconnect(this);
            c.socket->abort();
        }
    }
}

bool FakeWebSocketPeer::start()
{
    return m_tcp->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeWebSocketPeer::port() const
{
    return m_tcp->serverPort();
}

QString FakeWebSocketPeer::origin() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(port());
}

void FakeWebSocketPeer::onTcpConnection()
{
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeWebSocketPeer::onReadable(QTcpSocket* socket)
{
    // Peeked bytes stay in the socket, so a head that comes in pieces is looked at again from its
    // start on each readyRead. It is found only if it ends within the first 64 KiB.
    const QByteArray head = socket->peek(64 * 1024);
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Further data must not count this handshake twice. The deleteLater connection has the socket
    // itself as receiver and stays in place.
    socket->disconnect(this);
    ++m_handshakes;
    Connection c;
    const QList<QByteArray> lines = head.left(end).split('\n');
    // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1", the path "/a" and the query x=1. A line
    // with too few words gives an empty target, as value() allows an index out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    c.rawTarget = requestLine.value(1);
    const QUrl target(QString::fromLatin1(c.rawTarget));
    c.path = target.path();
    c.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            c.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Silence goes before refusal. The socket stays open and the handshake is counted, but no
    // connection is listed for it.
    if (m_silent)
        return;
    if (m_refuseStatus) {
        socket->read(end + 4);
        socket->write("HTTP/1.1 " + QByteArray::number(m_refuseStatus)
            + " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
        // A refused handshake is listed as well, closed from the start and without a websocket:
        // the waits for connections and closes see it, and sending to it does nothing.
        m_connections.append(c);
        m_connections.last().closed = true;
        return;
    }
    c.tcp = socket;
    // Queued before the handover, so that the record is there when onWebSocket() looks for it.
    m_pending.append(c);
    m_ws.handleConnection(socket);
}

void FakeWebSocketPeer::onWebSocket()
{
    while (QWebSocket* socket = m_ws.nextPendingConnection()) {
        socket->setParent(this);
        // Records and websockets are paired by order: the oldest pending head goes to the next
        // websocket.
        Connection c = m_pending.isEmpty() ? Connection() : m_pending.takeFirst();
        c.socket = socket;
        m_connections.append(c);
        const int index = int(m_connections.size()) - 1;
        // A test may empty the connection list while older sockets still
        // talk: their frames and closes are then ignored.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, index, socket](const QString& text) {
            if (!isListed(index, socket))
                return;
            Frame f { false, text.toUtf8() };
            m_connections[index].frames.append(f);
            emit frameReceived(index, f);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, index, socket](const QByteArray& data) {
            if (!isListed(index, socket))
                return;
            Frame f { true, data };
            m_connections[index].frames.append(f);
            emit frameReceived(index, f);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, index, socket] {
            if (!isListed(index, socket))
                return;
            m_connections[index].closed = true;
            m_connections[index].closeCode = socket->closeCode();
        });
        // Emitted last, when the record is listed and the handlers are connected, so that a slot
        // can use the index at once.
        emit connectionOpened(index);
    }
}

bool FakeWebSocketPeer::isListed(int index, const QWebSocket* socket) const
{
    // The index alone is not enough: after the list is emptied and filled again, it may belong to
    // another socket.
    return index < m_connections.size() && m_connections[index].socket.data() == socket;
}

void FakeWebSocketPeer::sendText(int connection, const QString& text)
{
    // An index out of range gives an empty Connection, whose null socket makes the call do
    // nothing.
    if (QWebSocket* s = m_connections.value(connection).socket)
        s->sendTextMessage(text);
}

void FakeWebSocketPeer::sendBinary(int connection, const QByteArray& data)
{
    if (QWebSocket* s = m_connections.value(connection).socket)
        s->sendBinaryMessage(data);
}

void FakeWebSocketPeer::close(int connection, int code, const QString& reason)
{
    const Connection c = m_connections.value(connection);
    QWebSocket* s = c.socket;
    if (!s)
        return;
    // A server that keeps to the closing handshake: its close frame goes out
    // and the connection stays open until the client's close frame comes
    // back. Closing at once, as QWebSocket does, leaves the audio the client
    // still sends unread, so the kernel answers with a reset that can reach
    // the client before it has read the close frame, and its code is lost.
    QTcpSocket* tcp = c.tcp;
    const QByteArray why = reason.toUtf8();
    // A control frame carries at most 125 bytes, two for the code and 123 for the reason. A longer
    // reason, or a socket that is not open, goes to QWebSocket's own close().
    if (!tcp || s->state() != QAbstractSocket::ConnectedState || why.size() > 123) {
        s->close(QWebSocketProtocol::CloseCode(code), reason);
        return;
    }
    QByteArray payload(2, '\0');
    // The code travels in network byte order: 1000 becomes the bytes 03 E8.
    qToBigEndian<quint16>(quint16(code), payload.data());
    payload += why;
    QByteArray frame;
    frame.append(char(0x88)); // FIN, close
    // At most 125, so one length byte is enough and its top bit, the mask flag, stays clear. Code
    // 1000 without a reason makes the frame 88 02 03 E8.
    frame.append(char(payload.size())); // unmasked, as a server sends
    frame += payload;
    // Written beneath the websocket, which therefore stays in its connected state and goes on
    // receiving frames.
    tcp->write(frame);
    // The client's answer makes the socket close itself; one that never
    // answers is closed the way servers do after a while.
    QTimer::singleShot(10000, s, [s, code, reason] { s->close(QWebSocketProtocol::CloseCode(code), reason); });
}

void FakeWebSocketPeer::abort(int connection)
{
    if (QWebSocket* s = m_connections.value(connection).socket)
        s->abort();
}

bool FakeWebSocketPeer::waitForConnections(int n, int timeoutMs)
{
    // n is the total number listed, including refused connections and those made before the call.
    return TestEnv::waitFor([&] { return m_connections.size() >= n; }, timeoutMs);
}

bool FakeWebSocketPeer::waitForFrames(int connection, int n, int timeoutMs)
{
    // The size check lets a test wait on a connection that has not been made yet.
    return TestEnv::waitFor(
        [&] { return m_connections.size() > connection && m_connections[connection].frames.size() >= n; }, timeoutMs);
}

bool FakeWebSocketPeer::waitForClose(int connection, int timeoutMs)
{
    return TestEnv::waitFor(
        [&] { return m_connections.size() > connection && m_connections[connection].closed; }, timeoutMs);
}
