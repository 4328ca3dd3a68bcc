#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// Pointer and keyboard input delivered the way the window system delivers
// it, for widget tests on any platform.
namespace TestInput {

// A left press and release at a point of the view: to the deepest child
// there, ignored events travelling up to the parents.
inline void clickAt(QWidget* view, const QPoint& at)
{
    QWidget* top = view->window();
    const QPoint pos = view->mapTo(top, at);
    QWidget* target = top->childAt(pos);
    if (!target)
        target = top;
    const QPointF local = target->mapFrom(top, pos);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A left click in the middle of the view.
inline void click(QWidget* view)
{
    clickAt(view, view->rect().center());
}

// A left press and release sent to the view itself, whatever lies above it.
inline void sendClick(QWidget* view)
{
    const QPointF local = QRectF(view->rect()).center();
    const QPointF global = view->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

// Two quick left clicks in the middle of the view, as the window system
// delivers them: press, release, then the second press as a double-click
// event, release. Each event goes to the deepest child there and travels
// up while ignored.
inline void doubleClick(QWidget* view)
{
    QWidget* top = view->window();
    const QPoint pos = view->mapTo(top, view->rect().center());
    QWidget* target = top->childAt(pos);
    if (!target)
        target = top;
    const QPointF local = target->mapFrom(top, pos);
    const QPointF global = target->mapToGlobal(local);
    const QEvent::Type steps[] = { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
        QEvent::MouseButtonRelease };
    for (const QEvent::Type type : steps) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// A left-button drag over a window from one global point to another, as the
// window system delivers it to the window itself: the press, two moves (none
// when both points are one: a click) and the release.
inline void drag(QWidget* window, QPoint from, QPoint to)
{
    const auto send = [window](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(window->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    if (from != to) {
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A key pressed and released where the keyboard goes in the view's window:
// its focus widget, else the window itself.
inline void pressKey(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* top = view->window();
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Types the text key by key into an emptied field.
inline void type(QLineEdit* field, const QString& text)
{
    field->clear();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

}
