#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// One call to a desktop portal that answers through a Request object: the
// call names a token, the portal replies with the request's path at once
// and later sends Response(code, results) on it. The Response signal is
// watched on the path the token gives before the call goes out, so an
// early answer is not missed. The callback runs once, on the GUI thread:
// with the portal's code (0 granted, 1 cancelled by the user, 2 refused or
// failed) and results, or with kNoPortal and the D-Bus error's text when the
// call itself failed (no portal, no such interface), or kTimedOut.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    static constexpr uint kGranted = 0;
    static constexpr uint kCancelled = 1;
    static constexpr uint kNoPortal = 100;
    static constexpr uint kTimedOut = 101;

    using Done = std::function<void(uint code, const QVariantMap& results)>;

    static const QString& service();
    static const QString& desktopPath();

    // Calls interface.method with the arguments; the last argument must be
    // the options map, to which the handle token is added. The request ends
    // after timeoutMs (0: waits as long as the portal takes).
    static void send(const QDBusConnection& bus, const QString& interface, const QString& method,
        QVariantList arguments, QObject* context, Done done, int timeoutMs = 0);

    // Whether the desktop's portal offers the interface (reads its
    // "version"); the answer comes once on the GUI thread.
    static void offers(const QString& interface, QObject* context, std::function<void(bool offered)> answer);

    // A fresh token for handle_token and session_handle_token options.
    static QString newToken();
    // The request path a token gives on this connection.
    static QString requestPath(const QDBusConnection& bus, const QString& token);

private slots:
    void response(uint code, const QVariantMap& results);

private:
    PortalRequest(const QDBusConnection& bus, QObject* context, Done done);
    void watch(const QString& path);
    void finish(uint code, const QVariantMap& results);

    QDBusConnection m_bus;
    QString m_path;
    Done m_done;
    bool m_finished = false;
};
