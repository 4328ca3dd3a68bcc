/*
 * Turns the bytes of one socket into requests and the handler's responses into bytes.
 * onReadyRead() is the loop: it waits for a whole header block, collects the body, and lets
 * finishRequest() call the handler and pass the response to deliver(). m_bodyRemaining tells the
 * phases apart, and m_answerLate stops the loop while a delayed answer is due. The connection owns
 * its socket unless an upgrade handler takes it, and deletes itself when the socket disconnects.
 */
#include "HttpConnection.h"

#include <QTimer>
#include <QUrl>

HttpConnection::HttpConnection(QTcpSocket* socket, RequestHandler onRequest, UpgradeHandler onUpgrade, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_onRequest(std::move(onRequest))
    , m_onUpgrade(std::move(onUpgrade))
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that came before the connect above raise no new signal, so the first read is started
    // by hand. It is queued so that no handler runs inside the constructor.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

bool HttpConnection::parseHead(const QByteArray& head, HttpRequest& request)
{
    // Splitting at "\n" leaves a "\r" on each line, which trimmed() removes.
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/1."))
        return false;
    request = HttpRequest();
    request.method = parts[0].toUpper();
    const QUrl url = QUrl::fromEncoded(parts[1]);
    if (!url.isValid())
        return false;
    request.path = url.path(QUrl::FullyDecoded);
    if (request.path.isEmpty())
        request.path = QStringLiteral("/");
    // The query stays encoded until it is split into items; decoding it first would turn a "%26"
    // inside a value into a separator.
    request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        // Names are stored in lower case because HttpRequest::header() looks them up that way.
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // The version travels as an extra header, which onReadyRead() needs to choose the keep-alive
    // default.
    if (parts[2] == "HTTP/1.0")
        request.headers.insert("x-http-version", "1.0");
    return true;
}

void HttpConnection::reject(int status, const QString& message)
{
    if (!m_socket)
        return;
    m_socket->write(HttpResponse::fail(message, status).serialize(false));
    m_socket->disconnectFromHost();
    // Without this, the rest of a refused request could be read as the start of a new one.
    disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
}

void HttpConnection::onReadyRead()
{
    // The loop goes on after an answer because several requests may already be buffered and no
    // further signal need come for them. The state is tested anew each round, since answering may
    // have closed the socket.
    while (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !m_answerLate) {
        if (m_bodyRemaining < 0) {
            const QByteArray peeked = m_socket->peek(qMin<qint64>(m_socket->bytesAvailable(), maxHeaderBytes));
            const qsizetype end = peeked.indexOf("\r\n\r\n");
            if (end < 0) {
                // Short of the limit, the bytes stay in the socket and the next signal peeks at
                // them again from the start.
                if (peeked.size() >= maxHeaderBytes)
                    reject(400, QStringLiteral("请求头过长"));
                return;
            }
            HttpRequest request;
            if (!parseHead(peeked.left(end), request)) {
                reject(400, QStringLiteral("无法解析的请求"));
                return;
            }
            if (request.header("upgrade").toLower().contains("websocket") && m_onUpgrade) {
                QTcpSocket* socket = m_socket;
                // The socket is cut loose before the handler runs, so that a taker gets it without
                // this object's signals or ownership. If the handler declines, both are restored
                // below and the request goes on as ordinary HTTP.
                disconnect(socket, nullptr, this, nullptr);
                socket->setParent(nullptr);
                if (m_onUpgrade(socket, request)) {
                    m_socket = nullptr;
                    deleteLater();
                    return;
                }
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
                connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
            }
            // The header block leaves the buffer here, blank line included: with end = 100, 104
            // bytes are read and the body comes next.
            m_socket->read(end + 4);
            if (request.header("transfer-encoding").toLower().contains("chunked")) {
                reject(411, QStringLiteral("请求体需要 Content-Length"));
                return;
            }
            bool okLength = true;
            const QByteArray lengthText = request.header("content-length");
            // No Content-Length means no body, so the request finishes at once.
            const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&okLength);
            if (!okLength || length < 0) {
                reject(400, QStringLiteral("无效的 Content-Length"));
                return;
            }
            // The announced length is checked before any of the body is stored.
            if (length > maxBodyBytes) {
                reject(413, QStringLiteral("请求体过大"));
                return;
            }
            const QByteArray connection = request.header("connection").toLower();
            // HTTP/1.0 closes unless the client asks for keep-alive; HTTP/1.1 stays open unless it
            // asks for close.
            m_keepAlive = request.header("x-http-version") == "1.0" ? connection.contains("keep-alive")
                                                                    : !connection.contains("close");
            m_pending = request;
            m_bodyRemaining = length;
        }
        if (m_bodyRemaining > 0) {
            // read() returns what has arrived: with 600 of 1000 bytes there, 400 remain and the
            // next signal continues.
            const QByteArray chunk = m_socket->read(m_bodyRemaining);
            m_pending.body += chunk;
            m_bodyRemaining -= chunk.size();
            if (m_bodyRemaining > 0)
                return;
        }
        finishRequest();
    }
}

void HttpConnection::finishRequest()
{
    // The parser is back in its header phase before the handler runs.
    m_bodyRemaining = -1;
    HttpRequest request = std::move(m_pending);
    m_pending = HttpRequest();
    const HttpResponse response = m_onRequest(request);
    // The QPointer is null if the socket was destroyed during the handler.
    if (!m_socket)
        return;
    if (response.delayMs > 0) {
        // Nothing more is read until the late answer went out.
        m_answerLate = true;
        // The timer is bound to this object, so a connection deleted during the wait sends
        // nothing.
        QTimer::singleShot(response.delayMs, this, [this, response] {
            m_answerLate = false;
            if (!m_socket)
                return;
            deliver(response);
            // Signals during the wait found the loop stopped, so bytes that came meanwhile have to
            // be picked up here.
            onReadyRead();
        });
        return;
    }
    deliver(response);
}

void HttpConnection::deliver(const HttpResponse& response)
{
    if (response.delivery == HttpResponse::Delivery::Close) {
        // abort() drops the connection at once, without writing a response.
        m_socket->abort();
        return;
    }
    if (response.delivery == HttpResponse::Delivery::Never) {
        // Nothing more is read or answered on this connection.
        disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
        return;
    }
    if (response.delivery == HttpResponse::Delivery::AnswerThenHangUp) {
        // As HTTP/1.1 allows: the close comes unannounced.
        m_socket->write(response.serialize(false, false));
        disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
        m_socket->disconnectFromHost();
        return;
    }
    m_socket->write(response.serialize(m_keepAlive));
    if (!m_keepAlive)
        m_socket->disconnectFromHost();
}
