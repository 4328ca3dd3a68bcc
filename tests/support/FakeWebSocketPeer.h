#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocketServer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;

// A websocket server on 127.0.0.1 with an ephemeral port for tests. It reads
// each opening handshake itself, so that it can record its headers and
// refuse it with an HTTP status, then hands the accepted ones to a
// QWebSocketServer. Every frame each connection receives is recorded in
// order, with the close code the client sent.
class FakeWebSocketPeer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        bool binary = false;
        QByteArray data; // UTF-8 for text frames
        QString text() const { return QString::fromUtf8(data); }
    };
    struct Connection {
        QString path;
        QUrlQuery query;
        QByteArray rawTarget; // the request target as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QList<Frame> frames;
        QPointer<QWebSocket> socket;
        QPointer<QTcpSocket> tcp; // the connection under the websocket
        bool closed = false;
        int closeCode = -1; // the code the client closed with; -1 while open
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    explicit FakeWebSocketPeer(QObject* parent = nullptr);
    ~FakeWebSocketPeer() override;

    bool start();
    quint16 port() const;
    // "ws://127.0.0.1:<port>"
    QString origin() const;

    // Handshakes are answered with this HTTP status and closed (0 accepts).
    void setRefuseStatus(int status) { m_refuseStatus = status; }
    // Handshakes that come in are never answered (the client times out).
    void setSilent(bool silent) { m_silent = silent; }

    QList<Connection>& connections() { return m_connections; }
    int handshakes() const { return m_handshakes; }

    void sendText(int connection, const QString& text);
    void sendBinary(int connection, const QByteArray& data);
    // Sends a close frame and ends the connection when the client answers.
    void close(int connection, int code = 1000, const QString& reason = QString());
    // Drops the TCP connection without a close frame.
    void abort(int connection);

    bool waitForConnections(int n, int timeoutMs = 30000);
    bool waitForFrames(int connection, int n, int timeoutMs = 30000);
    bool waitForClose(int connection, int timeoutMs = 30000);

signals:
    void frameReceived(int connection, const FakeWebSocketPeer::Frame& frame);
    void connectionOpened(int connection);

private:
    void onTcpConnection();
    void onReadable(QTcpSocket* socket);
    void onWebSocket();
    // The connection at the index is still the one of this socket.
    bool isListed(int index, const QWebSocket* socket) const;

    QTcpServer* m_tcp = nullptr;
    QWebSocketServer m_ws;
    QList<Connection> m_connections;
    QList<Connection> m_pending; // handshakes read, waiting for the websocket
    int m_refuseStatus = 0;
    bool m_silent = false;
    int m_handshakes = 0;
};
