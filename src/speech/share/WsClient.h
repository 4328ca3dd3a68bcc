#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QWebSocket;

// One websocket connection with the event model the socket clients use:
// connected, disconnected (reason and close code), text, binary, error and
// cancelled (the 5-second handshake ran out). A connection reports its end
// once: an error is not followed by a disconnection report, and nothing is
// reported after the owner closed it. TLS is verified as usual (no pinning,
// no certificate errors ignored); no extra headers, no subprotocol, no
// compression.
//
// The client lives on the thread that made it; send and close may be called
// from any thread (they are handed over in order). Made through create, it
// is deleted on its own thread when the last owner lets go.
class WsClient : public QObject {
public:
    static constexpr int handshakeTimeoutMs = 5000;

    struct Handlers {
        std::function<void()> connected;
        std::function<void(const QString& reason, int code)> disconnected;
        std::function<void(const QString&)> text;
        std::function<void(const QByteArray&)> binary;
        std::function<void(const QString&)> error;
        std::function<void()> cancelled;
    };

    static std::shared_ptr<WsClient> create();
    ~WsClient() override;

    Handlers handlers;

    // Starts connecting (on the client's thread).
    void open(const QNetworkRequest& request);
    void open(const QUrl& url) { open(QNetworkRequest(url)); }

    // Safe from any thread. Frames written while not connected are dropped.
    // onWritten runs on the client's thread once the frame was handed to the socket.
    void sendBinary(const QByteArray& data);
    void sendText(const QString& text, std::function<void()> onWritten = nullptr);
    // Closes with the code (1000 normal) and reports nothing more.
    void close(int code = 1000);
    // For an owner that goes away: forgets the handlers and closes (client's thread).
    void detach();

    bool isConnected() const;

private:
    WsClient();
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void finishWith(const std::function<void()>& report);

    QPointer<QWebSocket> m_socket;
    QTimer m_handshakeTimer;
    bool m_ended = false;
    bool m_connected = false;
};
