#pragma once

#include <QPointer>
#include <QWidget>

// Base of the cards laid over a host view: attached as the host's topmost
// child, it covers the host and follows its size, and it swallows every
// mouse click that lands on it so nothing beneath receives it. Esc in its
// window closes the topmost overlay shown there (OverlayEscape).
class OverlayView : public QWidget {
    Q_OBJECT
public:
    // What Esc does while the overlay is the topmost one of its window.
    enum class EscapeRole {
        closes, // it closes as its own close control closes it
        stays, // nothing closes: the overlay cannot be dismissed that way
        passesThrough, // it is ignored: Esc reaches the overlay beneath
    };

    explicit OverlayView(QWidget* parent = nullptr);
    ~OverlayView() override;

    // Adds the view to the host as its topmost child with its four edges
    // equal to the host's (moving it from an earlier host).
    void attachTo(QWidget* host);
    // Takes the view out of its host; it is kept for a later attach.
    void removeFromSuperview();
    bool isAttached() const { return parentWidget() != nullptr; }
    QWidget* host() const { return parentWidget(); }

    // Runs the click of the control of the window at the point (global
    // coordinates), as a click there would once nothing lay over it: the
    // nearest view with click recognisers or button at the point. A control
    // on an overlay that is shown is left alone. False when nothing ran.
    static bool clickControlAt(QWidget* window, QPoint globalPos);

    virtual EscapeRole escapeRole() const { return EscapeRole::closes; }
    // Closes the overlay for Esc; overlays whose close control does more
    // than take them off their host do that here too.
    virtual void closeByEscape() { removeFromSuperview(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_watchedHost;
};
