/*
 * Builds a centred white card over a dimmed backdrop, in which the user picks a modifier and a
 * letter for a shortcut. The stored words fill the two pop-ups after a short delay, and both Save
 * and Restore default end in applyKey, which writes the words, registers the key and posts a
 * notification. The success tip is one reused view that a single-shot timer takes down again. A
 * click on the backdrop or the close picture detaches the panel without storing anything.
 */
#include "screen/ScreenTranslateSettingView.h"

#include "app/AppDelegate.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"
#include "records/PersistKeys.h"
#include "screen/ScreenKeyNames.h"
#include "screen/ScreenPopUpButton.h"

#include <QLabel>

namespace {
// The 26 one-character titles serve as stored values too, so letters need no translation on
// saving, unlike the modifier.
QStringList letters()
{
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c)
        out.append(QString(QLatin1Char(c)));
    return out;
}

// The arrow lies on top of a pop-up, so it lets mouse events through; otherwise a click on it
// would not open the list beneath.
ImageView* arrow(QWidget* parent)
{
    auto* view = new ImageView(QStringLiteral("down"), parent);
    ViewExt::setLayerBackgroundColor(view, Qt::white);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}
}

// Members are initialised in the order the header declares them: m_bgView must come before the
// controls that take it as parent, and each arrow after its pop-up, so that it stacks above it.
ScreenTranslateSettingView::ScreenTranslateSettingView(const ScreenPageServices& services, QWidget* parent)
    : OverlayView(parent)
    , arr(ScreenKeyNames::names())
    , arr1(letters())
    , m_services(services)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(QStringLiteral("快捷键设置"), systemFont15(), color333333(), m_bgView, Qt::AlignCenter))
    , m_tipLab(Style::label(QStringLiteral("选中区域快捷键"), systemFont15(), color333333(), m_bgView))
    , m_leftBtn(new ScreenPopUpButton(systemFont15(), m_bgView))
    , m_down1Img(arrow(m_bgView))
    , m_tip2Lab(Style::label(QStringLiteral("+"), systemFont(30), color333333(), m_bgView))
    , m_rightBtn(new ScreenPopUpButton(systemFont15(), m_bgView))
    , m_down2Img(arrow(m_bgView))
    , m_savetBtn(new CustomButton(m_bgView))
    , m_morenwBtn(new CustomButton(m_bgView))
{
    ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, 179));
    ViewExt::setCornerRadiusEx(m_sharedView, 10);
    ViewExt::setLayerBackgroundColor(m_bgView, Qt::white);
    ViewExt::setCornerRadiusEx(m_bgView, 15);
    m_savetBtn->styleFilled(accentColor(), 15, QStringLiteral("保存修改"), systemFont12(), Qt::white);
    m_morenwBtn->styleFilled(Qt::transparent, 15, QStringLiteral("恢复默认"), systemFont12(), color666666());
    ViewExt::setBorderWidth(m_morenwBtn, 1);
    ViewExt::setBorderColor(m_morenwBtn, QColor(0, 0, 0, 26));

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(450, 200);
    Anchors::make(m_closeImg).right(m_bgView, -10).top(m_bgView, 10).size(20, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 10);
    Anchors::make(m_tipLab).centerY(m_bgView, -10).left(m_bgView, 20);
    Anchors::make(m_leftBtn).centerY(m_tipLab).left(m_tipLab, 30, Anchors::Right).size(100, 35);
    Anchors::make(m_down1Img).right(m_leftBtn).centerY(m_leftBtn).size(20, 20);
    Anchors::make(m_tip2Lab).centerY(m_tipLab).left(m_leftBtn, 20, Anchors::Right);
    Anchors::make(m_rightBtn).centerY(m_tipLab).left(m_tip2Lab, 20, Anchors::Right).size(90, 35);
    Anchors::make(m_down2Img).right(m_rightBtn).centerY(m_rightBtn).size(20, 20);
    // On the 450-point card Save spans x 310 to 430, and Restore, placed 20 to its left, spans 190
    // to 290.
    Anchors::make(m_savetBtn).bottom(m_bgView, -20).right(m_bgView, -20).size(120, 30);
    Anchors::make(m_morenwBtn).centerY(m_savetBtn).right(m_savetBtn, -20, Anchors::Left).size(100, 30);

    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_savetBtn, [this](ClickRecognizer&) { saveTap(); });
    ClickRecognizer::attach(m_morenwBtn, [this](ClickRecognizer&) { look1Tap(); });

    m_tipRemoval.setSingleShot(true);
    m_tipRemoval.setInterval(kTipMs);
    connect(&m_tipRemoval, &QTimer::timeout, this, [this] {
        if (m_errorView)
            m_errorView->removeFromSuperview();
    });
}

