/*
 * Builds one activity card from three pictures and three labels and lets its owner swap their
 * content. The constructor fixes the layout and the first look; configure() then changes pictures,
 * texts and colours without touching the anchors.
 */
#include "invite/ActiveItemView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

ActiveItemView::ActiveItemView(QWidget* parent)
    : PaintedLayerView(parent)
    , m_bgImg(new ImageView(QStringLiteral("active_xbk_bg"), this))
    , m_iconImg(new ImageView(QStringLiteral("active_xkb_icon"), m_bgImg))
    , m_btnImg(new ImageView(QStringLiteral("active_xbk_btn"), m_bgImg))
    , m_titleLab(Style::label(QStringLiteral("邀好友绑定学霸卡"), systemFont(24), QColor(100, 29, 7), m_bgImg))
    , m_desLab(Style::label(QString(), systemFont16(), QColor(171, 118, 77), m_bgImg))
    , m_btnLab(Style::label(QStringLiteral("去看看"), systemFont16(), Qt::white, m_btnImg, Qt::AlignCenter))
{
    Anchors::make(m_bgImg).edges(this);
    Anchors::make(m_iconImg).size(95, 95).left(m_bgImg, 10).centerY(m_bgImg);
    // The icon starts at 10 and is 95 wide, so title and description both start 10 + 95 + 10 = 115
    // points from the left edge.
    Anchors::make(m_titleLab).left(m_iconImg, 10, Anchors::Right).top(m_bgImg, 35);
    Anchors::make(m_desLab).left(m_iconImg, 10, Anchors::Right).top(m_titleLab, 10, Anchors::Bottom);
    Anchors::make(m_btnImg).size(80, 34).right(m_bgImg, -10).centerY(m_bgImg);
    Anchors::make(m_btnLab).center(m_btnImg);
}

// The caption on the button picture is not a parameter and stays as the constructor set it. An
// empty description just leaves its label blank: the title hangs from the card's top, so it does
// not move.
void ActiveItemView::configure(const QString& background, const QString& icon, const QString& button,
    const QString& title, const QColor& titleColor, const QString& description, const QColor& descriptionColor)
{
    m_bgImg->setImageName(background);
    m_iconImg->setImageName(icon);
    m_btnImg->setImageName(button);
    m_titleLab->setText(title);
    Style::setTextColor(m_titleLab, titleColor);
    m_desLab->setText(description);
    Style::setTextColor(m_desLab, descriptionColor);
}
