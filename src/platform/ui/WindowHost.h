#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QScreen;
class ViewController;

// A top-level window holding one content controller.
//
// Style masks: 0 borderless, 1 titled, 2 closable, 7 titled + closable +
// miniaturizable, 15 the same + resizable. Setting the mask of a visible
// window shows it again.
class WindowHost : public QWidget {
    Q_OBJECT
public:
    explicit WindowHost(QWidget* parent = nullptr);
    ~WindowHost() override;

    // The program's one main window: the window its owner marked as such
    // (the start-up marks the window it makes); none while no window is.
    static WindowHost* mainWindow();
    // Marks this window as the main window (the one window marked: any
    // other loses the mark) or takes the mark off again.
    void markAsMainWindow(bool isMain = true);
    bool isMainWindow() const { return m_isMainWindow; }

    // Replaces the content controller; the window takes its preferred size
    // as a fixed size (unless made resizable) and, when it is on screen and
    // the size changes, stays centred where it was. The host owns the
    // controller; the old one is deleted later.
    void setContentController(ViewController* controller);
    ViewController* contentController() const { return m_content.data(); }

    void setStyleMask(int mask);
    int styleMask() const { return m_styleMask; }

    // With the zoom and miniaturize controls hidden, mask 15 keeps only the
    // title and the close control.
    void setZoomAndMiniaturizeHidden(bool hidden) { m_hideZoomMin = hidden; }

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

    // Closing only hides the window when true (the default).
    void setHidesOnClose(bool hides) { m_hidesOnClose = hides; }

    void setMovableByBackground(bool movable) { m_movable = movable; }

    // Windows keep the size their content asks for; a resizable one lets the
    // user change it (and offers the maximise control when its mask has it).
    void setResizable(bool resizable);
    bool isResizable() const { return m_resizable; }

    // Brings the window back from hidden or minimised and raises it.
    void deminiaturize();
    // The same for a window opened from another one: when the opener's
    // window is kept above the others, this one is kept above too (a window
    // manager keeps such windows in a layer of their own, so a plain window
    // would come up beneath the opener); otherwise it is a plain window.
    void deminiaturizeAbove(QWidget* opener);
    void makeKeyAndOrderFront();
    // The window that was active when this one came on screen: the one the
    // user goes back to when this one closes (none when it has gone).
    QWidget* opener() const { return m_opener.data(); }
    void center();
    // Moves the window, frame included, inside the available area of the
    // screen it is on (its top-left corner first when it is larger). Runs by
    // itself when the window shows, when its size changes and when a
    // screen's area changes; a window the user moves is left where it goes.
    void keepInsideScreen();
    // Frame given with the origin at the screen's lower-left corner.
    void setFrameBottomLeft(int x, int y, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Fixed to the size, or free to resize from it when resizable.
    void applySizePolicy(const QSize& size);
    Qt::WindowFlags flagsForMask(int mask) const;
    // keepInsideScreen once the events of the current step are handled (a
    // caller that resizes and then moves the window is done by then).
    void keepInsideScreenLater();
    void watchScreen(QScreen* screen);

    QPointer<ViewController> m_content;
    QPointer<QWidget> m_opener;
    // True while setContentController runs; a swap asked for meanwhile (from
    // the new content's load or appearance) runs after it, never inside it.
    bool m_swapping = false;
    bool m_isMainWindow = false;
    int m_styleMask = 15;
    bool m_hideZoomMin = false;
    bool m_hidesOnClose = true;
    bool m_movable = false;
    bool m_resizable = false;
    QColor m_background = Qt::white;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_keepPending = false;
    // Until then, moves are the window manager framing the window just
    // shown (its frame is known only then), not the user's.
    qint64 m_settlingUntil = 0;
};
