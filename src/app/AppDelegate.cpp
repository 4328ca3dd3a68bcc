#include "app/AppDelegate.h"

#include "app/GuideVC.h"
#include "app/MainWindowCloser.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/Log.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/InterfaceFont.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "speech/LiveSession.h"
#include "speech/PXAudioDeviceManager.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>

AppDelegate& AppDelegate::shared()
{
    static AppDelegate delegate;
    return delegate;
}

AppDelegate::AppDelegate()
{
    UserSession* session = &UserSession::shared();
    // The screen-translation key lives exactly while a user is signed in.
    connect(session, &UserSession::signedIn, this, &AppDelegate::registerScreenTranslateHotKey);
    connect(session, &UserSession::signedOut, this, [this] { m_captureHotkey1.reset(); });
    connect(session, &UserSession::signedOut, this, &AppDelegate::showSignIn);
}

AppDelegate::~AppDelegate()
{
    // After the application object is gone its widgets can no longer be
    // destroyed; the process is ending anyway.
    if (!QCoreApplication::instance())
        (void)m_closer.release();
}

void AppDelegate::showSignIn(SignOutReason reason)
{
    PXGlobalOptionManager::shared().closeTranslateWindowIfCreated();
    WindowHost* window = WindowHost::mainWindow();
    if (!window)
        return;
    window->setBackgroundColor(isForcedSignOut(reason) ? QColor(QStringLiteral("#F0F0F0")) : QColor(Qt::white));
    window->setContentController(ScreenTable::shared().makeLogin());
}

void AppDelegate::quit()
{
    if (m_quitHandler) {
        m_quitHandler();
        return;
    }
    LiveSession::shared().stop();
    // Ends the event loop outright: a quit that asks the windows to close
    // first is refused while one of them only hides on close (the main
    // window with a tray, the tool windows), and the program would run on.
    QCoreApplication::exit(0);
}

QString AppDelegate::todayText()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void AppDelegate::startApplication()
{
    InterfaceFont::install();
    m_closer.reset();
    delete m_window;
    m_window = new WindowHost();
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setHidesOnClose(true);
    m_window->setWindowTitle(AppInfo::displayName());
    m_window->setZoomAndMiniaturizeHidden(true);
    m_window->setStyleMask(2);
    m_window->resize(1000, 500);
    WindowHost::setMainWindow(m_window);
    m_closer = std::make_unique<MainWindowCloser>(
        m_window, [this] { reopen(); }, [this] { quit(); });
    m_closer->showTrayIcon();
    m_window->makeKeyAndOrderFront();

    // The stored token comes from the keyring in the background; calls made
    // meanwhile wait for it.
    UserSession::shared().restore();
    configureMainWindow();
    StartupProbe::mark("content");

    // The sound server's defaults are remembered once the window shows, on a
    // pool thread: its connection waits on the server, and neither the first
    // frame nor the window's input need to.
    FirstFrame::after(m_window, [] {
        PXAudioDeviceManager::prepareShared();
        StartupProbe::mark("audio devices requested");
    });

    m_captureHotkey = HotKeyRegistrar::instance().add(
        QStringLiteral("J"), HotKeyRegistrar::Command, [this] { emit snipHotKeyActivated(); });

    registerScreenTranslateHotKey();
    announceMissingHotKeys(QGuiApplication::platformName());
}

void AppDelegate::announceMissingHotKeys(const QString& platformName)
{
    // Global keys need X11; a Wayland session has no way to take them.
    if (m_missingKeysAnnounced || !platformName.startsWith(QLatin1String("wayland")))
        return;
    m_missingKeysAnnounced = true;
    Log::line(QStringLiteral("global keys need an X11 session; platform ") + platformName);
    emit hotKeysUnavailable();
}

void AppDelegate::configureMainWindow()
{
    m_window->setMovableByBackground(true);
    m_window->setStyleMask(15);
    m_window->center();
    const std::optional<QString> seen = Defaults::instance().string(PersistKeys::toDayTime);
    if (seen && *seen == todayText()) {
        showMainContent();
        return;
    }
    m_window->setBackgroundColor(Qt::white);
    m_window->setStyleMask(0);
    m_window->setContentController(new GuideVC());
    m_window->resize(1000, 500);
    m_window->center();
}

void AppDelegate::showMainContent()
{
    m_window->setStyleMask(15);
    ViewController* content;
    if (UserSession::shared().isSignedIn()) {
        content = ScreenTable::shared().makeHome();
        m_window->setBackgroundColor(QColor(240, 248, 246));
    } else {
        content = ScreenTable::shared().makeLogin();
        m_window->setBackgroundColor(Qt::white);
    }
    m_window->setContentController(content);
    m_window->center();
}

AppDelegate::KeyChoice AppDelegate::screenTranslateKey(
    const std::optional<QString>& modifierWord, const std::optional<QString>& keyWord)
{
    KeyChoice choice { HotKeyRegistrar::Command, keyWord.value_or(QStringLiteral("T")) };
    if (modifierWord == QStringLiteral("control") || modifierWord == QStringLiteral("contorl"))
        choice.modifier = HotKeyRegistrar::Control;
    else if (modifierWord == QStringLiteral("option"))
        choice.modifier = HotKeyRegistrar::Option;
    choice.key = choice.key.toUpper();
    return choice;
}

void AppDelegate::registerScreenTranslateHotKey()
{
    Defaults& defaults = Defaults::instance();
    const KeyChoice choice
        = screenTranslateKey(defaults.string(PersistKeys::screenKeyOne), defaults.string(PersistKeys::screenKeyTwo));
    if (!UserSession::shared().isSignedIn()) {
        // Nobody to translate for: no key is held.
        m_captureHotkey1.reset();
        return;
    }
    std::unique_ptr<HotKey> registration = HotKeyRegistrar::instance().add(
        choice.key, choice.modifier, [this] { emit screenTranslateHotKeyActivated(); });
    if (!registration) {
        // A stored key that names no key leaves the earlier combination working.
        Log::line(QStringLiteral("screen translation key not usable: ") + choice.key);
        return;
    }
    // The new combination is grabbed before the previous one is released.
    m_captureHotkey1 = std::move(registration);
}

void AppDelegate::reopen()
{
    if (m_window)
        m_window->deminiaturize();
}
