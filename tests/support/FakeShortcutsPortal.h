#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One entry of the portal's a(sa{sv}) shortcut lists.
struct FakeShortcutEntry {
    QString id;
    QVariantMap properties;
};
using FakeShortcutEntries = QList<FakeShortcutEntry>;
QDBusArgument& operator<<(QDBusArgument& argument, const FakeShortcutEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, FakeShortcutEntry& entry);
Q_DECLARE_METATYPE(FakeShortcutEntry)

// The desktop side of the global-shortcut portal for the tests: a back end
// (org.freedesktop.impl.portal.GlobalShortcuts) that the real
// xdg-desktop-portal on the test's session bus hands the program's calls to
// (scripts/wayland-env with PX_FAKE_PORTALS naming tests/support/portals).
// It records the sessions and the shortcuts bound in them, binds every
// shortcut to its preferred trigger, and presses a shortcut on request.
class FakeShortcutsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    static const QString& busName();

    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger;
    };
    struct Session {
        QString path;
        QString appId;
        QList<Shortcut> shortcuts;
        bool closed = false;
    };

    FakeShortcutsPortal();
    ~FakeShortcutsPortal() override;

    // Owns the bus name and serves; then starts the desktop's portal (the
    // first call to it) and waits until it offers GlobalShortcuts.
    bool start();

    uint version() const { return 1; }
    QList<Session> sessions() const { return m_sessions; }
    // The open sessions holding a shortcut with this id.
    QList<Session> openWith(const QString& id) const;
    // Presses the shortcut in its open session (Activated, then Deactivated).
    bool press(const QString& id);

public slots:
    uint CreateSession(const QDBusObjectPath& handle, const QDBusObjectPath& sessionHandle, const QString& appId,
        const QVariantMap& options, QVariantMap& results);
    uint BindShortcuts(const QDBusObjectPath& handle, const QDBusObjectPath& sessionHandle,
        const QList<FakeShortcutEntry>& shortcuts, const QString& parentWindow, const QVariantMap& options,
        QVariantMap& results);
    uint ListShortcuts(const QDBusObjectPath& handle, const QDBusObjectPath& sessionHandle, QVariantMap& results);

signals:
    void Activated(const QDBusObjectPath& sessionHandle, const QString& shortcutId, qulonglong timestamp,
        const QVariantMap& options);
    void Deactivated(const QDBusObjectPath& sessionHandle, const QString& shortcutId, qulonglong timestamp,
        const QVariantMap& options);

private:
    friend class FakePortalSession;
    void closed(const QString& path);
    QVariant shortcutList(const QList<Shortcut>& shortcuts) const;

    QList<Session> m_sessions;
    QList<QObject*> m_sessionObjects;
    bool m_registered = false;
};
