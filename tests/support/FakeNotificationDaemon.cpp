/*
 * Answers notification calls on the session bus: start() exports the slots and takes the name,
 * Notify() only hands out ids, and the destructor gives back what start() took. m_registered is
 * true only while this object holds the name, so another service's registration is left alone.
 */
#include "support/FakeNotificationDaemon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {
const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}

FakeNotificationDaemon::~FakeNotificationDaemon()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kName);
    bus.unregisterObject(kPath);
}

bool FakeNotificationDaemon::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (bus.interface()->isServiceRegistered(kName))
        return true;
    // The object is exported before the name is taken, so a client that sees the name finds the
    // object there.
    m_registered = bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    if (m_registered && !bus.registerService(kName)) {
        bus.unregisterObject(kPath);
        m_registered = false;
    }
    return m_registered;
}

QStringList FakeNotificationDaemon::GetCapabilities()
{
    return { QStringLiteral("body") };
}

QString FakeNotificationDaemon::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake notifications");
}

uint FakeNotificationDaemon::Notify(const QString&, uint replacesId, const QString&, const QString&, const QString&,
    const QStringList&, const QVariantMap&, int)
{
    // A replacing notice keeps its id; new ones count up from 1, since 0 means "replaces nothing".
    return replacesId != 0 ? replacesId : ++m_last;
}

void FakeNotificationDaemon::CloseNotification(uint) { }
