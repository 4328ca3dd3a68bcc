#pragma once

#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class PortalShortcuts;

// One global key held through the desktop's shortcut portal
// (org.freedesktop.portal.GlobalShortcuts): a portal session of its own
// with one shortcut, bound from creation and closed on destruction, which
// releases the key at the desktop.
class PortalShortcut {
public:
    ~PortalShortcut();
    PortalShortcut(const PortalShortcut&) = delete;
    PortalShortcut& operator=(const PortalShortcut&) = delete;

private:
    friend class PortalShortcuts;
    explicit PortalShortcut(PortalShortcuts& owner)
        : m_owner(owner)
    {
    }
    PortalShortcuts& m_owner;
    quint64 m_id = 0;
};

class PortalShortcuts : public QObject {
    Q_OBJECT
public:
    enum class State { unknown, available, missing };

    PortalShortcuts();

    // Asks once whether the desktop offers the portal; stateKnown follows.
    void probe();
    State state() const { return m_state; }

    // Binds the shortcut `id` with its description and preferred trigger
    // (the shortcut format of the portal: "LOGO+j", "CTRL+t"); the handler
    // runs on the GUI thread at each activation. The desktop has the last
    // word on the trigger and may ask the user.
    std::unique_ptr<PortalShortcut> bind(
        const QString& id, const QString& description, const QString& trigger, std::function<void()> handler);

    // The portal's form of a key and the registrar's modifiers
    // (HotKeyRegistrar::Modifier): "LOGO+j", "CTRL+ALT+t", "Escape".
    static QString trigger(const QString& key, int modifiers);

    // Sessions open now (tests).
    int openSessions() const;

signals:
    void stateKnown(PortalShortcuts::State state);
    // A shortcut was bound and the desktop answered with its trigger text.
    void bound(const QString& id, const QString& triggerDescription);

private slots:
    void activated(
        const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp, const QVariantMap& options);

private:
    friend class PortalShortcut;
    struct Binding {
        QString id;
        QString description;
        QString trigger;
        std::function<void()> handler;
        QString session;
    };
    void release(quint64 binding);
    void createSession(quint64 binding);
    void bindShortcut(quint64 binding);
    void closeSession(const QString& session);
    void setState(State state);

    QHash<quint64, Binding> m_bindings;
    quint64 m_next = 1;
    State m_state = State::unknown;
    bool m_probing = false;
    bool m_listening = false;
};
