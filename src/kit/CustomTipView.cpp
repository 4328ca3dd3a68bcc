#include "kit/CustomTipView.h"

#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/Anchors.h"

CustomTipView::CustomTipView(QWidget* parent)
    : OverlayView(parent)
{
    Anchors::make(sharedView()).edges(this);
    QWidget* box = bgView();
    Anchors::make(box).center(this).size(130, 40);
    Anchors::make(tipLab()).centerY(box).left(box).right(box);
}

QLabel* CustomTipView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = ViewExt::makeLabel(QStringLiteral("提示"), systemFont15(), Qt::white, Qt::AlignHCenter, bgView());
    return m_tipLab;
}

QWidget* CustomTipView::sharedView()
{
    if (!m_sharedView) {
        m_sharedView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, 51));
        ViewExt::setCornerRadiusEx(m_sharedView, 10);
    }
    return m_sharedView;
}

QWidget* CustomTipView::bgView()
{
    if (!m_bgView) {
        sharedView();
        m_bgView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_bgView, Qt::black);
        ViewExt::setCornerRadiusEx(m_bgView, 10);
    }
    return m_bgView;
}
