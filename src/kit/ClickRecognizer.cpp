#include "kit/ClickRecognizer.h"

#include <QMouseEvent>

ClickRecognizer::ClickRecognizer(QWidget* view, Action action)
    : QObject(view)
    , m_view(view)
    , m_action(std::move(action))
{
    if (view) {
        view->installEventFilter(this);
        if (!view->testAttribute(Qt::WA_SetCursor))
            view->setCursor(Qt::PointingHandCursor);
    }
}

ClickRecognizer* ClickRecognizer::attach(QWidget* view, Action action)
{
    return new ClickRecognizer(view, std::move(action));
}

bool ClickRecognizer::performClick(QWidget* view)
{
    if (!view)
        return false;
    QList<QPointer<ClickRecognizer>> recognizers;
    for (ClickRecognizer* r : view->findChildren<ClickRecognizer*>(Qt::FindDirectChildrenOnly))
        if (r->isEnabled())
            recognizers.append(r);
    for (const QPointer<ClickRecognizer>& r : recognizers)
        if (r)
            r->fire();
    return !recognizers.isEmpty();
}

int ClickRecognizer::countOn(const QWidget* view)
{
    return view ? int(view->findChildren<ClickRecognizer*>(Qt::FindDirectChildrenOnly).size()) : 0;
}

bool ClickRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view || !m_enabled)
        return false;
    switch (event->type()) {
    // The second press of a quick double click arrives as a double-click
    // event: it starts a click of its own.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressed = m_view->rect().contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool inside = m_view->rect().contains(mouse->position().toPoint());
        const bool pressed = m_pressed;
        m_pressed = false;
        if (pressed && inside) {
            // The recognised release is consumed, so the action may even
            // delete the view (and this recogniser with it).
            fire();
            return true;
        }
        break;
    }
    case QEvent::Hide:
        m_pressed = false;
        break;
    default:
        break;
    }
    return false;
}

void ClickRecognizer::fire()
{
    if (m_action) {
        // The action may delete the view and with it this recogniser.
        Action action = m_action;
        action(*this);
    }
}
