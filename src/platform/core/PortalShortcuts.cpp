/*
 * Holds global keys through the desktop's shortcut portal, one portal session per key. bind()
 * records a binding and returns at once; the rest follows in replies: createSession() stores the
 * session's path, then bindShortcut() asks for the key in that session. Activations for all
 * sessions arrive at one slot, which finds the binding by session and id. Replies carry the
 * binding's number rather than a pointer, because the key may be released while a call is under
 * way.
 */
#include "platform/core/PortalShortcuts.h"

#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/Log.h"
#include "platform/core/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One entry of the portal's a(sa{sv}) shortcut lists.
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};
using ShortcutEntries = QList<ShortcutEntry>;

// The order of the fields and the structure around them make up the wire type (sa{sv}); the
// reading operator below must mirror it.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

}

Q_DECLARE_METATYPE(ShortcutEntry)
Q_DECLARE_METATYPE(ShortcutEntries)

PortalShortcut::~PortalShortcut()
{
    // The owner is held by reference, so it must outlive the shortcuts it handed out.
    m_owner.release(m_id);
}

PortalShortcuts::PortalShortcuts()
{
    // QtDBus can marshal these types only once they are registered, so this has to precede the
    // first bindShortcut(). The list needs its own registration beside the entry's.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<ShortcutEntries>();
}

// Signals only a change, so a session made after a successful probe does not announce the same
// state twice.
void PortalShortcuts::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateKnown(state);
}

// Does nothing while an answer is pending or once the state is known, which a session's outcome
// can also settle.
void PortalShortcuts::probe()
{
    if (m_probing || m_state != State::unknown)
        return;
    m_probing = true;
    PortalRequest::offers(kInterface, this, [this](bool offered) {
        m_probing = false;
        setState(offered ? State::available : State::missing);
    });
}

// Modifiers come in a fixed order whatever the bits: Control and Option with "T" give
// "CTRL+ALT+t". Only single characters are lowered, so a key name such as "Escape" keeps its
// capital.
QString PortalShortcuts::trigger(const QString& key, int modifiers)
{
    QStringList parts;
    if (modifiers & HotKeyRegistrar::Control)
        parts << QStringLiteral("CTRL");
    if (modifiers & HotKeyRegistrar::Option)
        parts << QStringLiteral("ALT");
    if (modifiers & HotKeyRegistrar::Shift)
        parts << QStringLiteral("SHIFT");
    if (modifiers & HotKeyRegistrar::Command)
        parts << QStringLiteral("LOGO");
    parts << (key.size() == 1 ? key.toLower() : key);
    return parts.join(u'+');
}

// A binding still waiting for its session, or refused one, has an empty path and is not counted.
int PortalShortcuts::openSessions() const
{
    int open = 0;
    for (const Binding& binding : m_bindings)
        open += binding.session.isEmpty() ? 0 : 1;
    return open;
}

