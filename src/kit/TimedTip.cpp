/*
 * Shows one reused card over a host and takes it off when a single-shot timer ends; view() makes
 * the card on first use, or again after it was destroyed.
 */
#include "kit/TimedTip.h"

#include "kit/CustomTipView.h"

TimedTip::TimedTip(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TimedTip::hide);
}

TimedTip::~TimedTip()
{
    // The card is made without a parent; the QPointer is null if a host destroyed it already.
    delete m_view.data();
}

CustomTipView* TimedTip::view()
{
    if (!m_view)
        m_view = new CustomTipView();
    return m_view;
}

void TimedTip::show(QWidget* host, const QString& text, int ms)
{
    view()->tipLab()->setText(text);
    show(host, ms);
}

void TimedTip::show(QWidget* host, int ms)
{
    view()->attachTo(host);
    m_timer.start(ms);
}

void TimedTip::hide()
{
    m_timer.stop();
    if (m_view)
        m_view->removeFromSuperview();
}

bool TimedTip::isShown() const
{
    return m_view && m_view->isAttached();
}
