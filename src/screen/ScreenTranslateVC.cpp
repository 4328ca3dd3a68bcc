/*
 * Lays out the screen translation page and keeps its language choice, shortcut tip and pop-over
 * views up to date. Loading the page fills both pop-ups from built-in tables and hands the
 * resulting models to the screen tool; a later choice by the user takes the same path through
 * languagePair. The tip is rebuilt when the page appears, when the shortcut portal's state becomes
 * known and when the settings panel posts its notification. The guide and the settings panel are
 * created on first use and attached over the page.
 */
#include "screen/ScreenTranslateVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LanguagePair.h"
#include "kit/MouseTracker.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/ui/Anchors.h"
#include "records/PersistKeys.h"
#include "screen/ScreenKeyNames.h"
#include "screen/ScreenPopUpButton.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateUsrView.h"
#include "screen/SnipManager.h"

#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Packs the four strings into a JSON object because the models are created through initFromJSON;
// the key names must match what that parser reads.
LanguageListModel entry(
    const QString& name, const QString& letters, const QString& original, const QString& translation)
{
    return LanguageListModel::initFromJSON(Json(QJsonObject { { "name", name }, { "firstLetters", letters },
        { "originalKey", original }, { "translationKey", translation } }));
}

// The radius of 20 is half the 40-point height these boxes get in viewDidLoad, which gives them
// fully round ends.
QWidget* whiteBox(QWidget* parent)
{
    auto* view = new QWidget(parent);
    ViewExt::setLayerBackgroundColor(view, Qt::white);
    ViewExt::setCornerRadiusEx(view, 20);
    return view;
}

// Lets clicks through to the pop-up it lies on.
ImageView* arrow(QWidget* parent)
{
    auto* view = new ImageView(QStringLiteral("down"), parent);
    ViewExt::setLayerBackgroundColor(view, Qt::white);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

QLabel* pageLabel(const QString& text, int pixelSize, const QColor& colour, QWidget* parent)
{
    QLabel* label = Style::label(text, systemFont(pixelSize), colour, parent);
    label->setWordWrap(true);
    return label;
}

// The page is see-through: what lies behind the window shows through it.
// Light text and icons keep a dark backing of their own, so they read over
// anything, a white window included.
QColor backing()
{
    return QColor(29, 30, 31, 230);
}

// The box gets only a centre position from its anchors; the column layout supplies the margins and
// stacks the two tip labels added in viewDidLoad.
QWidget* darkBox(QWidget* parent)
{
    auto* view = new QWidget(parent);
    ViewExt::setLayerBackgroundColor(view, backing());
    ViewExt::setCornerRadiusEx(view, 12);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(20);
    return view;
}

ImageView* backedIcon(const QString& name, QWidget* parent)
{
    auto* view = new ImageView(name, parent);
    ViewExt::setLayerBackgroundColor(view, backing());
    ViewExt::setCornerRadiusEx(view, 15);
    return view;
}

}

// Sets the size alone. The controls stay null until viewDidLoad, so methods that use them must not
// run earlier, except toSetTip, which checks.
ScreenTranslateVC::ScreenTranslateVC(const ScreenPageServices& services, QWidget* parent)
    : ViewController(parent)
    , m_services(services)
{
    setPreferredContentSize(QSize(800, 350));
    resize(800, 350);
}

