#pragma once

#include "screen/CaptureState.h"
#include "screen/SnipGeometry.h"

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

    explicit SnipSession(Mode mode);
    ~SnipSession() override;

    Mode mode() const { return m_mode; }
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

    // The panel of the screen at `index`, made the first time and kept
    // hidden between captures, so that a capture shows a window whose
    // resources are already in place.
    SnipWindow* panel(int index, const QRect& screenGeometry);

    // The message shown when screen capture is not possible here.
    static QString waylandMessage() { return QStringLiteral("屏幕翻译需要在 X11 会话中使用"); }

signals:
    void opened();
    void closed();
    // A short message for the user (screen capture not possible here); the
    // program shows it in the HUD.
    void notice(const QString& text);

protected:
    // Opens the panels on every screen. False when nothing was opened (no
    // signed-in user, not on X11, or no picture of a screen).
    bool openPanels();

private:
    Mode m_mode;
    int m_generation = 0;
    QList<QPointer<SnipWindow>> m_panels;
    std::unique_ptr<HotKey> m_escHotKey;
    QPointer<QWidget> m_returnWindow;
};
