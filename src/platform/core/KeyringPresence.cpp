/*
 * Asks the session bus daemon which names are owned and looks for a known keyring name among them.
 * Without a bus connection, done runs before ask returns; otherwise it runs later, from the
 * watcher's finished signal, so callers have to cope with both orders.
 */
#include "platform/core/KeyringPresence.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace {
// The names the keyrings QtKeychain talks to own on the session bus.
const QStringList kKeyringNames = {
    QStringLiteral("org.freedesktop.secrets"),
    QStringLiteral("org.kde.kwalletd6"),
    QStringLiteral("org.kde.kwalletd5"),
    QStringLiteral("org.kde.kwalletd"),
};
}

void KeyringPresence::ask(QObject* context, std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    const QDBusMessage listNames = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(listNames), context);
    // With context as both parent and receiver, its destruction deletes the watcher and drops the
    // callback. The watcher is still emitting here, hence deleteLater and not delete.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            // A bus that does not answer either tells nothing of the keyring.
            const QDBusError::ErrorType type = reply.error().type();
            // Any other error counts as an answer and gives false.
            done(type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut);
            return;
        }
        const QStringList owned = reply.value();
        for (const QString& name : kKeyringNames) {
            if (owned.contains(name)) {
                done(true);
                return;
            }
        }
        done(false);
    });
}