// English comes first in every list and so is the entry that the selectFirst rule falls back to.
// The same language can have different original keys in the two tables: Korean is "ko-KR" as a
// source and "kor" as a target, with the translation key "ko" in both. The translation key does
// not identify an entry, since four source entries share "zh".
QList<LanguageListModel> ScreenTranslateVC::buildScreenLanguageList(int kind)
{
    QList<LanguageListModel> list = { entry("英文", "Y", "en-US", "en") };
    if (kind == 1) {
        list += { entry("日语", "R", "ja-JP", "ja"), entry("韩语", "H", "ko-KR", "ko"),
            entry("法语", "F", "fr-FR", "fr"), entry("意大利语", "Y", "it-IT", "it"), entry("德语", "D", "de-DE", "de"),
            entry("西班牙", "X", "es-ES", "es"), entry("葡萄牙语", "P", "pt-BR", "pt"),
            entry("中文", "Z", "zh-Hans", "zh"), entry("中文繁体", "Z", "zh-Hant", "zh"),
            entry("粤语", "Y", "yue-Hans", "zh"), entry("粤语繁体", "Y", "yue-Hant", "zh"),
            entry("俄语", "E", "ru-RU", "ru"), entry("乌克兰语", "W", "uk-UA", "uk") };
    } else if (kind == 2) {
        list += { entry("中文", "Z", "zh", "zh"), entry("日语", "R", "ja", "ja"), entry("韩语", "H", "kor", "ko"),
            entry("葡萄牙语", "P", "pt", "pt"), entry("法语", "F", "fra", "fr"), entry("德语", "D", "de", "de"),
            entry("意大利语", "Y", "it", "it"), entry("西班牙", "X", "es", "es"), entry("俄语", "E", "ru", "ru"),
            entry("荷兰语", "H", "nl", "nl"), entry("马来语", "M", "may", "may"), entry("丹麦语", "D", "dan", "dan"),
            entry("瑞典语", "R", "swe", "swe"), entry("印尼语", "Y", "id", "id"), entry("波兰语", "B", "pl", "pl"),
            entry("罗马尼亚语", "L", "rom", "rom"), entry("土耳其语", "T", "tr", "tr"),
            entry("希腊语", "X", "el", "el"), entry("匈牙利语", "X", "hu", "hu") };
    }
    return list;
}

QString ScreenTranslateVC::shortcutTip(Defaults& defaults, const PortalShortcuts& shortcuts)
{
    // Keys that never reach the program are not offered: the commands to
    // bind take their place.
    const QString commands = commandTip(shortcuts);
    if (!commands.isEmpty())
        return QStringLiteral("翻译前请先设置好屏幕翻译区域。") + commands;
    // The fallback letter "T" must stay the same as the one the settings panel selects when no
    // letter is stored.
    return QStringLiteral("翻译前请先设置好屏幕翻译区域，设置快捷键为:") + ScreenKeyNames::snipKey()
        + QStringLiteral("\n\n实时翻译选中区域快捷键为: ")
        + ScreenKeyNames::combination(defaults.string(PersistKeys::screenKeyOne),
            defaults.string(PersistKeys::screenKeyTwo).value_or(QStringLiteral("T")));
}

QString ScreenTranslateVC::commandTip(const PortalShortcuts& shortcuts)
{
    // Any portal state other than missing gives an empty text, so the tip names the keys until the
    // portal is found to be missing; the stateKnown signal then has the tip rebuilt.
    if (!DesktopSession::usesPortals() || shortcuts.state() != PortalShortcuts::State::missing)
        return QString();
    // The two-argument form of arg replaces both markers in one pass, so a "%2" inside the first
    // command would be left as it is.
    return QStringLiteral("\n\n桌面不提供全局快捷键，快捷键需在桌面的键盘设置中绑定到以下命令：\n"
                          "截图翻译：%1\n翻译记住的区域：%2")
        .arg(DesktopSession::snipCommand(), DesktopSession::translateRegionCommand());
}

ScreenTranslateUsrView* ScreenTranslateVC::useView()
{
    // The QPointer turns null if the view is deleted elsewhere, and the next call then builds a
    // new one instead of using a dangling pointer.
    if (!m_useView)
        m_useView = new ScreenTranslateUsrView();
    return m_useView;
}

ScreenTranslateSettingView* ScreenTranslateVC::settingView()
{
    // Created once and reused under the same QPointer rule as the guide, so settingTap has to
    // refresh its pop-ups at each opening.
    if (!m_settingView)
        m_settingView = new ScreenTranslateSettingView(m_services);
    return m_settingView;
}

