#pragma once

#include <QString>
#include <QWidget>

// A plain view that takes the mouse presses and releases on its own area
// and passes none of them on, so a click on it reaches only the click
// recognisers attached to it or to its children. Each press and release is
// written to the log under the view's class name.
class SwallowingView : public QWidget {
    Q_OBJECT
public:
    explicit SwallowingView(QWidget* parent = nullptr);

    // Connected to nothing; writes "111" to the log.
    void bgTap();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
