/*
 * Builds the band from a background view that fills it and holds the logo, both labels and the
 * avatar. The constructor places everything once with anchors, centred on the background's height.
 */
#include "home/HomeHeaderView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeHeaderView::HomeHeaderView(QWidget* parent)
    : HomeLayerView(parent)
    , m_bgView(new HomeLayerView(this))
    , m_logoImg(new ImageView(QStringLiteral("logo"), m_bgView))
    , m_subTitleLab(Style::label(QStringLiteral("你的工作学习翻译助手"), 10, color999999(), m_bgView))
    , m_titleLab(Style::label(QStringLiteral("珂沃翻译官"), 17, Qt::black, m_bgView))
    , m_headerImg(new ImageView(QStringLiteral("userDufel"), m_bgView))
{
    m_bgView->setLayerColor(paleGreenColor());
    // The 40-point avatar shows as a circle with a smooth rim.
    m_headerImg->setCornerRadius(20);

    Anchors::make(m_bgView).edges(this);
    Anchors::make(m_logoImg).size(35, 35).centerY(m_bgView).left(m_bgView, 20);
    Anchors::make(m_headerImg).size(40, 40).centerY(m_bgView).right(m_bgView, -40);
    // The title sits 8 above the middle and the slogan 12 below it. Both start 10 right of the
    // logo, so they follow it if it moves.
    Anchors::make(m_titleLab).centerY(m_bgView, -8).left(m_logoImg, 10, Anchors::Right);
    Anchors::make(m_subTitleLab).centerY(m_bgView, 12).left(m_logoImg, 10, Anchors::Right);
}
