#pragma once

#include <QPointer>
#include <QWidget>

// Base of the cards laid over a host view: attached as the host's topmost
// child, it covers the host and follows its size, and it swallows every
// mouse click that lands on it so nothing beneath receives it.
class OverlayView : public QWidget {
    Q_OBJECT
public:
    explicit OverlayView(QWidget* parent = nullptr);
    ~OverlayView() override;

    // Adds the view to the host as its topmost child with its four edges
    // equal to the host's (moving it from an earlier host).
    void attachTo(QWidget* host);
    // Takes the view out of its host; it is kept for a later attach.
    void removeFromSuperview();
    bool isAttached() const { return parentWidget() != nullptr; }
    QWidget* host() const { return parentWidget(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_watchedHost;
};
