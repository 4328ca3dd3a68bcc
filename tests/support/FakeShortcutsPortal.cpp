/*
 * Serves the back end of the global-shortcut portal and lets a test press what was bound. start()
 * exports the object, takes the bus name and waits for the desktop's portal to answer;
 * CreateSession and BindShortcuts then fill m_sessions, which ListShortcuts and openWith() read.
 * press() picks a session from it and emits the signals. Sessions are found by their object path.
 */
#include "support/FakeShortcutsPortal.h"

#include "support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDateTime>

// Writes the structure (sa{sv}); the reader below has to take the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const FakeShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakeShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

// One session's object, where the desktop's portal closes it.
class FakePortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")
public:
    FakePortalSession(FakeShortcutsPortal* portal, const QString& path)
        : m_portal(portal)
        , m_path(path)
    {
    }

public slots:
    // Takes the object off the bus and has the portal flag its record. The object itself lives on
    // until the portal's destructor deletes it.
    void Close()
    {
        QDBusConnection::sessionBus().unregisterObject(m_path);
        m_portal->closed(m_path);
    }

signals:
    void Closed();

private:
    // The portal owns this object and deletes it in its own destructor, so the pointer stays
    // valid.
    FakeShortcutsPortal* m_portal;
    QString m_path;
};

const QString& FakeShortcutsPortal::busName()
{
    static const QString name = QStringLiteral("org.freedesktop.impl.portal.desktop.corveltest");
    return name;
}

FakeShortcutsPortal::FakeShortcutsPortal()
{
    // QtDBus has to know both types before start() exports the object, or it could not read the
    // entries BindShortcuts takes or write the lists put in the results.
    qDBusRegisterMetaType<FakeShortcutEntry>();
    qDBusRegisterMetaType<FakeShortcutEntries>();
}

FakeShortcutsPortal::~FakeShortcutsPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const Session& session : std::as_const(m_sessions))
        bus.unregisterObject(session.path);
    qDeleteAll(m_sessionObjects);
    if (m_registered) {
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        bus.unregisterService(busName());
    }
}

bool FakeShortcutsPortal::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties)
        || !bus.registerService(busName()))
        return false;
    m_registered = true;
    // The first call starts the desktop's portal, which looks for its back
    // ends as it starts; it may take a while on a busy machine.
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({ QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("version") });
    bool answered = false;
    bool offered = false;
    // Asynchronous, so the event loop keeps running and this object can serve calls the portal
    // makes to it while starting; a blocking call would hold them up.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, 120000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [&](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A portal without the GlobalShortcuts interface answers with an error; whatever version
        // it reports otherwise counts as offered.
        offered = !QDBusPendingReply<QDBusVariant>(*w).isError();
        answered = true;
    });
    TestEnv::waitFor([&] { return answered; }, 120000);
    return offered;
}

QList<FakeShortcutsPortal::Session> FakeShortcutsPortal::openWith(const QString& id) const
{
    QList<Session> out;
    for (const Session& session : m_sessions) {
        if (session.closed)
            continue;
        for (const Shortcut& shortcut : session.shortcuts)
            if (shortcut.id == id) {
                // One match is enough: without the break, a session that bound the id twice would
                // be listed twice.
                out.append(session);
                break;
            }
    }
    return out;
}

bool FakeShortcutsPortal::press(const QString& id)
{
    // The sessions come in the order they were created, so when several open ones hold the id,
    // only the oldest gets the press.
    const QList<Session> open = openWith(id);
    if (open.isEmpty())
        return false;
    const qulonglong now = qulonglong(QDateTime::currentMSecsSinceEpoch());
    // start() exported the signals, so emitting them here sends them over the bus.
    emit Activated(QDBusObjectPath(open.first().path), id, now, {});
    // Both signals go out at once; only the stamps differ, so a press at 1000 ms is released at
    // 1050 ms.
    emit Deactivated(QDBusObjectPath(open.first().path), id, now + 50, {});
    return true;
}

// Exports an object at the path the portal chose and records the session, with no shortcuts yet.
// QtDBus replies with the return value first, then the non-const reference: the response code, 0
// for success, and the results.
uint FakeShortcutsPortal::CreateSession(const QDBusObjectPath&, const QDBusObjectPath& sessionHandle,
    const QString& appId, const QVariantMap&, QVariantMap& results)
{
    auto* object = new FakePortalSession(this, sessionHandle.path());
    m_sessionObjects.append(object);
    QDBusConnection::sessionBus().registerObject(sessionHandle.path(), object, QDBusConnection::ExportAllSlots);
    m_sessions.append(Session { sessionHandle.path(), appId, {}, false });
    results.insert(QStringLiteral("session_handle"), sessionHandle.path());
    return 0;
}

// Adds to what the session already holds, so a second call extends the list, and the reply names
// all of its shortcuts, not just the new ones. A path with no session gets 2.
uint FakeShortcutsPortal::BindShortcuts(const QDBusObjectPath&, const QDBusObjectPath& sessionHandle,
    const QList<FakeShortcutEntry>& entries, const QString&, const QVariantMap&, QVariantMap& results)
{
    for (Session& session : m_sessions) {
        if (session.path != sessionHandle.path())
            continue;
        // A property the program left out becomes an empty string.
        for (const FakeShortcutEntry& entry : std::as_const(entries))
            session.shortcuts.append(
                Shortcut { entry.id, entry.properties.value(QStringLiteral("description")).toString(),
                    entry.properties.value(QStringLiteral("preferred_trigger")).toString() });
        results.insert(QStringLiteral("shortcuts"), shortcutList(session.shortcuts));
        return 0;
    }
    return 2;
}

uint FakeShortcutsPortal::ListShortcuts(
    const QDBusObjectPath&, const QDBusObjectPath& sessionHandle, QVariantMap& results)
{
    for (const Session& session : std::as_const(m_sessions))
        if (session.path == sessionHandle.path()) {
            results.insert(QStringLiteral("shortcuts"), shortcutList(session.shortcuts));
            return 0;
        }
    return 2;
}

// Gives the preferred trigger back as the trigger's description, which is what makes a shortcut
// appear bound as asked: one that prefers "CTRL+a" is listed with "CTRL+a".
QVariant FakeShortcutsPortal::shortcutList(const QList<Shortcut>& shortcuts) const
{
    FakeShortcutEntries entries;
    for (const Shortcut& shortcut : shortcuts)
        entries.append(FakeShortcutEntry { shortcut.id,
            { { QStringLiteral("description"), shortcut.description },
                { QStringLiteral("trigger_description"), shortcut.preferredTrigger } } });
    return QVariant::fromValue(entries);
}

// The record is flagged and not removed: sessions() still shows it, while openWith(), and so
// press(), pass it by.
void FakeShortcutsPortal::closed(const QString& path)
{
    for (Session& session : m_sessions)
        if (session.path == path)
            session.closed = true;
}

#include "FakeShortcutsPortal.moc"
