/*
 * Builds the program's tool windows on demand and keeps one of each. A getter fills its slot by
 * wrapping a screen-table page in a window and tying that window to the session's sign-out. Later
 * calls return the same window with its content intact, until reset() deletes it or it is
 * destroyed elsewhere.
 */
#include "home/HomeToolWindows.h"

#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomePlaceholderPage.h"
#include "kit/Palette.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserSession.h"

HomeToolWindows::HomeToolWindows(ScreenTable& screens, UserSession& users, PXGlobalOptionManager& options)
    : m_screens(screens)
    , m_users(users)
    , m_options(options)
{
}

static WindowHost* buildWindow(const QColor& background, ViewController* content)
{
    auto* window = new WindowHost();
    window->setWindowTitle(QString());
    // Closing must only hide the window: the getters hand out the same one again, page included.
    window->setHidesOnClose(true);
    window->setGeometry(0, 0, 800, 350);
    window->setBackgroundColor(Qt::white);
    window->setMovableByBackground(true);
    window->setStyleMask(15);
    window->setBackgroundColor(background);
    window->setContentController(content);
    window->center();
    return window;
}

WindowHost* HomeToolWindows::makeToolWindow(ViewController* content)
{
    return buildWindow(Qt::white, content);
}

WindowHost* HomeToolWindows::makeScreenWindow()
{
    // An unreadable colour text falls back to the default subtitle colour.
    const QString hex = m_options.backgroundColor();
    // The last fallback spells out the same default: 1D, 1E, 1F are 29, 30, 31, and alpha 0.3 of
    // 255 is 76.5, rounded to 77.
    QColor colour = colorFromHex(hex, 0.3).value_or(
        colorFromHex(QStringLiteral("#1D1E1F"), 0.3).value_or(QColor(29, 30, 31, 77)));
    return buildWindow(colour, HomePlaceholderPage::make(m_screens.screenTranslate, QStringLiteral("屏幕实时翻译")));
}

WindowHost* HomeToolWindows::hiddenAtSignOut(WindowHost* window)
{
    // The window is also the connection's context object, so the connection ends with it and the
    // lambda cannot run on a deleted window.
    QObject::connect(&m_users, &UserSession::signedOut, window, [window] { window->hide(); });
    return window;
}

WindowHost* HomeToolWindows::screenWindow()
{
    if (!m_screen)
        m_screen = hiddenAtSignOut(makeScreenWindow());
    return m_screen;
}

WindowHost* HomeToolWindows::yysbWindow()
{
    if (!m_yysb)
        m_yysb = hiddenAtSignOut(
            makeToolWindow(HomePlaceholderPage::make(m_screens.speechRecognition, QStringLiteral("语音识别"))));
    return m_yysb;
}

WindowHost* HomeToolWindows::headphonesWindow()
{
    if (!m_headphones)
        m_headphones = hiddenAtSignOut(
            makeToolWindow(HomePlaceholderPage::make(m_screens.headphones, QStringLiteral("耳机翻译"))));
    return m_headphones;
}

void HomeToolWindows::reset()
{
    // The loop goes over the addresses of the members so that each slot itself is cleared;
    // deleting an unbuilt, null one does nothing.
    for (QPointer<WindowHost>* w : { &m_screen, &m_yysb, &m_headphones }) {
        delete w->data();
        *w = nullptr;
    }
}
