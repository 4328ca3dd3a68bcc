#pragma once

#include "HttpRequest.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocketServer>

class QTcpSocket;
class QWebSocket;

// The development server's websockets, taken from the HTTP listener when a
// request asks for an upgrade:
//  - "/speech/recognition/..." and "/speech/translation/...": the cloud
//    speech peer (a bearer token issued by /api/SecretKey/GetToken or a
//    development subscription key, else 401);
//  - "/asr" and "/asr-alt": the operator's streaming recogniser (a key
//    issued by /api/Member/GetORVToken, else 401);
//  - "/share": the live-share relay (each message is logged and passed to
//    the other share connections).
class WebSocketHub : public QObject {
    Q_OBJECT
public:
    explicit WebSocketHub(QObject* parent = nullptr);

    // The upgrade handler of the HTTP listener.
    bool take(QTcpSocket* socket, const HttpRequest& request);

    static bool speechCredentialValid(const HttpRequest& request);
    static QString newOrvKey();

private:
    enum class Kind { Recognition, Translation, Orv, Share };
    struct Pending {
        Kind kind;
        HttpRequest request;
    };
    void onConnection();
    static void refuse(QTcpSocket* socket, int status, const QString& message);

    QWebSocketServer m_server;
    QList<Pending> m_pending;
    QList<QPointer<QWebSocket>> m_shares;
};
