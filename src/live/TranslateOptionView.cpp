/*
 * Lays out the interpreting window's control bar and turns clicks on it into integer codes for its
 * owner. The constructor makes the views, gives each container an anchor layout and then chains
 * the controls from left to right. A clickable icon carries its code as a dynamic property, which
 * didTap reads back through tagOf; the start button carries its code in tagIndex and goes through
 * didTap1. Both paths end in didSelectItem, and clicks are dropped while that callback is unset.
 */
#include "live/TranslateOptionView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "live/OptionPopUpButton.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace {
// makeIcon writes the code under this property name and tagOf reads it, so both must use the same
// constant.
const char* const kTag = "optionTag";
}

TranslateOptionView::TranslateOptionView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    new AnchorLayout(this);

    m_headerImg = makeIcon(QStringLiteral("translate_user"), int(Code::header), true);
    ViewExt::setCornerRadiusEx(m_headerImg, 10);
    m_timeLab = makeLabel(QStringLiteral("0s"));
    // The clock changes text while shown ("0s", then "00:00:03"): a width
    // that holds the longest reading keeps the controls after it in place.
    m_timeLab->setFixedWidth(clockWidth(m_timeLab->font()));
    m_equipmentLab = makeLabel(QStringLiteral("系统声音"));

    m_bgView = makeBackground(this);
    m_bgV1iew = makeBackground(this);
    m_bgV2iew = makeBackground(m_bgView);
    m_changeImg = makeIcon(QStringLiteral("translate_change"), int(Code::change), true, m_bgView);
    m_bgV3iew = makeBackground(m_bgView);
    m_sourceBtn = makePopUp(m_bgV2iew);
    m_targetBtn = makePopUp(m_bgV3iew);
    // The arrows and the type icon are decoration: they get -1 for a code and, not being
    // clickable, store no tag.
    m_down1Img = makeIcon(QStringLiteral("down"), -1, false, m_bgV2iew);
    m_down2Img = makeIcon(QStringLiteral("down"), -1, false, m_bgV3iew);
    m_typeBtn = makePopUp(m_bgV1iew);
    // The item order matters: PXTranslatePagerVC::TranslationType uses the index as its value, 0
    // for 超精 and 1 for 高精.
    m_typeBtn->addItems({ QStringLiteral("超精同传"), QStringLiteral("高精同传") });
    m_typeBtn->setCurrentIndex(0);
    m_typeImg = makeIcon(QStringLiteral("gaoijing"), -1, false, m_bgV1iew);
    m_downImg = makeIcon(QStringLiteral("down"), -1, false, m_bgV1iew);

    m_startBtn = new CustomButton(this);
    // The button keeps its code in its own field and not in the tag property, hence the separate
    // handler didTap1.
    m_startBtn->tagIndex = int(Code::start);
    m_startBtn->styleFilled(Qt::white, 20, QStringLiteral("开始"), systemFont14(), Qt::black);
    m_startBtn->iconImg()->hide();
    ClickRecognizer::attach(m_startBtn, [this](ClickRecognizer& r) { didTap1(qobject_cast<CustomButton*>(r.view())); });

    m_historyImg = makeIcon(QStringLiteral("translate_lsjl"), int(Code::history), true);
    m_historyImg->setGeometry(0, 0, 0, 0);
    m_historyImg->hide();
    m_settingImg = makeIcon(QStringLiteral("translate_setting"), int(Code::setting), true);
    m_topImg = makeIcon(QStringLiteral("translate_up"), int(Code::top), true);
    m_shareImg = makeIcon(QStringLiteral("translate_fx"), int(Code::share), true);

    // Stacking: the pop-ups' own arrows and icons above them.
    m_down1Img->raise();
    m_down2Img->raise();
    m_typeImg->raise();
    m_downImg->raise();

    // These backgrounds hold anchored children of their own, so each gets a layout just as the bar
    // did.
    new AnchorLayout(m_bgView);
    new AnchorLayout(m_bgV1iew);
    new AnchorLayout(m_bgV2iew);
    new AnchorLayout(m_bgV3iew);
    // Each control hangs on the right edge of the one before it, so a changed width moves
    // everything after it. From the clock's right edge the row takes 301 for the language pair,
    // 142 for the engine type, 74 for the start button and 4 times 36 for the icons, 661 in all.
    Anchors::make(m_equipmentLab).left(this, 10).centerY(this);
    Anchors::make(m_timeLab).left(m_equipmentLab, 0, Anchors::Right).centerY(this);
    // The width of 291 holds two pop-ups of 120 and leaves 51 between them, where the 26 wide
    // change icon sits centred.
    Anchors::make(m_bgView).left(m_timeLab, 10, Anchors::Right).centerY(this).size(291, 40);
    Anchors::make(m_bgV2iew).left(m_bgView).centerY(m_bgView).size(120, 40);
    Anchors::make(m_sourceBtn).center(m_bgV2iew).size(120, 40);
    Anchors::make(m_down1Img).right(m_bgV2iew, -5).centerY(m_bgV2iew).size(15, 15);
    Anchors::make(m_changeImg).centerX(m_bgView).centerY(m_bgView).size(26, 18);
    Anchors::make(m_bgV3iew).right(m_bgView).centerY(m_bgView).size(120, 40);
    Anchors::make(m_targetBtn).center(m_bgV3iew).size(120, 40);
    Anchors::make(m_down2Img).right(m_bgV3iew, -5).centerY(m_bgV3iew).size(15, 15);
    Anchors::make(m_bgV1iew).left(m_bgView, 10, Anchors::Right).centerY(this).size(132, 40);
    Anchors::make(m_typeBtn).right(m_bgV1iew).top(m_bgV1iew).size(132, 40);
    Anchors::make(m_typeImg).left(m_bgV1iew, 12).centerY(m_bgV1iew).size(15, 15);
    Anchors::make(m_downImg).right(m_bgV1iew, -5).centerY(m_bgV1iew).size(20, 15);
    Anchors::make(m_startBtn).left(m_bgV1iew, 10, Anchors::Right).centerY(this).size(64, 40);
    Anchors::make(m_shareImg).left(m_startBtn, 10, Anchors::Right).centerY(this).size(26, 26);
    Anchors::make(m_headerImg).left(m_shareImg, 10, Anchors::Right).centerY(this).size(26, 26);
    Anchors::make(m_settingImg).left(m_headerImg, 10, Anchors::Right).centerY(this).size(26, 26);
    Anchors::make(m_topImg).left(m_settingImg, 10, Anchors::Right).centerY(this).size(26, 26);
}

