/*
 * Starts the main window and keeps it in step with the user session. startApplication builds the
 * window, restores the stored token, installs the guide, home or sign-in content, shows the
 * window, and then takes the hot keys and reports on the desktop session. From then on the class
 * reacts: a sign-in takes the screen-translation key, and a sign-out frees it and brings up the
 * sign-in screen. Key presses and key commands from a second start end in the same two signals, so
 * listeners need not know where a request came from.
 */
#include "app/AppDelegate.h"

#include "app/GuideVC.h"
#include "app/MainWindowCloser.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/Log.h"
#include "platform/core/PortalRequest.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/ui/InterfaceFont.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>

AppDelegate::AppDelegate(ScreenTable& screens, PXGlobalOptionManager& options, HotKeyRegistrar& hotKeys,
    PortalShortcuts& portal, LiveSession& liveSession, Defaults& defaults, UserSession& users)
    : m_screens(screens)
    , m_options(options)
    , m_hotKeys(hotKeys)
    , m_portal(portal)
    , m_session(liveSession)
    , m_defaults(defaults)
    , m_users(users)
{
    UserSession* session = &m_users;
    // The screen-translation key lives exactly while a user is signed in.
    connect(session, &UserSession::signedIn, this, &AppDelegate::registerScreenTranslateHotKey);
    // Qt calls slots in the order they were connected, so the key is already free when showSignIn
    // builds the sign-in screen.
    connect(session, &UserSession::signedOut, this, [this] { m_captureHotkey1.reset(); });
    connect(session, &UserSession::signedOut, this, &AppDelegate::showSignIn);
}

AppDelegate::~AppDelegate()
{
    // After the application object is gone its widgets can no longer be
    // destroyed; the process is ending anyway.
    if (!QCoreApplication::instance()) {
        (void)m_closer.release();
        return;
    }
    // The closer was built on m_window, so it has to go before the window does.
    m_closer.reset();
    delete m_window;
}

void AppDelegate::showSignIn(SignOutReason reason)
{
    // Done before the window check, so the subtitle window closes even when there is no main
    // window to put the sign-in screen into.
    m_options.closeTranslateWindowIfCreated();
    WindowHost* window = WindowHost::mainWindow();
    if (!window)
        return;
    window->setBackgroundColor(isForcedSignOut(reason) ? QColor(QStringLiteral("#F0F0F0")) : QColor(Qt::white));
    window->setContentController(m_screens.makeLogin());
}

void AppDelegate::quit()
{
    // A handler replaces the built-in ending completely: neither the stop nor the exit below runs,
    // so both become the handler's task.
    if (m_quitHandler) {
        m_quitHandler();
        return;
    }
    m_session.stop();
    // Ends the event loop outright: a quit that asks the windows to close
    // first is refused while one of them only hides on close (the main
    // window with a tray, the tool windows), and the program would run on.
    QCoreApplication::exit(0);
}

