#pragma once

#include "screen/CaptureState.h"
#include "screen/SnipGeometry.h"
#include "screen/SnipServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>

class HotKey;
class SnipWindow;
class SnipWindowController;

// What the region snip and the remembered-region translation share: the
// panels of every screen, one controller each, the one capture state, the
// window list read at the start, and Esc, which is taken only while the
// panels are open.
class SnipSession : public QObject {
    Q_OBJECT
public:
    enum class Mode { snip, remembered };

    SnipSession(Mode mode, const SnipServices& services);
    ~SnipSession() override;

    Mode mode() const { return m_mode; }
    const SnipServices& services() const { return m_services; }
    bool isWorking = false;
    QList<SnipWindowInfo> windowInfoes;
    QList<SnipWindowController*> controllers;
    CaptureState captureState = CaptureState::idle;

    // Counts the openings, so a late step of an ended capture can tell it
    // belongs to an earlier one.
    int generation() const { return m_generation; }
    bool escGrabbed() const { return m_escHotKey != nullptr; }
    // The window of ours that was active when the panels opened (the
    // launcher that started the snip), if it still shows; else none.
    QWidget* returnWindow() const;

    // Closes every panel; nothing when none is open.
    void closePanels();
    // Runs updateHighlight on every screen (a pointer move on any panel).
    void updateAllHighlights();
    // Shows or hides each panel's selection hint for the capture's state.
    void updateAllHints();

    // The panel of the screen at `index`, made the first time and kept
    // hidden between captures, so that a capture shows a window whose
    // resources are already in place.
    SnipWindow* panel(int index, const QRect& screenGeometry);
    // Makes the panel of every screen ahead of the first capture (see
    // SnipWindow::prepare), and the memory its screen's picture takes (see
    // ScreenPicture::warmUp); nothing while a capture runs or where captures
    // cannot run.
    void preparePanels();

    // The message shown when screen capture is not possible here (Qt runs on
    // its own Wayland plugin, where the panels cannot cover the screen).
    static QString waylandMessage()
    {
        return QStringLiteral("屏幕翻译需要通过 XWayland 运行，请不要把 QT_QPA_PLATFORM 设为 wayland");
    }
    // True while the desktop is taking the picture a capture opens on.
    bool waitingForPicture() const { return m_waitingForPicture; }

signals:
    void opened();
    void closed();
    // A short message for the user (screen capture not possible here); the
    // program shows it in the HUD.
    void notice(const QString& text);

protected:
    // Opens the panels on every screen. False when nothing was opened (no
    // signed-in user, not on X11, or no picture of a screen). In a Wayland
    // session the desktop takes the picture first: the panels open when it
    // arrives (false now), or its message goes out as a notice.
    bool openPanels();

private:
    Mode m_mode;
    SnipServices m_services;
    int m_generation = 0;
    QList<QPointer<SnipWindow>> m_panels;
    std::unique_ptr<HotKey> m_escHotKey;
    QPointer<QWidget> m_returnWindow;
    bool m_waitingForPicture = false;
};
