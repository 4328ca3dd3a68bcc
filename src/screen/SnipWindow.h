#pragma once

#include <QImage>
#include <QWidget>

class MouseEventProtocol;

// The borderless panel that covers one screen above every other window
// during a capture. It paints its background picture (the frozen screen),
// passes every mouse event to its delegate and swallows typed keys.
class SnipWindow : public QWidget {
    Q_OBJECT
public:
    explicit SnipWindow(const QRect& screenGeometry);

    MouseEventProtocol* mouseDelegate = nullptr;

    // Makes the native window and its backing store at the panel's size,
    // painted once, while the panel is hidden: the first capture then shows
    // a window whose memory is in place. Nothing while it shows.
    void prepare();

    // The picture, and the black wash painted over it (0 for none).
    void setBackgroundImage(const QImage& image, qreal dimming = 0);
    QImage backgroundImage() const { return m_background; }
    qreal dimming() const { return m_dimming; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QImage m_background;
    qreal m_dimming = 0;
};
