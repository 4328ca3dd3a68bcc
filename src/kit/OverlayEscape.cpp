/*
 * An application-wide event filter turns a plain Esc press into an action on the topmost shown
 * overlay of the window it was typed in. The filter takes the window of the widget that got the
 * key, topmost() picks the overlay by comparing candidates with stacksAbove(), and the overlay's
 * escapeRole() decides whether it closes. The press is consumed once such an overlay is found,
 * even when it stays open.
 */
#include "kit/OverlayEscape.h"

#include "kit/OverlayView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

OverlayEscape::OverlayEscape(QObject* parent)
    : QObject(parent)
{
}

void OverlayEscape::install()
{
    // The pointer turns null when the filter is deleted with qApp, its parent, so a later
    // application object would get a filter of its own.
    static QPointer<OverlayEscape> filter;
    if (filter || !qApp)
        return;
    filter = new OverlayEscape(qApp);
    qApp->installEventFilter(filter);
}

bool OverlayEscape::stacksAbove(const QWidget* a, const QWidget* b)
{
    if (!a || !b || a == b)
        return false;
    QList<const QWidget*> chainA;
    for (const QWidget* w = a; w; w = w->parentWidget())
        chainA.prepend(w);
    QList<const QWidget*> chainB;
    for (const QWidget* w = b; w; w = w->parentWidget())
        chainB.prepend(w);
    // Both chains run from the outermost ancestor down, so i stops at the first level where they
    // part: for window/p/a and window/p/b it ends at 2, with the common parent at i - 1.
    qsizetype i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA.at(i) == chainB.at(i))
        ++i;
    if (i == 0)
        return false; // different windows
    if (i == chainB.size())
        return true; // b holds a
    if (i == chainA.size())
        return false; // a holds b
    // Siblings under the common parent: the later child is drawn above.
    const QObjectList& children = chainA.at(i - 1)->children();
    return children.indexOf(chainA.at(i)) > children.indexOf(chainB.at(i));
}

OverlayView* OverlayEscape::topmost(QWidget* window)
{
    if (!window)
        return nullptr;
    OverlayView* top = nullptr;
    for (OverlayView* overlay : window->findChildren<OverlayView*>()) {
        if (!overlay->isAttached() || !overlay->isVisible())
            continue;
        if (overlay->escapeRole() == OverlayView::EscapeRole::passesThrough)
            continue;
        if (!top || stacksAbove(overlay, top))
            top = overlay;
    }
    return top;
}

bool OverlayEscape::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out, so it does not matter; Esc with Shift, Ctrl or another
    // modifier is passed on.
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // An open pop-up list closes on Esc by itself.
    if (!widget || QApplication::activePopupWidget())
        return false;
    OverlayView* top = topmost(widget->window());
    if (!top)
        return false;
    if (top->escapeRole() == OverlayView::EscapeRole::closes)
        top->closeByEscape();
    return true;
}