// The returned object says nothing about success: a failure is logged, and bound() reports a key
// the desktop accepted. Destroying the object releases the key, so the caller must keep it.
std::unique_ptr<PortalShortcut> PortalShortcuts::bind(
    const QString& id, const QString& description, const QString& trigger, std::function<void()> handler)
{
    // One subscription on the desktop's path serves every session; a second one could run handlers
    // twice for one key press.
    if (!m_listening) {
        m_listening = true;
        QDBusConnection::sessionBus().connect(QString(), PortalRequest::desktopPath(), kInterface,
            QStringLiteral("Activated"), this, SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    auto shortcut = std::unique_ptr<PortalShortcut>(new PortalShortcut(*this));
    // Numbers count up and are not reused, so a late reply for a released binding cannot hit a
    // newer one.
    shortcut->m_id = m_next++;
    m_bindings.insert(shortcut->m_id, Binding { id, description, trigger, std::move(handler), QString() });
    createSession(shortcut->m_id);
    return shortcut;
}

void PortalShortcuts::createSession(quint64 binding)
{
    const QVariantMap options { { QStringLiteral("session_handle_token"), PortalRequest::newToken() } };
    PortalRequest::send(QDBusConnection::sessionBus(), kInterface, QStringLiteral("CreateSession"), { options }, this,
        [this, binding](uint code, const QVariantMap& results) {
            // The portal sends the session's path as a string (or a path).
            const QVariant handle = results.value(QStringLiteral("session_handle"));
            const QString session
                = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
            if (code != PortalRequest::kGranted || session.isEmpty()) {
                Log::line(QStringLiteral("global shortcut portal: no session (%1) %2")
                              .arg(code)
                              .arg(results.value(QStringLiteral("error")).toString()));
                // Only a failed call marks the portal as missing; a refusal or cancellation shows
                // that it answered, and leaves the state alone.
                if (code == PortalRequest::kNoPortal)
                    setState(State::missing);
                return;
            }
            // Looked up afresh, since release() may have removed the binding meanwhile. It had no
            // path to close then, so the session is closed here instead of staying open at the
            // desktop.
            auto it = m_bindings.find(binding);
            if (it == m_bindings.end()) {
                // Released while the session was being made.
                closeSession(session);
                return;
            }
            setState(State::available);
            it->session = session;
            bindShortcut(binding);
        });
}

// Needs the session's path already stored in the binding, because the call names the session by
// it.
void PortalShortcuts::bindShortcut(quint64 binding)
{
    const Binding& b = m_bindings.value(binding);
    const ShortcutEntries entries { ShortcutEntry { b.id,
        { { QStringLiteral("description"), b.description }, { QStringLiteral("preferred_trigger"), b.trigger } } } };
    const QVariantList arguments { QVariant::fromValue(QDBusObjectPath(b.session)), QVariant::fromValue(entries),
        QString(), QVariantMap() };
    PortalRequest::send(QDBusConnection::sessionBus(), kInterface, QStringLiteral("BindShortcuts"), arguments, this,
        [this, binding](uint code, const QVariantMap& results) {
            const Binding b = m_bindings.value(binding);
            if (code != PortalRequest::kGranted) {
                Log::line(QStringLiteral("global shortcut portal: %1 not bound (%2)").arg(b.id).arg(code));
                return;
            }
            QString description;
            const QVariant list = results.value(QStringLiteral("shortcuts"));
            // QtDBus delivers a nested list like this still packed in a QDBusArgument, to be read
            // out by hand. Without the list or a matching entry, the description stays empty and
            // the key still counts as bound.
            if (list.canConvert<QDBusArgument>()) {
                ShortcutEntries bound;
                list.value<QDBusArgument>() >> bound;
                for (const ShortcutEntry& entry : std::as_const(bound))
                    if (entry.id == b.id)
                        description = entry.properties.value(QStringLiteral("trigger_description")).toString();
            }
            Log::line(QStringLiteral("global shortcut portal: %1 bound to %2").arg(b.id, description));
            emit bound(b.id, description);
        });
}

void PortalShortcuts::closeSession(const QString& session)
{
    QDBusMessage close = QDBusMessage::createMethodCall(
        PortalRequest::service(), session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    // Sent without waiting for a reply, so releasing a key does not block.
    QDBusConnection::sessionBus().send(close);
}

void PortalShortcuts::release(quint64 binding)
{
    const auto it = m_bindings.constFind(binding);
    if (it == m_bindings.constEnd())
        return;
    // Copied out first, as erasing the binding invalidates the iterator.
    const QString session = it->session;
    m_bindings.erase(it);
    if (!session.isEmpty())
        closeSession(session);
}

void PortalShortcuts::activated(
    const QDBusObjectPath& session, const QString& shortcutId, qulonglong, const QVariantMap&)
{
    // The handler is copied and run after the loop, because it may bind or release keys and so
    // change the hash being walked. Session and id must both match, which keeps two bindings with
    // the same id apart.
    std::function<void()> handler;
    for (const Binding& binding : std::as_const(m_bindings))
        if (binding.session == session.path() && binding.id == shortcutId)
            handler = binding.handler;
    if (handler)
        handler();
}
