#include "kit/CustomTipView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

CustomTipView::CustomTipView(QWidget* parent)
    : TipCardView(Qt::black, parent)
{
    placeBox(130, 40);
    QWidget* box = bgView();
    Anchors::make(tipLab()).centerY(box).left(box).right(box);
}

QLabel* CustomTipView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("提示"), systemFont15(), Qt::white, bgView(), Qt::AlignCenter);
    return m_tipLab;
}
