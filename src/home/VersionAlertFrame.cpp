/*
 * Builds the body common to the version alerts as one vertical chain inside the card's background
 * view, below its title.
 */
#include "home/VersionAlertFrame.h"

#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

VersionAlertFrame::VersionAlertFrame(const QString& title, const QString& buttonTitle, QWidget* parent)
    : HomeCardFrame(title, QStringLiteral("tip_bg"), parent)
    , m_iconImg(new ImageView(QStringLiteral("tishi_l"), bgView()))
    , m_tipLab(Style::label(QStringLiteral("当前已是最新版本，暂无更新"), 17, accentColor(), bgView(), Qt::AlignCenter))
    , m_sureBtn(new CustomButton(bgView()))
{
    // The text is a default that a derived alert can replace through tipLab(). A longer message
    // wraps within 272 pixels and moves the button down, since the button hangs from its bottom
    // edge.
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(accentColor(), 20, buttonTitle, systemFont(15), Qt::white);

    Anchors::make(m_iconImg).size(40, 40).centerX(bgView()).top(tip1Lab(), 30, Anchors::Bottom);
    Anchors::make(m_tipLab).width(272).centerX(bgView()).top(m_iconImg, 10, Anchors::Bottom);
    Anchors::make(m_sureBtn).size(200, 40).centerX(bgView()).top(m_tipLab, 20, Anchors::Bottom);
}
