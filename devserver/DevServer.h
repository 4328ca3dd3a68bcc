#pragma once

#include "DevCrypto.h"
#include "DevState.h"
#include "FaultSwitches.h"
#include "HttpConnection.h"
#include "Router.h"
#include "WebSocketHub.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

// The development server: a loopback listener, the route table and the
// in-memory state. Every request is logged on the console with its secrets
// masked.
class DevServer : public QObject {
    Q_OBJECT
public:
    DevServer(DevState& state, const DevCrypto& crypto, QObject* parent = nullptr);

    // Port 0 picks a free port.
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_server.serverPort(); }

    Router& router() { return m_router; }
    // The fault switches (--fault and GET /dev/fault).
    FaultSwitches& faults() { return m_faults; }
    // Takes websocket upgrade requests (the handshake is still unread).
    void setUpgradeHandler(HttpConnection::UpgradeHandler handler) { m_upgrade = std::move(handler); }

    HttpResponse handle(const HttpRequest& request);

private:
    std::optional<HttpResponse> authenticate(const HttpRequest& request, QString* userId) const;

    DevState& m_state;
    const DevCrypto& m_crypto;
    Router m_router;
    QTcpServer m_server;
    HttpConnection::UpgradeHandler m_upgrade;
    WebSocketHub m_sockets;
    FaultSwitches m_faults;
};
