/*
 * Carries one portal call from sending to a single outcome. send() makes a request object as a
 * child of the caller's context, subscribes it to the Response signal on the path the token
 * predicts, and only then makes the call. An error reply, the Response signal and an optional
 * timer all lead to finish(), where the first to arrive wins. If the context is destroyed earlier,
 * the request goes with it and the callback does not run.
 */
#include "platform/core/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace {
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
}

const QString& PortalRequest::service()
{
    static const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    return name;
}

const QString& PortalRequest::desktopPath()
{
    static const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    return path;
}

// An error reply of whatever kind counts as not offered; the version number itself is not looked
// at. The watcher is a child of the context, so a destroyed context gets no answer.
void PortalRequest::offers(const QString& interface, QObject* context, std::function<void(bool offered)> answer)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service(), desktopPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({ interface, QStringLiteral("version") });
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [answer](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        answer(!reply.isError());
    });
}

QString PortalRequest::newToken()
{
    // Id128 is 32 hex digits without braces or dashes, so the token can be an element of a D-Bus
    // object path, which allows only letters, digits and underscores.
    return QStringLiteral("corvel_") + QUuid::createUuid().toString(QUuid::Id128);
}

// A connection named :1.42 and a token corvel_ab give a path ending in request/1_42/corvel_ab.
QString PortalRequest::requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

PortalRequest::PortalRequest(const QDBusConnection& bus, QObject* context, Done done)
    : QObject(context)
    , m_bus(bus)
    , m_done(std::move(done))
{
}

void PortalRequest::watch(const QString& path)
{
    // The reply usually names the path already watched; leaving then keeps the subscription
    // without a gap.
    if (path == m_path)
        return;
    if (!m_path.isEmpty())
        m_bus.disconnect(
            QString(), m_path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    m_path = path;
    m_bus.connect(
        QString(), m_path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
}

void PortalRequest::send(const QDBusConnection& bus, const QString& interface, const QString& method,
    QVariantList arguments, QObject* context, Done done, int timeoutMs)
{
    auto* request = new PortalRequest(bus, context, std::move(done));
    if (!bus.isConnected()) {
        // Here the callback runs before send() returns, so callers must be ready for it by then.
        request->finish(kNoPortal, { { QStringLiteral("error"), bus.lastError().message() } });
        return;
    }
    const QString token = newToken();
    // The options map is taken off the end and put back with the token, replacing a handle_token
    // the caller may have set.
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    request->watch(requestPath(bus, token));

    QDBusMessage call = QDBusMessage::createMethodCall(service(), desktopPath(), interface, method);
    call.setArguments(arguments);
    QPointer<PortalRequest> guard(request);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [guard](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!guard)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            guard->finish(kNoPortal, { { QStringLiteral("error"), reply.error().message() } });
            return;
        }
        // An older portal may name a path of its own.
        guard->watch(reply.value().path());
    });
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, request, [guard] {
            if (guard)
                guard->finish(kTimedOut, {});
        });
}

void PortalRequest::response(uint code, const QVariantMap& results)
{
    finish(code, results);
}

void PortalRequest::finish(uint code, const QVariantMap& results)
{
    // A late Response or the timer may still come after the outcome is settled, and must not run
    // the callback again.
    if (m_finished)
        return;
    m_finished = true;
    if (!m_path.isEmpty())
        m_bus.disconnect(
            QString(), m_path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    Done done = std::move(m_done);
    deleteLater();
    if (done)
        done(code, results);
}
