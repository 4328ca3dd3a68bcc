#include "home/HomeTip1View.h"

#include "home/HomeLayerView.h"
#include "home/HomeStyle.h"
#include "kit/CustomButton.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeTip1View::HomeTip1View(QWidget* parent)
    : HomeCardView(QStringLiteral("退出账号"), QStringLiteral("tip_bg"), parent)
    , m_tipLab(
          HomeStyle::label(QStringLiteral("确认退出当前账号？"), 20, HomeStyle::text333(), bgView(), Qt::AlignCenter))
    , m_sureBtn(new CustomButton(bgView()))
{
    m_tipLab->setFont(HomeStyle::font(20, true));
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("确认退出"), HomeStyle::font(15), Qt::white);

    Anchors::make(m_tipLab).centerX(bgView()).centerY(bgView(), -20);
    Anchors::make(m_sureBtn).centerX(bgView()).top(m_tipLab, 20, Anchors::Bottom).size(268, 40);
}
