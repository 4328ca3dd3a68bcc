/*
 * Lays a widget over a host so that it covers the host, follows its size and keeps mouse presses
 * to itself. attachTo() reparents the view and installs it as an event filter on the host,
 * eventFilter() copies the host's resizes, and removeFromSuperview() undoes both while the object
 * lives on. m_watchedHost records which widget carries the filter, so it can be taken off again
 * whatever the parent is by then.
 */
#include "kit/OverlayView.h"

#include "kit/ClickRecognizer.h"
#include "kit/OverlayEscape.h"
#include "platform/core/Log.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>

OverlayView::OverlayView(QWidget* parent)
    : QWidget(parent)
{
    OverlayEscape::install();
}

OverlayView::~OverlayView()
{
    if (m_watchedHost)
        m_watchedHost->removeEventFilter(this);
}

void OverlayView::attachTo(QWidget* host)
{
    if (!host)
        return;
    if (m_watchedHost && m_watchedHost != host)
        m_watchedHost->removeEventFilter(this);
    if (parentWidget() != host)
        setParent(host);
    if (m_watchedHost != host) {
        host->installEventFilter(this);
        m_watchedHost = host;
    }
    // Also reached when the view is on this host already: it is then sized, shown and raised
    // again.
    setGeometry(host->rect());
    show();
    raise();
}

void OverlayView::removeFromSuperview()
{
    if (m_watchedHost) {
        m_watchedHost->removeEventFilter(this);
        m_watchedHost = nullptr;
    }
    if (!parentWidget())
        return;
    hide();
    // With no parent left, no host deletes the view; whoever holds it must delete it or attach it
    // again.
    setParent(nullptr);
}

bool OverlayView::clickControlAt(QWidget* window, QPoint globalPos)
{
    if (!window)
        return false;
    QWidget* at = window->childAt(window->mapFromGlobal(globalPos));
    // This walk checks every ancestor first, so an overlay further out stops the click before the
    // second walk runs anything.
    for (QWidget* w = at; w; w = w->parentWidget()) {
        if (qobject_cast<OverlayView*>(w))
            return false;
    }
    for (QWidget* w = at; w && w != window; w = w->parentWidget()) {
        if (!w->isEnabled())
            return false;
        // On one view, recognisers come before a button's own click.
        if (ClickRecognizer::countOn(w) > 0)
            return ClickRecognizer::performClick(w);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->click();
            return true;
        }
    }
    return false;
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedHost && event->type() == QEvent::Resize && parentWidget() == m_watchedHost)
        setGeometry(m_watchedHost->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("%1 mouseDown").arg(QString::fromLatin1(metaObject()->className())));
    event->accept();
}

void OverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("%1 mouseUp").arg(QString::fromLatin1(metaObject()->className())));
    event->accept();
}

void OverlayView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
