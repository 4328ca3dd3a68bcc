#pragma once

#include "records/SignOutReason.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class WindowHost;
class HotKey;
class MainWindowCloser;

// Start-up and the main window: chooses the first content (the daily
// agreement guide, the home screen or the sign-in screen) and registers the
// two global hot keys, whose presses it reports as signals. The
// screen-translation key is held while a user is signed in: taken at start-up
// or sign-in, released at sign-out.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate& shared();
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

    // On a platform where global keys cannot work (a Wayland session: they
    // need X11), sends hotKeysUnavailable, once a run.
    void announceMissingHotKeys(const QString& platformName);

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
    // The keys cannot work in this session; sent once a run, at start-up.
    void hotKeysUnavailable();

private:
    AppDelegate();
    WindowHost* m_window = nullptr;
    std::unique_ptr<MainWindowCloser> m_closer;
    std::unique_ptr<HotKey> m_captureHotkey;
    std::unique_ptr<HotKey> m_captureHotkey1;
    bool m_missingKeysAnnounced = false;
    std::function<void()> m_quitHandler;
};
