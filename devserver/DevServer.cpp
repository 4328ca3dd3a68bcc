/*
 * Ties the listener, the route table, the websocket hub and the fault switches together. Each
 * accepted socket gets an HttpConnection, which calls back into handle() for plain requests and
 * into m_upgrade for websocket upgrades. Both paths ask the fault switches first, so a fault can
 * replace or alter the normal outcome. The state and the crypto object are held by reference and
 * must outlive the server.
 */
#include "DevServer.h"

#include "AccountRoutes.h"
#include "Console.h"
#include "DocumentRoutes.h"
#include "HomeRoutes.h"
#include "InviteRoutes.h"
#include "PictureRoutes.h"
#include "RequestLog.h"
#include "SettingsRoutes.h"
#include "SpeechRoutes.h"
#include "StaticRoutes.h"
#include "SupportRoutes.h"
#include "TranslationRoutes.h"

#include <QTcpSocket>

DevServer::DevServer(DevState& state, const DevCrypto& crypto, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_crypto(crypto)
{
    // The router calls back here to turn a bearer token into a user id; an empty optional lets the
    // request through.
    m_router.setAuthenticator([this](const HttpRequest& r, QString* userId) { return authenticate(r, userId); });
    AccountRoutes::install(m_router, m_state);
    HomeRoutes::install(m_router, m_state, m_crypto);
    SettingsRoutes::install(m_router, m_state, m_crypto);
    InviteRoutes::install(m_router, m_state);
    StaticRoutes::install(m_router);
    SupportRoutes::install(m_router, m_state);
    SpeechRoutes::install(m_router);
    m_upgrade = [this](QTcpSocket* socket, const HttpRequest& request) {
        // Faults that do not concern websockets are dropped here, so the upgrade goes on as if
        // none were set.
        std::optional<FaultSwitches::Fault> fault = m_faults.match(request.path);
        if (fault && !FaultSwitches::touchesWebSockets(*fault))
            fault.reset();
        if (fault && FaultSwitches::takeUpgrade(socket, *fault))
            return true;
        // The hub gets the socket only if the fault did not claim it. dropLater then applies to a
        // connection that was really taken over.
        const bool taken = m_sockets.take(socket, request);
        if (taken && fault)
            FaultSwitches::dropLater(socket);
        return taken;
    };
    m_router.add("GET", QStringLiteral("/dev/fault"), Router::Access::Public,
        [this](RequestContext& c) { return m_faults.control(c.request); });
    TranslationRoutes::install(m_router);
    DocumentRoutes::install(m_router);
    PictureRoutes::install(m_router);

    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so the queue is emptied
        // each time.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            new HttpConnection(
                socket, [this](const HttpRequest& r) { return handle(r); },
                [this](QTcpSocket* s, const HttpRequest& r) { return m_upgrade ? m_upgrade(s, r) : false; }, this);
        }
    });
}

bool DevServer::listen(quint16 port, QString* error)
{
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

std::optional<HttpResponse> DevServer::authenticate(const HttpRequest& request, QString* userId) const
{
    switch (m_state.tokenState(request.bearerToken(), userId)) {
    case DevState::TokenState::Valid:
        return std::nullopt;
    // A replaced token gets its own message about a sign-in on another device, while an unknown or
    // empty one gets the plain unauthorized answer.
    case DevState::TokenState::Replaced:
        return HttpResponse::fail(QStringLiteral("您的账号已在其他设备登录，请重新登录"));
    case DevState::TokenState::Unknown:
        break;
    }
    return HttpResponse::unauthorized();
}

HttpResponse DevServer::handle(const HttpRequest& request)
{
    // The base address passed to the router follows the Host header, so it names the server the
    // way the client reached it; without the header it is the loopback address and the listening
    // port.
    QString host = QString::fromLatin1(request.header("host"));
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1:%1").arg(port());
    // The control route is exempt, otherwise a fault matching its path could block the request
    // that switches it off.
    const std::optional<FaultSwitches::Fault> fault
        = request.path.compare(QLatin1String("/dev/fault"), Qt::CaseInsensitive) == 0 ? std::nullopt
                                                                                      : m_faults.match(request.path);
    HttpResponse response;
    if (!fault)
        response = m_router.dispatch(request, QStringLiteral("http://") + host);
    else if (FaultSwitches::answersAsUsual(*fault))
        response = FaultSwitches::asUsual(*fault, m_router.dispatch(request, QStringLiteral("http://") + host));
    else
        response = FaultSwitches::response(*fault);
    QString line = RequestLog::line(request, response);
    if (fault) {
        // A reply that never goes out is logged as such (status 000).
        if (response.delivery == HttpResponse::Delivery::Close || response.delivery == HttpResponse::Delivery::Never)
            line = line.left(line.lastIndexOf(QStringLiteral(" -> ")))
                + (response.delivery == HttpResponse::Delivery::Close
                        ? QStringLiteral(" -> 000 closed without an answer")
                        : QStringLiteral(" -> 000 left unanswered"));
        line += QStringLiteral(" [fault ") + fault->name + u']';
    }
    Console::line(line);
    return response;
}