// Digits can differ in width from font to font, so several readings are measured and the widest
// wins. If they came to 14, 58 and 60, the result would be 68. Hours of more than two digits are
// not measured.
int TranslateOptionView::clockWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& reading : { QStringLiteral("0s"), QStringLiteral("00:00:00"), QStringLiteral("88:88:88") })
        widest = std::max(widest, metrics.horizontalAdvance(reading));
    return widest + 8;
}

// Gives -1 for a null view and for one without a tag, which didTap ignores; 0 is a real code, the
// header's.
int TranslateOptionView::tagOf(const QWidget* view)
{
    if (!view)
        return -1;
    const QVariant tag = view->property(kTag);
    return tag.isValid() ? tag.toInt() : -1;
}

// Without a parent the icon goes on the bar itself. The object name is the image name and so not
// unique: three icons are called "down".
ImageView* TranslateOptionView::makeIcon(const QString& image, int tag, bool clickable, QWidget* parent)
{
    auto* icon = new ImageView(image, parent ? parent : this);
    icon->setObjectName(image);
    if (clickable) {
        icon->setProperty(kTag, tag);
        icon->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(icon, [this](ClickRecognizer& r) { didTap(r.view()); });
    } else {
        // The icon lies over a pop-up, so mouse events have to pass through it for the pop-up to
        // open there.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        ViewExt::setLayerBackgroundColor(icon, Qt::white);
    }
    return icon;
}

QLabel* TranslateOptionView::makeLabel(const QString& text)
{
    return Style::label(text, systemFont14(), Qt::white, this, Qt::AlignCenter);
}

QWidget* TranslateOptionView::makeBackground(QWidget* parent)
{
    auto* view = new QWidget(parent);
    ViewExt::setLayerBackgroundColor(view, Qt::white);
    // Half of the 40 that the anchors give as height, which makes the ends fully round.
    ViewExt::setCornerRadiusEx(view, 20);
    return view;
}

OptionPopUpButton* TranslateOptionView::makePopUp(QWidget* parent)
{
    auto* button = new OptionPopUpButton(parent);
    button->setFont(systemFont14());
    return button;
}

// A click on the keep-on-top icon makes two reports: the new state through didSelectItem1, then
// code 9 through didSelectItem like any other icon. A listener must not flip the state again at
// code 9. As isTop starts true, the first click reports false and shows translate_up1.
void TranslateOptionView::didTap(QWidget* icon)
{
    const int tag = tagOf(icon);
    if (tag < 0)
        return;
    if (tag == int(Code::top)) {
        isTop = !isTop;
        if (didSelectItem1)
            didSelectItem1(isTop);
        m_topImg->setImageName(isTop ? QStringLiteral("translate_up") : QStringLiteral("translate_up1"));
    }
    if (didSelectItem)
        didSelectItem(tag);
}

void TranslateOptionView::didTap1(CustomButton* button)
{
    // The button is null when the cast in the click handler finds another kind of view.
    if (button && didSelectItem)
        didSelectItem(button->tagIndex);
}

void TranslateOptionView::mousePressEvent(QMouseEvent* event)
{
    // Qt passes a mouse event that a widget does not accept on to its parent, so without this the
    // window behind would get the press.
    event->accept();
}

void TranslateOptionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TranslateOptionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair arrives here instead of in mousePressEvent and is accepted
    // in the same way.
    event->accept();
}
