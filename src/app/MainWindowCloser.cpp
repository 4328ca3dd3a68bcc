/*
 * Watches the main window's close events and owns the tray icon and its menu. The menu is built
 * once in the constructor, while the icon is made on the first call that finds a tray and is
 * reused afterwards. A session without windows borrows the same icon: its stop function is kept
 * until cleared and run from the menu's first entry.
 */
#include "app/MainWindowCloser.h"

#include "platform/core/AppInfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

MainWindowCloser::MainWindowCloser(
    QWidget* window, std::function<void()> open, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_open(std::move(open))
    , m_quit(std::move(quit))
    , m_menu(new QMenu())
{
    // Added first so that it heads the menu; it stays hidden and without a text until
    // showUnseenSession fills it.
    m_stopAction = m_menu->addAction(QString());
    m_stopAction->setVisible(false);
    m_openAction = m_menu->addAction(QStringLiteral("打开主窗口"));
    m_quitAction = m_menu->addAction(QStringLiteral("退出"));
    connect(m_stopAction, &QAction::triggered, this, [this] {
        // The stop may clear the notice (and this function) on its way.
        const std::function<void()> stop = m_stopSession;
        if (stop)
            stop();
    });
    connect(m_openAction, &QAction::triggered, this, [this] {
        if (m_open)
            m_open();
    });
    connect(m_quitAction, &QAction::triggered, this, [this] {
        if (m_quit)
            m_quit();
    });
    if (window)
        window->installEventFilter(this);
}

MainWindowCloser::~MainWindowCloser()
{
    // The icon refers to the menu, so it goes first. The menu has no parent and setContextMenu
    // takes no ownership, which leaves its deletion to this destructor.
    delete m_icon;
    delete m_menu;
}

bool MainWindowCloser::showTrayIcon()
{
    // Asked on every call, since a tray can appear or vanish while the program runs.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(
            QIcon::fromTheme(QStringLiteral("corvel"), QIcon(QStringLiteral(":/desktop/corvel.svg"))), this);
        m_icon->setToolTip(AppInfo::displayName());
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && m_open)
                m_open();
        });
    }
    m_icon->show();
    return true;
}

QString MainWindowCloser::unseenSessionToolTip(const QString& name)
{
    return AppInfo::displayName() + QStringLiteral("\n") + name + QStringLiteral("进行中（窗口已关闭）");
}

void MainWindowCloser::showUnseenSession(const QString& name, std::function<void()> stop)
{
    // The menu entry is made ready before the tray is checked, so it is there as well if an icon
    // first appears later.
    m_stopSession = std::move(stop);
    m_stopAction->setText(QStringLiteral("结束") + name);
    m_stopAction->setVisible(true);
    if (showTrayIcon())
        m_icon->setToolTip(unseenSessionToolTip(name));
}

void MainWindowCloser::clearUnseenSession()
{
    m_stopSession = nullptr;
    m_stopAction->setVisible(false);
    if (m_icon)
        m_icon->setToolTip(AppInfo::displayName());
}

bool MainWindowCloser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        // With a tray icon the window only hides (its own close handling);
        // without one the program quits once the close has run.
        if (!showTrayIcon()) {
            // The zero timer runs quit from the event loop, after the window has handled this
            // close event. With this object as context, the call is dropped if the closer is
            // destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (m_quit)
                    m_quit();
            });
        }
    }
    // The close event is only observed; the base filter returns false, so it still reaches the
    // window.
    return QObject::eventFilter(watched, event);
}
