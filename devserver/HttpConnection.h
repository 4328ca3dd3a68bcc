#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>

// Reads HTTP/1.1 requests from one socket (keep-alive, one request at a
// time, bodies sized by Content-Length) and writes the handler's replies.
// The header block is only peeked until it is complete, so a websocket
// upgrade can be handed to another owner with its handshake still unread.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;
    // Returns true when it took the socket (its parent and signals are then
    // the taker's business).
    using UpgradeHandler = std::function<bool(QTcpSocket*, const HttpRequest&)>;

    HttpConnection(QTcpSocket* socket, RequestHandler onRequest, UpgradeHandler onUpgrade, QObject* parent = nullptr);

    static constexpr qint64 maxHeaderBytes = 64 * 1024;
    static constexpr qint64 maxBodyBytes = 200 * 1024 * 1024;

    // Parses a request line and header lines (without the blank line).
    static bool parseHead(const QByteArray& head, HttpRequest& request);

private:
    void onReadyRead();
    void finishRequest();
    void deliver(const HttpResponse& response);
    void reject(int status, const QString& message);

    QPointer<QTcpSocket> m_socket;
    RequestHandler m_onRequest;
    UpgradeHandler m_onUpgrade;
    HttpRequest m_pending;
    qint64 m_bodyRemaining = -1; // -1 while reading the header block
    bool m_keepAlive = true;
    // A late answer (a delay fault) is still to go out.
    bool m_answerLate = false;
};
