/*
 * Wraps a QWebSocket so that its owner hears about the connection through handlers. open starts
 * the socket and the handshake timer; onConnected stops the timer and allows sending, while a
 * timeout, an error or a disconnect ends in finishWith. m_ended is the latch between these paths:
 * once finishWith or close has set it, later socket events are ignored and sends are dropped.
 * Sends and closes are queued to the client's thread and check the state there.
 */
#include "speech/share/WsClient.h"

#include "speech/WebSocketLimits.h"

#include <QWebSocket>

std::shared_ptr<WsClient> WsClient::create()
{
    // The last owner may let go on another thread or inside one of this client's handlers, so
    // deletion is left to the client's own event loop.
    return std::shared_ptr<WsClient>(new WsClient, [](WsClient* client) { client->deleteLater(); });
}

WsClient::WsClient()
    : m_handshakeTimer(this)
{
    m_handshakeTimer.setSingleShot(true);
    m_handshakeTimer.setInterval(handshakeTimeoutMs);
    connect(&m_handshakeTimer, &QTimer::timeout, this, [this] {
        if (m_connected || m_ended || !m_socket)
            return;
        // Disconnecting comes first, because signals set off by abort would otherwise report a
        // disconnect or an error ahead of the cancel.
        m_socket->disconnect(this);
        m_socket->abort();
        finishWith(handlers.cancelled);
    });
}

WsClient::~WsClient()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WsClient::open(const QNetworkRequest& request)
{
    // The pointer is not cleared when a connection ends, so a client serves one connection and a
    // second open does nothing.
    if (m_socket)
        return;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    WebSocketLimits::apply(socket);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, &WsClient::onConnected);
    connect(socket, &QWebSocket::disconnected, this, &WsClient::onDisconnected);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &WsClient::onError);
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (!m_ended && handlers.text)
            handlers.text(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
        if (!m_ended && handlers.binary)
            handlers.binary(data);
    });
    m_handshakeTimer.start();
    socket->open(request);
}

void WsClient::sendBinary(const QByteArray& data)
{
    // Queued even for a caller on the client's own thread, which keeps sends and closes in call
    // order. The state is checked when the call runs, not when it is posted.
    QMetaObject::invokeMethod(
        this,
        [this, data] {
            if (m_socket && m_connected && !m_ended)
                m_socket->sendBinaryMessage(data);
        },
        Qt::QueuedConnection);
}

void WsClient::sendText(const QString& text, std::function<void()> onWritten)
{
    QMetaObject::invokeMethod(
        this,
        [this, text, onWritten = std::move(onWritten)] {
            if (!m_socket || !m_connected || m_ended)
                return;
            // The return value is the number of bytes sent, so onWritten is skipped when the
            // socket took nothing.
            if (m_socket->sendTextMessage(text) > 0 && onWritten)
                onWritten();
        },
        Qt::QueuedConnection);
}

void WsClient::close(int code)
{
    QMetaObject::invokeMethod(
        this,
        [this, code] {
            m_ended = true;
            m_handshakeTimer.stop();
            if (!m_socket)
                return;
            m_socket->disconnect(this);
            // Only a connected socket can send a close frame with the code; one still connecting
            // is aborted.
            if (m_socket->state() == QAbstractSocket::ConnectedState)
                m_socket->close(QWebSocketProtocol::CloseCode(code));
            else
                m_socket->abort();
        },
        Qt::QueuedConnection);
}

void WsClient::detach()
{
    // The handlers go at once, not with the queued close, so events arriving before that close
    // runs no longer reach the owner.
    handlers = Handlers();
    close(1000);
}

bool WsClient::isConnected() const
{
    return m_connected && !m_ended;
}

void WsClient::onConnected()
{
    m_handshakeTimer.stop();
    if (m_ended)
        return;
    m_connected = true;
    if (handlers.connected)
        handlers.connected();
}

void WsClient::onDisconnected()
{
    if (m_ended || !m_socket)
        return;
    const QString reason = m_socket->closeReason();
    const int code = m_socket->closeCode();
    finishWith([this, reason, code] {
        if (handlers.disconnected)
            handlers.disconnected(reason, code);
    });
}

void WsClient::onError(QAbstractSocket::SocketError)
{
    if (m_ended || !m_socket)
        return;
    const QString text = m_socket->errorString();
    finishWith([this, text] {
        if (handlers.error)
            handlers.error(text);
    });
}

void WsClient::finishWith(const std::function<void()>& report)
{
    // The state is settled before the report, so a handler that asks isConnected gets false, and
    // socket events it sets off are ignored.
    m_ended = true;
    m_connected = false;
    m_handshakeTimer.stop();
    if (report)
        report();
}
