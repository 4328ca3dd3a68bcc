#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Global hot keys over X11 key grabs on the root window. A registration is
// active from its creation until it is destroyed. Grabs are counted per key
// combination, so a second registration of a combination that is still held
// works and releasing one leaves the other active. A grab the X server
// refuses is silent; without X11 nothing is grabbed. In a Wayland session a
// key given a purpose is held through the desktop's shortcut portal instead
// (XWayland would hear it only over the program's own windows).
class HotKeyRegistrar;
class PortalShortcut;
class PortalShortcuts;

class HotKey {
public:
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

private:
    friend class HotKeyRegistrar;
    explicit HotKey(HotKeyRegistrar& registrar)
        : m_registrar(registrar)
    {
    }
    HotKeyRegistrar& m_registrar;
    quint64 m_id = 0;
};

class HotKeyRegistrar {
public:
    enum Modifier { Command = 1, Option = 2, Control = 4, Shift = 8 };

    // Keys given a purpose go through the portal in a Wayland session.
    explicit HotKeyRegistrar(PortalShortcuts& portal);
    ~HotKeyRegistrar();

    // key: a letter or digit ("J", "t"), or "Escape". Returns null when the key names no
    // key. The handler runs on the GUI thread.
    std::unique_ptr<HotKey> add(const QString& key, int modifiers, std::function<void()> handler);

    // A global key of the program with its purpose: a stable id and a
    // description the desktop shows the user. In a Wayland session it is
    // bound through the desktop's shortcut portal (nothing is bound where the
    // desktop has none); elsewhere the same as add() above.
    struct Purpose {
        QString id;
        QString description;
    };
    std::unique_ptr<HotKey> add(
        const QString& key, int modifiers, std::function<void()> handler, const Purpose& purpose);

    // The X11 modifier mask a combination uses (tests read it).
    static unsigned x11Mask(int modifiers);
    bool active() const;

    // Runs the handlers of a combination as if it was pressed (for platforms
    // without global grabs and for tests).
    bool trigger(const QString& key, int modifiers);

    struct Impl;

private:
    friend class HotKey;
    void release(quint64 id);
    std::unique_ptr<Impl> d;
    PortalShortcuts& m_portal;
};
