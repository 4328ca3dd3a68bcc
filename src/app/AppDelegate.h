#pragma once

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

    WindowHost* window() const { return m_window; }

    // The screen-translation combination for the stored words.
    struct KeyChoice {
        int modifier; // HotKeyRegistrar::Modifier
        QString key;
    };
    static KeyChoice screenTranslateKey(const std::optional<QString>& modifierWord, const std::optional<QString>& keyWord);

    static QString todayText();

private:
    AppDelegate() = default;
    WindowHost* m_window = nullptr;
    std::unique_ptr<HotKey> m_captureHotkey;
    std::unique_ptr<HotKey> m_captureHotkey1;
};
