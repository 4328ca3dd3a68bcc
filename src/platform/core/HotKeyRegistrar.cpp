/*
 * Turns key combinations into handler calls by two routes that share one list of registrations.
 * The plain add() finds the X11 keycode, grabs it and leaves the native event filter to match
 * presses; add() with a purpose may bind a portal shortcut instead, whose registration keeps
 * keycode 0 and so takes no part in grabbing. The returned HotKey ends its registration through
 * release() when destroyed, so it must go before the registrar does. trigger() searches the same
 * list by key name and needs no display.
 */
#include "platform/core/HotKeyRegistrar.h"

#include "platform/core/DesktopSession.h"
#include "platform/core/Log.h"
#include "platform/core/PortalShortcuts.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

// What one grab is counted under; keycode 0 means there is nothing to grab.
struct Combination {
    unsigned keycode = 0;
    unsigned mask = 0;
    bool operator==(const Combination& o) const { return keycode == o.keycode && mask == o.mask; }
};

size_t qHash(const Combination& c, size_t seed = 0)
{
    // The keycode fills the upper 32 bits and the mask the lower, so different combinations give
    // different numbers to hash. The :: is needed because this function hides Qt's own overloads.
    return ::qHash((quint64(c.keycode) << 32) | c.mask, seed);
}

// An Xlib error handler gets no user data, so it reports to grab() through this variable.
bool g_grabFailed = false;
int grabErrorHandler(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        g_grabFailed = true;
    return 0;
}

// X matches a grab's modifiers exactly, so Caps Lock or Num Lock (usually Mod2) would hide the
// key. Each combination is therefore grabbed four times, and ungrab() must go through the same
// masks.
const unsigned kIgnoredMasks[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

}

struct HotKeyRegistrar::Impl : public QAbstractNativeEventFilter {
    struct Registration {
        quint64 id;
        QString key;
        int modifiers;
        Combination combo;
        std::function<void()> handler;
        std::shared_ptr<PortalShortcut> portal;
    };
    QList<Registration> registrations;
    QHash<Combination, int> grabCount;
    quint64 nextId = 1;
    bool filterInstalled = false;

    Display* display() const
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->display() : nullptr;
    }

    void grab(const Combination& c)
    {
        Display* dpy = display();
        if (!dpy || c.keycode == 0)
            return;
        auto previous = XSetErrorHandler(grabErrorHandler);
        g_grabFailed = false;
        for (unsigned extra : kIgnoredMasks)
            XGrabKey(dpy, int(c.keycode), c.mask | extra, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
        // Grab errors arrive later than the calls. Waiting for the server here brings them in
        // while grabErrorHandler is still installed; otherwise they would reach the previous
        // handler, and Xlib's default one ends the program.
        XSync(dpy, False);
        XSetErrorHandler(previous);
        if (g_grabFailed)
            Log::line(QStringLiteral("hot key already taken by another program"));
    }

    void ungrab(const Combination& c)
    {
        Display* dpy = display();
        if (!dpy || c.keycode == 0)
            return;
        for (unsigned extra : kIgnoredMasks)
            XUngrabKey(dpy, int(c.keycode), c.mask | extra, DefaultRootWindow(dpy));
        XSync(dpy, False);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        const unsigned relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        // Drops the lock bits: Command+J with Num Lock on arrives as 0x50 (Mod4 0x40, Mod2 0x10)
        // and is compared as 0x40.
        const Combination pressed { press->detail, unsigned(press->state) & relevant };
        // Handlers are copied out first, since one that adds or releases a hot key changes the
        // list being walked.
        QList<std::function<void()>> handlers;
        for (const Registration& r : std::as_const(registrations))
            if (r.combo == pressed && r.handler)
                handlers.append(r.handler);
        for (const auto& h : handlers)
            h();
        return !handlers.isEmpty();
    }
};

HotKey::~HotKey()
{
    m_registrar.release(m_id);
}

HotKeyRegistrar::HotKeyRegistrar(PortalShortcuts& portal)
    : d(std::make_unique<Impl>())
    , m_portal(portal)
{
}

HotKeyRegistrar::~HotKeyRegistrar() = default;