QString AppDelegate::todayText()
{
    // GuideVC stores this text and configureMainWindow compares it as a plain string, so both rely
    // on this one format. The date is the local one, which makes the guide due again at the first
    // start after local midnight.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void AppDelegate::startApplication()
{
    InterfaceFont::install();
    // A repeated start drops the earlier window first, again closer before window; on the first
    // start both are null and nothing happens.
    m_closer.reset();
    delete m_window;
    m_window = new WindowHost();
    // m_window is a raw pointer used for the whole run, so a close must not free the window; it is
    // only hidden, and reopen() can bring it back.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setHidesOnClose(true);
    m_window->setWindowTitle(AppInfo::displayName());
    m_window->setZoomAndMiniaturizeHidden(true);
    m_window->setStyleMask(2);
    m_window->resize(1000, 500);
    m_window->markAsMainWindow();
    m_closer = std::make_unique<MainWindowCloser>(
        m_window, [this] { reopen(); }, [this] { quit(); });
    m_closer->showTrayIcon();

    // The stored token comes from the keyring in the background; calls made
    // meanwhile wait for it.
    m_users.restore();
    // Comes after restore(), because the choice between the home and sign-in screens asks the
    // session whether a user is signed in.
    configureMainWindow();
    // Shown once its content has fixed its size: a tiling window manager
    // decides at the window's first map, from its size hints, whether it
    // floats at that size or takes a tile of the screen.
    m_window->makeKeyAndOrderFront();
    StartupProbe::mark("content");

    // The snip key is held whether or not a user is signed in. The returned HotKey object stands
    // for the registration, so it has to stay in a member.
    m_captureHotkey = m_hotKeys.add(
        QStringLiteral("J"), HotKeyRegistrar::Command, [this] { emit snipHotKeyActivated(); },
        HotKeyRegistrar::Purpose { snipKeyId(), QStringLiteral("截图翻译：框选屏幕区域并翻译") });

    // Called here as well as on the signedIn signal, to cover a user who is already signed in from
    // an earlier run; with nobody signed in it holds no key.
    registerScreenTranslateHotKey();
    announceDesktopSession();
}

const QString& AppDelegate::snipKeyId()
{
    static const QString id = QStringLiteral("snip");
    return id;
}

const QString& AppDelegate::translateRegionKeyId()
{
    static const QString id = QStringLiteral("translate-region");
    return id;
}

QString AppDelegate::waylandNotice(bool screenshots, bool shortcuts)
{
    // Tested first because without screenshots the shortcut answer no longer matters:
    // waylandNotice(false, true) still says that screen translation cannot be used.
    if (!screenshots)
        return QStringLiteral("当前为 Wayland 会话，但桌面未提供截屏服务（xdg-desktop-portal），屏幕翻译无法使用。"
                              "请安装桌面对应的 xdg-desktop-portal 组件后重新启动本程序。");
    if (shortcuts)
        return QStringLiteral("当前为 Wayland 会话：屏幕截图和全局快捷键由桌面提供。首次使用时桌面可能会请求授权，"
                              "快捷键可在桌面的设置中更改。");
    // Both commands go into a single arg() call, so a percent sequence inside the first one is not
    // mistaken for the place of the second.
    return QStringLiteral("当前为 Wayland 会话：屏幕截图由桌面提供，但桌面不提供全局快捷键。"
                          "请在桌面的键盘设置中为以下命令绑定快捷键：\n截图翻译：%1\n翻译记住的区域：%2")
        .arg(DesktopSession::snipCommand(), DesktopSession::translateRegionCommand());
}

QString AppDelegate::qtOnWaylandNotice()
{
    return QStringLiteral(
        "屏幕翻译需要通过 XWayland 运行：请不要把 QT_QPA_PLATFORM 设为 wayland，重新启动本程序后即可使用");
}

void AppDelegate::announceDesktopSession()
{
    if (m_sessionAnnounced || !DesktopSession::isWayland())
        return;
    // Set before the portals are asked, since their answers come later; a second call during the
    // wait then sends no second notice.
    m_sessionAnnounced = true;
    if (DesktopSession::qtOnWayland()) {
        Log::line(QStringLiteral("Wayland session on Qt's Wayland plugin: no screen translation"));
        emit desktopSessionNotice(qtOnWaylandNotice());
        return;
    }
    if (!DesktopSession::usesPortals())
        return;
    // Both answers are needed before the notice can say what works.
    PortalRequest::offers(QStringLiteral("org.freedesktop.portal.Screenshot"), this, [this](bool screenshots) {
        auto tell = [this, screenshots](PortalShortcuts::State state) {
            const bool shortcuts = state == PortalShortcuts::State::available;
            Log::line(QStringLiteral("Wayland session: screenshot portal %1, shortcut portal %2")
                          .arg(screenshots ? "yes" : "no", shortcuts ? "yes" : "no"));
            emit desktopSessionNotice(waylandNotice(screenshots, shortcuts));
        };
        PortalShortcuts& portal = m_portal;
        // A state that is already known is used at once; only an unknown one needs the signal and
        // a probe.
        if (portal.state() != PortalShortcuts::State::unknown) {
            tell(portal.state());
            return;
        }
        // This object is the connection's context: deleting it after the first answer ends the
        // connection, so later state changes send no further notice. If no answer comes, its
        // parent frees it. The connection is made before probe(), so that an immediate answer is
        // not missed.
        auto* once = new QObject(this);
        connect(&portal, &PortalShortcuts::stateKnown, once, [once, tell](PortalShortcuts::State state) {
            once->deleteLater();
            tell(state);
        });
        portal.probe();
    });
}

void AppDelegate::runInstanceMessage(const QString& message)
{
    const KeyCommand command = KeyCommands::fromMessage(message.toUtf8());
    // Any text that is not a key command counts as a request to bring the window forward, so an
    // unknown word does no more than that.
    if (command == KeyCommand::none)
        reopen();
    else
        runKeyCommand(command);
}

void AppDelegate::runKeyCommand(KeyCommand command)
{
    switch (command) {
    case KeyCommand::snip:
        emit snipHotKeyActivated();
        break;
    case KeyCommand::translateRegion:
        // The key itself is held only while a user is signed in, but a command can arrive at any
        // time, so the condition is checked again here.
        if (m_users.isSignedIn())
            emit screenTranslateHotKeyActivated();
        break;
    case KeyCommand::none:
        break;
    }
}

void AppDelegate::configureMainWindow()
{
    m_window->setMovableByBackground(true);
    m_window->setStyleMask(15);
    m_window->center();
    // The guide appears when no day is stored or the stored day is not today. Loading the guide
    // stores today, so another start on the same day goes straight to the main content.
    const std::optional<QString> seen = m_defaults.string(PersistKeys::toDayTime);
    if (seen && *seen == todayText()) {
        showMainContent();
        return;
    }
    m_window->setBackgroundColor(Qt::white);
    // Replaces the 15 set above while the guide is up; showMainContent puts 15 back once the guide
    // is answered.
    m_window->setStyleMask(0);
    m_window->setContentController(new GuideVC(m_defaults, [this] { showMainContent(); }));
    m_window->resize(1000, 500);
    m_window->center();
}

void AppDelegate::showMainContent()
{
    m_window->setStyleMask(15);
    ViewController* content;
    // Asked when the content is made, not at start-up, because the session can change while the
    // guide is open.
    if (m_users.isSignedIn()) {
        content = m_screens.makeHome();
        m_window->setBackgroundColor(QColor(240, 248, 246));
    } else {
        content = m_screens.makeLogin();
        m_window->setBackgroundColor(Qt::white);
    }
    m_window->setContentController(content);
    m_window->center();
}

AppDelegate::KeyChoice AppDelegate::screenTranslateKey(
    const std::optional<QString>& modifierWord, const std::optional<QString>& keyWord)
{
    // Nothing stored gives Command+T, and "option" with "k" gives Option+K. An unknown modifier
    // word also falls back to Command, and both spellings of control are accepted. Only a missing
    // key becomes T; an empty stored one stays empty.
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
    // The stored words are read on each call, so calling this again while signed in is what puts a
    // changed combination into effect.
    const KeyChoice choice = screenTranslateKey(
        m_defaults.string(PersistKeys::screenKeyOne), m_defaults.string(PersistKeys::screenKeyTwo));
    if (!m_users.isSignedIn()) {
        // Nobody to translate for: no key is held.
        m_captureHotkey1.reset();
        return;
    }
    std::unique_ptr<HotKey> registration = m_hotKeys.add(
        choice.key, choice.modifier, [this] { emit screenTranslateHotKeyActivated(); },
        HotKeyRegistrar::Purpose { translateRegionKeyId(), QStringLiteral("屏幕翻译：翻译记住的屏幕区域") });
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
    // There is no window before startApplication, so a request that comes earlier does nothing.
    if (m_window)
        m_window->deminiaturize();
}
