/*
 * Keeps two buttons in step with one flag, isMicRelay. A click runs through choose, which redraws
 * and then writes the flag; a notification runs the other way through toChangeMic, which reads the
 * flag and redraws. Both paths set m_selectIndex and leave the look to redraw, so they must share
 * one mapping: 0 for false, 1 for true.
 */
#include "settings/VoiceSettingVC.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingSelectBtnView.h"

#include <QLabel>

VoiceSettingVC::VoiceSettingVC(PXGlobalOptionManager& options, NotificationCenter& notices, QWidget* parent)
    : ViewController(parent)
    , m_options(options)
    , m_notices(notices)
{
    setPreferredContentSize(QSize(600, 500));
}

QLabel* VoiceSettingVC::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(QStringLiteral("输入设备"), systemFont14(), color333333(), this);
    return m_tip1Lab;
}

SettingSelectBtnView* VoiceSettingVC::makeChoice(const QString& title)
{
    auto* btn = new SettingSelectBtnView(this);
    btn->titleLab()->setText(title);
    ViewExt::setCornerRadiusEx(btn, 10);
    // Only the colour is set here; redraw decides whether the border shows by giving it width 0 or
    // 1.
    ViewExt::setBorderColor(btn, colorEEEEEE());
    btn->iconImg()->setImageName(QStringLiteral("settinggou"));
    return btn;
}

SettingSelectBtnView* VoiceSettingVC::systemBtn()
{
    if (!m_systemBtn) {
        m_systemBtn = makeChoice(QStringLiteral("系统声音"));
        // Attached inside the creation branch, so repeated calls do not add a second handler.
        ClickRecognizer::attach(m_systemBtn, [this](ClickRecognizer&) { didTap(); });
    }
    return m_systemBtn;
}

SettingSelectBtnView* VoiceSettingVC::micBtn()
{
    if (!m_micBtn) {
        m_micBtn = makeChoice(QStringLiteral("麦克风声音"));
        ClickRecognizer::attach(m_micBtn, [this](ClickRecognizer&) { didTap1(); });
    }
    return m_micBtn;
}

void VoiceSettingVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    Anchors::make(tip1Lab()).left(this, 40).top(this, 40);
    Anchors::make(systemBtn()).left(this, 40).top(m_tip1Lab, 10, Anchors::Bottom).size(130, 40);
    Anchors::make(micBtn()).left(m_systemBtn, 10, Anchors::Right).centerY(m_systemBtn).size(130, 40);
    // Draws the current state once, since the observer below reacts only to later changes.
    toChangeMic();
    m_notices.observe(PXGlobalOptionManager::changTranslateSettingMic, this, [this](QObject*) { toChangeMic(); });
}

void VoiceSettingVC::didTap()
{
    choose(0, false);
}

void VoiceSettingVC::didTap1()
{
    choose(1, true);
}

void VoiceSettingVC::choose(int index, bool isMicRelay)
{
    // Returns before anything is touched, so a click during a session changes neither the
    // highlight nor the flag.
    if (m_options.isTranslate())
        return;
    m_selectIndex = index;
    redraw();
    m_options.setIsMicRelay(isMicRelay);
}

void VoiceSettingVC::toChangeMic()
{
    m_selectIndex = m_options.isMicRelay() ? 1 : 0;
    redraw();
}

void VoiceSettingVC::redraw()
{
    // The page draws both looks itself rather than through isSelect.
    SettingSelectBtnView* const buttons[] = { systemBtn(), micBtn() };
    // Both buttons are redrawn on each call, so the one that loses the choice also loses its
    // highlight. With index 1 the first button becomes transparent with black text, no check and a
    // border of 1.
    for (int i = 0; i < 2; ++i) {
        SettingSelectBtnView* btn = buttons[i];
        const bool highlighted = i == m_selectIndex;
        ViewExt::setLayerBackgroundColor(
            btn, highlighted ? colorFromHex(QStringLiteral("#F3FCF2")).value() : QColor(Qt::transparent));
        Style::setTextColor(
            btn->titleLab(), highlighted ? colorFromHex(QStringLiteral("#77B971")).value() : QColor(Qt::black));
        btn->iconImg()->setVisible(highlighted);
        ViewExt::setBorderWidth(btn, highlighted ? 0 : 1);
    }
}
