/*
 * Builds a page with a heading and one card, each widget being made by its accessor on first use
 * and kept for later calls. The card is the parent of the row's label, pop-up and arrow, so their
 * accessors create it when needed. viewDidLoad calls the accessors first and then places the
 * widgets through the member pointers, which are null before that.
 */
#include "settings/SystemSettingVC.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingPopUpButton.h"

#include <QLabel>

SystemSettingVC::SystemSettingVC(QWidget* parent)
    : BaseViewController(parent)
{
}

QLabel* SystemSettingVC::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("常用功能"), systemFont(15, QFont::Black), color333333(), this);
    return m_tipLab;
}

QWidget* SystemSettingVC::lineView()
{
    if (!m_lineView) {
        m_lineView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_lineView, accentColor());
        // Half of the bar's height of 4, which rounds its ends fully.
        ViewExt::setCornerRadiusEx(m_lineView, 2);
    }
    return m_lineView;
}

QWidget* SystemSettingVC::bgView()
{
    if (!m_bgView) {
        m_bgView = new QWidget(this);
        ViewExt::setLayerBackgroundColor(m_bgView, Qt::white);
        ViewExt::setCornerRadiusEx(m_bgView, 10);
    }
    return m_bgView;
}

ImageView* SystemSettingVC::down1Img()
{
    if (!m_down1Img) {
        m_down1Img = new ImageView(QStringLiteral("down"), bgView());
        ViewExt::setLayerBackgroundColor(m_down1Img, Qt::white);
        // Clicks on the arrow fall through to the pop-up beneath it.
        m_down1Img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_down1Img;
}

QLabel* SystemSettingVC::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(QStringLiteral("界面语言设置"), systemFont12(), color333333(), bgView());
    return m_tip1Lab;
}

SettingPopUpButton* SystemSettingVC::languageBtn()
{
    if (!m_languageBtn) {
        m_languageBtn = new SettingPopUpButton(bgView());
        m_languageBtn->addItem(QStringLiteral("简体中文"));
        m_languageBtn->setCurrentIndex(0);
    }
    return m_languageBtn;
}

void SystemSettingVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, colorF9F9F9());
    tipLab();
    lineView();
    bgView();
    // Made before the arrow: later siblings lie on top, so in the other order the pop-up would
    // cover it.
    languageBtn();
    down1Img();
    tip1Lab();
    Anchors::make(m_tipLab).left(this, 20).top(this, 40);
    Anchors::make(m_lineView).right(m_tipLab, -5).bottom(m_tipLab).size(25, 4);
    Anchors::make(m_bgView).left(this, 20).top(m_tipLab, 20, Anchors::Bottom).size(350, 50);
    Anchors::make(m_tip1Lab).left(m_bgView, 10).centerY(m_bgView).width(90);
    // In the 350 wide card the label ends at 10 + 90 = 100, so the pop-up runs from 120 to 330 and
    // is 210 wide.
    Anchors::make(m_languageBtn).left(m_tip1Lab, 20, Anchors::Right).right(m_bgView, -20).centerY(m_bgView).height(36);
    Anchors::make(m_down1Img).right(m_languageBtn, -1).centerY(m_languageBtn).size(20, 20);
}
