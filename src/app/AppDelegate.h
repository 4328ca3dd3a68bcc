#pragma once

#include "records/SignOutReason.h"

#include <QString>
#include <memory>
#include <optional>

class WindowHost;
class HotKey;

// Start-up and the main window: chooses the first content (the daily
// agreement guide, the home screen or the sign-in screen) and registers the
// two global hot keys.
class AppDelegate {
public:
    static AppDelegate& shared();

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

    // The screen-translation combination for the stored words.
    struct KeyChoice {
        int modifier; // HotKeyRegistrar::Modifier
        QString key;
    };
    static KeyChoice screenTranslateKey(
        const std::optional<QString>& modifierWord, const std::optional<QString>& keyWord);

    static QString todayText();

private:
    AppDelegate();
    WindowHost* m_window = nullptr;
    std::unique_ptr<HotKey> m_captureHotkey;
    std::unique_ptr<HotKey> m_captureHotkey1;
};
