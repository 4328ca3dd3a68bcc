#include "kit/standalone/TipTool.h"

#include "kit/CustomTipView.h"
#include "platform/core/ServiceSlot.h"

TipTool& TipTool::shared()
{
    return ServiceSlot<TipTool>::get([] { return new TipTool(); });
}

TipTool::TipTool()
{
    m_removal.setSingleShot(true);
    connect(&m_removal, &QTimer::timeout, this, [this] {
        if (m_tipView)
            m_tipView->removeFromSuperview();
    });
}

CustomTipView* TipTool::tipView()
{
    if (!m_tipView)
        m_tipView = new CustomTipView();
    return m_tipView;
}

void TipTool::showTip(QWidget* view, const QString& text)
{
    if (!view)
        return;
    CustomTipView* tip = tipView();
    tip->attachTo(view);
    tip->tipLab()->setText(text);
    // A fresh tip cancels the earlier removal and gets its own full time.
    m_removal.start(kShowMs);
}
