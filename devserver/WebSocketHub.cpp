/*
 * Sorts upgrade requests by path, checks their credentials and gives each accepted connection to a
 * speech session, a recogniser session or the share relay. take runs first, while the connection
 * is still a plain TCP socket: it refuses it or queues the request and passes the socket to the
 * websocket server. Once the handshake is done, onConnection pairs the new websocket with the
 * oldest queued request. Recogniser keys live in one process-wide set, filled by newOrvKey and
 * consulted by take.
 */
#include "WebSocketHub.h"

#include "Console.h"
#include "HttpResponse.h"
#include "OrvPeerSession.h"
#include "SpeechPeerSession.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
// Created on first use and shared by all hubs, since newOrvKey is static. Nothing removes a key,
// so each one is accepted until the process ends.
QSet<QString>& orvKeys()
{
    static QSet<QString> keys;
    return keys;
}
}

WebSocketHub::WebSocketHub(QObject* parent)
    : QObject(parent)
    , m_server(QStringLiteral("corvel-devserver"), QWebSocketServer::NonSecureMode)
{
    // m_server is never told to listen; its connections come from the sockets that take hands
    // over.
    connect(&m_server, &QWebSocketServer::newConnection, this, &WebSocketHub::onConnection);
}

QString WebSocketHub::newOrvKey()
{
    // The number is padded to 16 hexadecimal digits, so 255 would give "dev-asr-00000000000000ff".
    const QString key
        = QStringLiteral("dev-asr-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    orvKeys().insert(key);
    return key;
}

bool WebSocketHub::speechCredentialValid(const HttpRequest& request)
{
    // Browser-style clients cannot set headers on a websocket and send the
    // credential in the query instead (the same names).
    QString token = request.bearerToken();
    QString key = QString::fromUtf8(request.header("ocp-apim-subscription-key"));
    // The query is read only when both headers are empty; a credential in either header decides
    // alone.
    if (token.isEmpty() && key.isEmpty()) {
        for (const auto& [name, value] : request.query.queryItems(QUrl::FullyDecoded)) {
            if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0
                && value.startsWith(QLatin1String("Bearer ")))
                token = value.mid(7).trimmed();
            else if (name.compare(QLatin1String("Ocp-Apim-Subscription-Key"), Qt::CaseInsensitive) == 0)
                key = value;
        }
    }
    // A token takes precedence: when one is present, the key is not looked at. With neither, the
    // empty key fails the prefix test below.
    if (!token.isEmpty())
        return token.startsWith(QLatin1String("dev-speech-token-"));
    return key.startsWith(QLatin1String("dev-speech-key-"));
}

void WebSocketHub::refuse(QTcpSocket* socket, int status, const QString& message)
{
    Console::line(QStringLiteral("[ws] refused %1: %2").arg(status).arg(message));
    // The request head is still unread, because the websocket server parses the handshake itself.
    // A refused socket never gets there, so the head is taken out here, up to and including its
    // blank line.
    const QByteArray head = socket->peek(64 * 1024);
    socket->read(head.indexOf("\r\n\r\n") + 4);
    socket->write(HttpResponse::fail(message, status).serialize(false));
    socket->disconnectFromHost();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Returns false, with the socket untouched, only when the path is not a websocket path. A refused
// request also returns true, because its socket has already been answered and is closing. Paths
// are matched in lower case, while the queued request keeps its original spelling.
bool WebSocketHub::take(QTcpSocket* socket, const HttpRequest& request)
{
    const QString path = request.path.toLower();
    Kind kind;
    if (path.startsWith(QLatin1String("/speech/recognition/")))
        kind = Kind::Recognition;
    else if (path.startsWith(QLatin1String("/speech/translation/")))
        kind = Kind::Translation;
    else if (path == QLatin1String("/asr") || path == QLatin1String("/asr-alt"))
        kind = Kind::Orv;
    else if (path == QLatin1String("/share"))
        kind = Kind::Share;
    else
        return false;

    if ((kind == Kind::Recognition || kind == Kind::Translation) && !speechCredentialValid(request)) {
        refuse(socket, 401, QStringLiteral("speech credential missing or unknown"));
        return true;
    }
    if (kind == Kind::Orv
        && !orvKeys().contains(request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded))) {
        refuse(socket, 401, QStringLiteral("recogniser key missing or unknown"));
        return true;
    }
    socket->setParent(this);
    // Queued before the handover, since the handshake may complete inside handleConnection and
    // onConnection needs the entry by then.
    m_pending.append({ kind, request });
    m_server.handleConnection(socket);
    return true;
}

void WebSocketHub::onConnection()
{
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        // Without a queued request the kind of connection is unknown, so it is closed.
        if (m_pending.isEmpty()) {
            socket->close(QWebSocketProtocol::CloseCodeProtocolError);
            socket->deleteLater();
            continue;
        }
        const Pending p = m_pending.takeFirst();
        const QUrlQuery& q = p.request.query;
        QStringList headerNames;
        for (auto it = p.request.headers.cbegin(); it != p.request.headers.cend(); ++it)
            headerNames.append(QString::fromLatin1(it.key()));
        // Sorted so that the list does not depend on the order of the header container.
        headerNames.sort();
        switch (p.kind) {
        case Kind::Recognition:
            Console::line(QStringLiteral("[speech] recognition, language %1").arg(q.queryItemValue("language")));
            new SpeechPeerSession(socket, false, {}, p.request.path, headerNames, this);
            break;
        case Kind::Translation: {
            // "to=de,fr" gives two targets; empty items, as in "de,,fr", are dropped.
            const QStringList targets
                = q.queryItemValue("to", QUrl::FullyDecoded).split(QLatin1Char(','), Qt::SkipEmptyParts);
            Console::line(QStringLiteral("[speech] translation %1 -> %2")
                              .arg(q.queryItemValue("from"), targets.join(QLatin1Char(','))));
            new SpeechPeerSession(socket, true, targets, p.request.path, headerNames, this);
            break;
        }
        case Kind::Orv:
            Console::line(QStringLiteral("[asr] connected, type %1").arg(q.queryItemValue("type")));
            new OrvPeerSession(socket, q.queryItemValue("type"), this);
            break;
        case Kind::Share: {
            socket->setParent(this);
            m_shares.append(socket);
            Console::line(QStringLiteral("[share] viewer or sharer connected (%1 open)").arg(m_shares.size()));
            connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
                Console::line(QStringLiteral("[share] ") + text);
                // The sender is skipped, so it does not get its own message back, and so are
                // entries whose socket has been destroyed.
                for (const QPointer<QWebSocket>& other : m_shares) {
                    if (other && other != socket)
                        other->sendTextMessage(text);
                }
            });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                m_shares.removeAll(QPointer<QWebSocket>(socket));
                socket->deleteLater();
            });
            break;
        }
        }
    }
}
