#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// What closing the main window does. Where the desktop has a system tray,
// the program keeps running for its global hot keys: the window hides and a
// tray icon brings it back ("打开主窗口", or a click on the icon) or quits
// ("退出"). Where the desktop has none, nothing would bring the window back,
// so closing it quits.
class MainWindowCloser : public QObject {
    Q_OBJECT
public:
    // open: brings the main window back; quit: the program's quit (stops a
    // running session and restores the audio devices on the way out).
    MainWindowCloser(
        QWidget* window, std::function<void()> open, std::function<void()> quit, QObject* parent = nullptr);
    ~MainWindowCloser() override;

    // The tray icon, shown while the desktop has a tray; null before.
    QSystemTrayIcon* trayIcon() const { return m_icon; }
    QAction* openAction() const { return m_openAction; }
    QAction* quitAction() const { return m_quitAction; }

    // Shows the tray icon when the desktop has a tray; true when it is shown.
    bool showTrayIcon();

    // A live session runs with none of its windows on screen: the tray
    // icon's tooltip names it and its menu offers to stop it (stop). Cleared
    // when the window shows again or the session ends.
    void showUnseenSession(const QString& name, std::function<void()> stop);
    void clearUnseenSession();
    QAction* stopSessionAction() const { return m_stopAction; }
    static QString unseenSessionToolTip(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_open;
    std::function<void()> m_quit;
    QMenu* m_menu = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_stopAction = nullptr;
    std::function<void()> m_stopSession;
    QSystemTrayIcon* m_icon = nullptr;
};
