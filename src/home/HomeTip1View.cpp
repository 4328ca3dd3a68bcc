/*
 * Lays out the sign-out question and its button on the card panel inherited from HomeCardView.
 * Nothing is attached to the button here, so a click has no effect until the owner adds a handler
 * through sureBtn().
 */
#include "home/HomeTip1View.h"

#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeTip1View::HomeTip1View(QWidget* parent)
    : HomeCardView(QStringLiteral("退出账号"), QStringLiteral("tip_bg"), parent)
    , m_tipLab(Style::label(QStringLiteral("确认退出当前账号？"), 20, color333333(), bgView(), Qt::AlignCenter))
    , m_sureBtn(new CustomButton(bgView()))
{
    m_tipLab->setFont(systemFont(20, QFont::Black));
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("确认退出"), systemFont(15), Qt::white);

    // The text sits 20 above the panel's centre, and the button hangs from its bottom edge, so
    // wrapped text pushes the button down.
    Anchors::make(m_tipLab).centerX(bgView()).centerY(bgView(), -20);
    Anchors::make(m_sureBtn).centerX(bgView()).top(m_tipLab, 20, Anchors::Bottom).size(268, 40);
}

QWidget* HomeTip1View::keyButton()
{
    return m_sureBtn;
}