// Creation order matters here: widgets come before the anchors that refer to them, and the pop-ups
// before the fill calls that select in them. Arrows are created after the white boxes so that they
// stack above the pop-ups inside those boxes.
void ScreenTranslateVC::viewDidLoad()
{
    // Screen pictures need no permission on X11.
    m_startBtn = new CustomButton(this);
    m_startBtn->styleFilled(Qt::white, 20, QStringLiteral("设置选区"), systemFont14(), color333333());
    m_bgView = whiteBox(this);
    m_lookImg = backedIcon(QStringLiteral("translate_look"), this);
    m_settingImg = backedIcon(QStringLiteral("translate_setting"), this);
    m_bg1View = whiteBox(m_bgView);
    m_bg2View = whiteBox(m_bgView);
    m_sourceBtn = new ScreenPopUpButton(systemFont14(), m_bg1View);
    m_changeImg = new ImageView(QStringLiteral("translate_change"), m_bgView);
    m_targetBtn = new ScreenPopUpButton(systemFont14(), m_bg2View);
    m_downImg = arrow(m_bgView);
    m_down1Img = arrow(m_bgView);
    m_tipBox = darkBox(this);
    m_tipLab = pageLabel(shortcutTip(m_services.defaults, m_services.shortcuts), 20, Qt::white, m_tipBox);
    // Without wrapping, lines break only at the newlines in the text, and the label's size hint
    // follows its longest line.
    m_tipLab->setWordWrap(false);
    // The label starts at 20 pixels; this call switches to the smaller type if the portal is
    // already known to be missing.
    toSetTip();
    // The commands to bind show once the desktop is known to have no
    // shortcut portal.
    connect(&m_services.shortcuts, &PortalShortcuts::stateKnown, this, &ScreenTranslateVC::toSetTip);
    // A light red at 14 pixels: the page is dark grey.
    m_tip1Lab = pageLabel(
        QStringLiteral("温馨提示:截图大小限制在5M以内，截图区域大小最大为4000*4000"), 14, tipColor(), m_tipBox);
    m_tip1Lab->setWordWrap(false);
    m_tipBox->layout()->addWidget(m_tipLab);
    m_tipBox->layout()->addWidget(m_tip1Lab);
    // A child of the page rather than of an icon, because both icons share it and it is drawn
    // outside their bounds.
    m_tipHoverLab = Style::label(QString(), systemFont14(), accentColor(), this, Qt::AlignCenter);
    ViewExt::setLayerBackgroundColor(m_tipHoverLab, backing());
    ViewExt::setCornerRadiusEx(m_tipHoverLab, 6);
    m_tipHoverLab->setContentsMargins(8, 0, 8, 0);
    m_tipHoverLab->hide();

    // Every tracked event other than entered passes false and hides the label.
    trackMouse(m_lookImg, {}, [this](MouseMoveEvent e) {
        showHoverTip(e == MouseMoveEvent::entered, m_lookImg, QStringLiteral("操作说明"));
    });
    trackMouse(m_settingImg, {}, [this](MouseMoveEvent e) {
        showHoverTip(e == MouseMoveEvent::entered, m_settingImg, QStringLiteral("快捷键设置"));
    });

    Anchors::make(m_tipBox).centerX(this).centerY(this, 30);
    // The top row runs from left to right, each item hanging on the one before: the button spans x
    // 40 to 128, the pill 208 to 499, and the icons 579 to 609 and 619 to 649. Moving the button
    // moves the whole row.
    Anchors::make(m_startBtn).left(this, 40).top(this, 15).size(88, 40);
    Anchors::make(m_bgView).left(m_startBtn, 80, Anchors::Right).centerY(m_startBtn).size(291, 40);
    Anchors::make(m_lookImg).left(m_bgView, 80, Anchors::Right).centerY(m_bgView).size(30, 30);
    Anchors::make(m_settingImg).left(m_lookImg, 10, Anchors::Right).centerY(m_bgView).size(30, 30);
    Anchors::make(m_bg1View).left(m_bgView).centerY(m_bgView).size(130, 40);
    Anchors::make(m_sourceBtn).left(m_bg1View).centerY(m_bg1View).size(130, 42);
    Anchors::make(m_downImg).right(m_bg1View, 0, Anchors::Right).centerY(m_bgView).size(20, 15);
    Anchors::make(m_changeImg).left(m_bg1View, 10, Anchors::Right).centerY(m_bgView).size(26, 18);
    Anchors::make(m_bg2View).right(m_bgView).centerY(m_bgView).size(130, 40);
    Anchors::make(m_targetBtn).right(m_bg2View).centerY(m_bg2View).size(130, 40);
    // Inside the pill's round end, which it would otherwise cut flat.
    Anchors::make(m_down1Img).right(m_bgView, -kArrowInset).centerY(m_bgView).size(20, 15);

    ClickRecognizer::attach(m_startBtn, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_changeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_lookImg, [this](ClickRecognizer&) { lookTap(); });
    ClickRecognizer::attach(m_settingImg, [this](ClickRecognizer&) { settingTap(); });

    // Each table must be built before its fill call, which passes the selected model on, so the
    // screen tool has both languages before the user touches a pop-up.
    leftLanguages = buildScreenLanguageList(1);
    fillSourceBtn();
    rightLanguages = buildScreenLanguageList(2);
    fillTargetBtn();
    // QComboBox emits activated for user choices only, so the selections made while filling do not
    // come back through these handlers.
    connect(m_sourceBtn, &QComboBox::activated, this, [this] { toSelct(); });
    connect(m_targetBtn, &QComboBox::activated, this, [this] { toSelct1(); });

    m_services.notifications.observe(
        QStringLiteral("changScreenTranslateSetting"), this, [this](QObject*) { toSetTip(); });
}

