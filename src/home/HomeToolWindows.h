#pragma once

#include <QPointer>

class PXGlobalOptionManager;
class ScreenTable;
class UserSession;
class ViewController;
class WindowHost;

// The three tool windows the home screen opens (screen translation, speech
// recognition, translation headphones). They belong to the program, not to
// the home screen: each is built on first use and only hidden when closed.
// Their content comes from the screen table; the screen-translation window
// takes its colour from the options. They serve the signed-in user only:
// each hides at the user's sign-out, as the interpreting window closes,
// rather than stay over the sign-in screen (a session running in one was
// stopped and saved just before).
class HomeToolWindows {
public:
    HomeToolWindows(ScreenTable& screens, UserSession& users, PXGlobalOptionManager& options);

    WindowHost* screenWindow();
    WindowHost* yysbWindow();
    WindowHost* headphonesWindow();

    bool hasScreenWindow() const { return !m_screen.isNull(); }
    bool hasYysbWindow() const { return !m_yysb.isNull(); }
    bool hasHeadphonesWindow() const { return !m_headphones.isNull(); }

    // A new tool window around the content: 800 x 350, centred, white,
    // movable by its background, style mask 15, sized to its content.
    static WindowHost* makeToolWindow(ViewController* content);
    // The screen-translation window: its background is the subtitle
    // background colour at alpha 0.3, read once.
    WindowHost* makeScreenWindow();

    // Closes and releases the windows (tests).
    void reset();

private:
    // The window hides at the user's sign-out.
    WindowHost* hiddenAtSignOut(WindowHost* window);

    ScreenTable& m_screens;
    UserSession& m_users;
    PXGlobalOptionManager& m_options;
    QPointer<WindowHost> m_screen;
    QPointer<WindowHost> m_yysb;
    QPointer<WindowHost> m_headphones;
};
