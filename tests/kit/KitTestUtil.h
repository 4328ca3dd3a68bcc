#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Delivers a left click the way the window system does: to the deepest
// widget under the point (press and release to the same widget), letting
// ignored events travel up to the parents.
namespace KitTest {

inline QWidget* widgetAt(QWidget* top, const QPoint& pos)
{
    QWidget* child = top->childAt(pos);
    return child ? child : top;
}

inline void press(QWidget* target, const QPoint& local, QEvent::Type type)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Clicks at a point given in the top widget's coordinates; returns the
// widget that received the click first.
inline QWidget* click(QWidget* top, const QPoint& pos)
{
    QWidget* target = widgetAt(top, pos);
    const QPoint local = target->mapFrom(top, pos);
    press(target, local, QEvent::MouseButtonPress);
    press(target, local, QEvent::MouseButtonRelease);
    return target;
}

// Clicks the centre of a widget, seen from its top-level window.
inline QWidget* clickCenter(QWidget* view)
{
    QWidget* top = view->window();
    return click(top, view->mapTo(top, view->rect().center()));
}

// Receives presses that reach it.
class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->accept();
    }
};

}