// Created at the first tip and kept, so later tips attach the same view again.
CustomTipView* ScreenTranslateSettingView::errorView()
{
    if (!m_errorView)
        m_errorView = new CustomTipView();
    return m_errorView;
}

void ScreenTranslateSettingView::refreshKeys()
{
    Queue::after(kFillDelayMs, this, [this] { fillKeyButtons(); });
}

void ScreenTranslateSettingView::fillKeyButtons()
{
    Defaults& defaults = m_services.defaults;
    const QString modifier = ScreenKeyNames::name(defaults.string(PersistKeys::screenKeyOne));
    const QString letter = defaults.string(PersistKeys::screenKeyTwo).value_or(QStringLiteral("T"));
    // The members are declared as QComboBox, but the constructor creates both as
    // ScreenPopUpButton, which makes these static casts valid.
    auto* left = static_cast<ScreenPopUpButton*>(m_leftBtn);
    auto* right = static_cast<ScreenPopUpButton*>(m_rightBtn);
    // The lists are refilled at every refresh; without clearing, the letters would grow from 26 to
    // 52 entries.
    left->clear();
    left->addItems(arr);
    left->selectItemWithTitle(modifier);
    right->clear();
    right->addItems(arr1);
    right->selectItemWithTitle(letter);
}

// Both words are written before the registration, which takes no arguments and depends on the
// stored letter, and before the notification, whose observer on the page reads them back for its
// tip.
void ScreenTranslateSettingView::applyKey(const QString& modifier, const QString& letter)
{
    m_services.defaults.setString(PersistKeys::screenKeyOne, modifier);
    m_services.defaults.setString(PersistKeys::screenKeyTwo, letter);
    m_services.app.registerScreenTranslateHotKey();
    m_services.notifications.post(QStringLiteral("changScreenTranslateSetting"));
}

void ScreenTranslateSettingView::saveTap()
{
    const QString modifier = static_cast<ScreenPopUpButton*>(m_leftBtn)->titleOfSelectedItem();
    const QString letter = static_cast<ScreenPopUpButton*>(m_rightBtn)->titleOfSelectedItem();
    // Before the pop-ups are filled (or with a stored word they do not
    // offer) there is nothing to store: an empty letter would leave the
    // registration without a key.
    if (!arr.contains(modifier) || !arr1.contains(letter))
        return;
    // The pop-up shows a name such as "Ctrl", while the stored form is a word such as "control".
    applyKey(ScreenKeyNames::storedWord(modifier), letter);
    showSuccessTip();
}

void ScreenTranslateSettingView::look1Tap()
{
    // The letter equals the fallback in fillKeyButtons, so a missing letter and a restored default
    // show the same "T".
    applyKey(QStringLiteral("command"), QStringLiteral("T"));
    refreshKeys();
    showSuccessTip();
}

void ScreenTranslateSettingView::showSuccessTip()
{
    errorView()->tipLab()->setText(QStringLiteral("设置成功"));
    errorView()->attachTo(this);
    // Starting a running timer restarts it: tips at 0 and 1000 ms are taken down together at 2500
    // ms, not at 1500.
    m_tipRemoval.start();
}

void ScreenTranslateSettingView::didTap1()
{
    removeFromSuperview();
}
