#pragma once

#include "platform/core/KeyCommand.h"
#include "records/SignOutReason.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class WindowHost;
class HotKey;
class MainWindowCloser;
class HotKeyRegistrar;
class LiveSession;
class PXGlobalOptionManager;
class PortalShortcuts;
class ScreenTable;
class UserSession;

// Start-up and the main window: chooses the first content (the daily
// agreement guide, the home screen or the sign-in screen) and registers the
// two global hot keys, whose presses it reports as signals. The
// screen-translation key is held while a user is signed in: taken at start-up
// or sign-in, released at sign-out. The home and sign-in screens come from
// the screen table; a sign-out closes the options' subtitle window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The two keys are held through `hotKeys`; in a Wayland session `portal`
    // tells whether the desktop offers its shortcut portal. A quit without a
    // quit handler stops `liveSession`. The day the guide was seen and the
    // screen-translation key are read from defaults. `users` is the session
    // whose sign-in and sign-out it follows.
    AppDelegate(ScreenTable& screens, PXGlobalOptionManager& options, HotKeyRegistrar& hotKeys, PortalShortcuts& portal,
        LiveSession& liveSession, Defaults& defaults, UserSession& users);
    ~AppDelegate() override;

    void startApplication();
    void configureMainWindow();
    void showMainContent();
    void registerScreenTranslateHotKey();
    // Brings the main window back (a second start of the program).
    void reopen();
    // After a sign-out: closes the subtitle window and puts the sign-in
    // screen into the main window (grey after a forced one, else white).
    void showSignIn(SignOutReason reason);

    WindowHost* window() const { return m_window; }
    // What closing the main window does (tray icon or quit).
    MainWindowCloser* closer() const { return m_closer.get(); }

    // The screen-translation combination for the stored words.
    struct KeyChoice {
        int modifier; // HotKeyRegistrar::Modifier
        QString key;
    };
    static KeyChoice screenTranslateKey(
        const std::optional<QString>& modifierWord, const std::optional<QString>& keyWord);

    static QString todayText();

    // In a Wayland session, finds out what the desktop's portals offer and
    // sends desktopSessionNotice with what works and what the user must do,
    // once a run. Nothing on X11.
    void announceDesktopSession();
    // The notice for a Wayland session whose windows run through XWayland,
    // by what the desktop's portals offer.
    static QString waylandNotice(bool screenshots, bool shortcuts);
    // The notice where Qt runs on its own Wayland plugin.
    static QString qtOnWaylandNotice();

    // A command handed over by a second start ("corvel --snip"): does what
    // the matching key does; the screen-translation key's command only
    // while a user is signed in.
    void runKeyCommand(KeyCommand command);
    // A message of a second start on the single-instance channel: "raise"
    // brings the window forward, a key command's word runs it.
    void runInstanceMessage(const QString& message);

    // The ids and descriptions the desktop shows for the two keys.
    static const QString& snipKeyId();
    static const QString& translateRegionKeyId();

    // Ends the program through the quit handler (the program's ordered
    // shutdown); without one, a running live session stops (and saves) and
    // the event loop ends.
    void quit();
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }

signals:
    // The snip key (Super+J) was pressed.
    void snipHotKeyActivated();
    // The screen-translation key of the stored choice was pressed.
    void screenTranslateHotKeyActivated();
    // What works in this desktop session and what the user must do; sent
    // once a run, at start-up, in a Wayland session only.
    void desktopSessionNotice(const QString& text);

private:
    ScreenTable& m_screens;
    PXGlobalOptionManager& m_options;
    HotKeyRegistrar& m_hotKeys;
    PortalShortcuts& m_portal;
    LiveSession& m_session;
    Defaults& m_defaults;
    UserSession& m_users;
    WindowHost* m_window = nullptr;
    std::unique_ptr<MainWindowCloser> m_closer;
    std::unique_ptr<HotKey> m_captureHotkey;
    std::unique_ptr<HotKey> m_captureHotkey1;
    bool m_sessionAnnounced = false;
    std::function<void()> m_quitHandler;
};