unsigned HotKeyRegistrar::x11Mask(int modifiers)
{
    unsigned mask = 0;
    if (modifiers & Command)
        mask |= Mod4Mask;
    if (modifiers & Option)
        mask |= Mod1Mask;
    if (modifiers & Control)
        mask |= ControlMask;
    if (modifiers & Shift)
        mask |= ShiftMask;
    return mask;
}

bool HotKeyRegistrar::active() const
{
    return d->display() != nullptr;
}

std::unique_ptr<HotKey> HotKeyRegistrar::add(const QString& key, int modifiers, std::function<void()> handler)
{
    const bool escape = key == QLatin1String("Escape");
    if (!escape && (key.size() != 1 || !key.at(0).isLetterOrNumber() || key.at(0).unicode() > 127))
        return nullptr;
    Combination combo;
    combo.mask = x11Mask(modifiers);
    if (Display* dpy = d->display()) {
        // Keysym names are case-sensitive. The lower-case name stands for the key itself, and
        // Shift counts only when it is in the modifiers.
        const QByteArray name = escape ? QByteArray("Escape") : key.toLower().toLatin1();
        const KeySym sym = XStringToKeysym(name.constData());
        // A key the keyboard lacks gets keycode 0: it is still registered and trigger() finds it,
        // but nothing is grabbed.
        combo.keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!d->filterInstalled) {
            qGuiApp->installNativeEventFilter(d.get());
            d->filterInstalled = true;
        }
    }
    auto registration = std::unique_ptr<HotKey>(new HotKey(*this));
    registration->m_id = d->nextId++;
    d->registrations.append(
        Impl::Registration { registration->m_id, key.toUpper(), modifiers, combo, std::move(handler), nullptr });
    // Only the first holder grabs. With two, the count goes 0, 1, 2 and back, and release()
    // ungrabs on the step from 1 to 0.
    if (combo.keycode != 0 && d->grabCount[combo]++ == 0)
        d->grab(combo);
    return registration;
}

void HotKeyRegistrar::release(quint64 id)
{
    for (int i = 0; i < d->registrations.size(); ++i) {
        if (d->registrations[i].id != id)
            continue;
        // Copied before removeAt() destroys the registration it belongs to.
        const Combination combo = d->registrations[i].combo;
        d->registrations.removeAt(i);
        if (combo.keycode != 0 && --d->grabCount[combo] == 0) {
            d->grabCount.remove(combo);
            d->ungrab(combo);
        }
        return;
    }
}

std::unique_ptr<HotKey> HotKeyRegistrar::add(
    const QString& key, int modifiers, std::function<void()> handler, const Purpose& purpose)
{
    if (!DesktopSession::usesPortals())
        return add(key, modifiers, std::move(handler));
    // "Escape" is refused on this route, as only single letters and digits pass.
    if (key.size() != 1 || !key.at(0).isLetterOrNumber() || key.at(0).unicode() > 127)
        return nullptr;
    auto registration = std::unique_ptr<HotKey>(new HotKey(*this));
    registration->m_id = d->nextId++;
    const quint64 id = registration->m_id;
    // The portal calls back through the registrar, so that a released key
    // whose activation is still on its way does nothing.
    std::shared_ptr<PortalShortcut> portal
        = m_portal.bind(purpose.id, purpose.description, PortalShortcuts::trigger(key, modifiers), [this, id] {
              for (const Impl::Registration& r : std::as_const(d->registrations))
                  if (r.id == id && r.handler) {
                      // The copy keeps the handler alive if it releases its own key while running.
                      // The loop must end right after the call, as the list may have changed.
                      const auto handler = r.handler;
                      handler();
                      return;
                  }
          });
    // The empty Combination makes release() skip the ungrabbing; removing the registration drops
    // its share of the portal shortcut.
    d->registrations.append(
        Impl::Registration { id, key.toUpper(), modifiers, Combination {}, std::move(handler), std::move(portal) });
    return registration;
}

bool HotKeyRegistrar::trigger(const QString& key, int modifiers)
{
    QList<std::function<void()>> handlers;
    // Modifiers must be equal, not merely included: Command+Shift (9) does not run a handler
    // registered for Command (1).
    for (const Impl::Registration& r : std::as_const(d->registrations))
        if (r.key == key.toUpper() && r.modifiers == modifiers && r.handler)
            handlers.append(r.handler);
    for (const auto& h : handlers)
        h();
    return !handlers.isEmpty();
}