void ScreenTranslateVC::viewWillAppear()
{
    // Picks up keys or a portal state that changed while the page was not showing.
    toSetTip();
}

// A stored name the table does not have (written by another build) falls
// back to the first entry.
LanguagePair ScreenTranslateVC::languagePair()
{
    // A pair is put together for each call around the current pop-ups, so both must already exist.
    LanguagePair pair(m_services.defaults, m_sourceBtn, m_targetBtn);
    pair.setRules(LanguagePair::source,
        { PersistKeys::LanguageKeys::leftModel, QStringLiteral("英文"), LanguagePopUp::Missing::selectFirst });
    // The default name and the fallback entry differ for the target: the default "中文" is at index
    // 1, while a stored name that the table lacks selects index 0, English.
    pair.setRules(LanguagePair::target,
        { PersistKeys::LanguageKeys::rightModel, QStringLiteral("中文"), LanguagePopUp::Missing::selectFirst });
    return pair;
}

void ScreenTranslateVC::fillSourceBtn()
{
    // The returned index refers to the list passed in, so the lookup below must use that same
    // list. A negative index leaves both leftModel and the screen tool as they were.
    const int index = languagePair().fill(LanguagePair::source, leftLanguages);
    if (index < 0)
        return;
    leftModel = leftLanguages[index];
    m_services.screenTool.setLeftModel(*leftModel);
}

void ScreenTranslateVC::fillTargetBtn()
{
    const int index = languagePair().fill(LanguagePair::target, rightLanguages);
    if (index < 0)
        return;
    rightModel = rightLanguages[index];
    m_services.screenTool.setRightModel(*rightModel);
}

void ScreenTranslateVC::toSelct()
{
    // Works like fillSourceBtn, but choose takes the user's current selection instead of restoring
    // the stored one.
    const int index = languagePair().choose(LanguagePair::source, leftLanguages);
    if (index < 0)
        return;
    leftModel = leftLanguages[index];
    m_services.screenTool.setLeftModel(*leftModel);
}

void ScreenTranslateVC::toSelct1()
{
    const int index = languagePair().choose(LanguagePair::target, rightLanguages);
    if (index < 0)
        return;
    // The page's copy and the screen tool's model change together, so that the two do not disagree
    // about the target.
    rightModel = rightLanguages[index];
    m_services.screenTool.setRightModel(*rightModel);
}

void ScreenTranslateVC::toSetTip()
{
    // The label does not exist before viewDidLoad, and a call that early has nothing to update.
    if (!m_tipLab)
        return;
    // The commands to bind name the program's full path: in smaller type,
    // so that they fit the page.
    const bool commands = !commandTip(m_services.shortcuts).isEmpty();
    m_tipLab->setFont(systemFont(commands ? 16 : 20));
    m_tipLab->setText(shortcutTip(m_services.defaults, m_services.shortcuts));
}

void ScreenTranslateVC::showHoverTip(bool inside, QWidget* icon, const QString& text)
{
    m_tipHoverLab->setVisible(inside);
    if (!inside)
        return;
    // One label serves both icons, so its earlier anchors are replaced rather than added to;
    // otherwise it would stay tied to the icon hovered before.
    Anchors::remake(m_tipHoverLab).centerX(icon).bottom(icon, -2, Anchors::Top);
    m_tipHoverLab->setText(text);
    m_tipHoverLab->adjustSize();
    // Brings the label above sibling widgets that it may overlap.
    m_tipHoverLab->raise();
    // Applies the new position now instead of waiting for the next layout pass.
    if (layout())
        layout()->activate();
}

void ScreenTranslateVC::didTap()
{
    m_services.snips.startCapture();
}

void ScreenTranslateVC::lookTap()
{
    useView()->attachTo(this);
}

void ScreenTranslateVC::settingTap()
{
    // Attaching comes first; the pop-ups are filled from the stored words shortly afterwards, so a
    // choice left unsaved at an earlier opening is replaced.
    settingView()->attachTo(this);
    settingView()->refreshKeys();
}
