/*
 * Shows a short success notice on a host and takes it off again when a single-shot timer runs out.
 * One tip and one timer serve every call.
 */
#include "invite/BindSuccessTip.h"

#include "kit/CustomTipView.h"

#include <QTimer>

BindSuccessTip::BindSuccessTip(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The host may have been destroyed, and the tip with it, before the timer fires; the
        // QPointer is then null.
        if (m_errorView)
            m_errorView->removeFromSuperview();
    });
}

BindSuccessTip::~BindSuccessTip()
{
    // A tip on a host belongs to the host; one taken off is ours.
    if (m_errorView && !m_errorView->parentWidget())
        delete m_errorView.data();
}

CustomTipView* BindSuccessTip::errorView()
{
    if (!m_errorView)
        m_errorView = new CustomTipView();
    return m_errorView;
}

void BindSuccessTip::show(QWidget* host)
{
    if (!host)
        return;
    CustomTipView* tip = errorView();
    tip->tipLab()->setText(QStringLiteral("绑定成功"));
    tip->attachTo(host);
    // Starting a running QTimer restarts it, so an earlier call cannot cut this notice short.
    m_timer->start(kShowMs);
}

bool BindSuccessTip::isShown() const
{
    return m_errorView && m_errorView->parentWidget() && m_errorView->isVisible();
}
