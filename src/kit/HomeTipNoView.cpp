/*
 * Builds a message card of fixed width whose height follows its text. The constructor places the
 * box and anchors the child views, which the accessors create on first use as children of that
 * box. setMessage then measures the text, picks the type size and moves box, background image and
 * icon together. didTap1 takes the card out of its host; the button gets no handler here.
 */
#include "kit/HomeTipNoView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace {
constexpr int kBoxWidth = 397;
constexpr int kBoxHeight = 255;
// Leaves 20 on either side of the centred message: 397 - 40 = 357.
constexpr int kTextWidth = kBoxWidth - 40;
}

HomeTipNoView::HomeTipNoView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(kBoxWidth, kBoxHeight);
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });

    QWidget* box = bgView();
    // Of the views made here the background image comes first, so the siblings created later are
    // stacked above it.
    Anchors::make(bgImg()).center(box).size(kBoxWidth, kBoxHeight);

    Anchors::make(closeImg()).right(box, -10).top(box, 20).size(20, 20);
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });

    Anchors::make(tip1Lab()).left(box, 20).top(box, 20);
    Anchors::make(iconImg()).centerX(box).centerY(box, -40).size(40, 40);
    Anchors::make(tipLab()).centerX(box).top(iconImg(), 20, Anchors::Bottom);
    Anchors::make(sureBtn()).centerX(box).top(tipLab(), 40, Anchors::Bottom).size(268, 40);
}

QLabel* HomeTipNoView::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(QStringLiteral("提示"), systemFont15(), color333333(), bgView(), Qt::AlignCenter);
    return m_tip1Lab;
}

ImageView* HomeTipNoView::bgImg()
{
    if (!m_bgImg)
        m_bgImg = new ImageView(QStringLiteral("tip_bg1"), bgView());
    return m_bgImg;
}

ImageView* HomeTipNoView::iconImg()
{
    if (!m_iconImg)
        m_iconImg = new ImageView(QStringLiteral("tishi_r"), bgView());
    return m_iconImg;
}

ImageView* HomeTipNoView::closeImg()
{
    if (!m_closeImg)
        m_closeImg = new ImageView(QStringLiteral("close"), bgView());
    return m_closeImg;
}

QLabel* HomeTipNoView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QString(), systemFont(20, QFont::Black), color333333(), bgView(), Qt::AlignCenter);
    return m_tipLab;
}

CustomButton* HomeTipNoView::sureBtn()
{
    if (!m_sureBtn) {
        m_sureBtn = new CustomButton(bgView());
        m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("确定"), systemFont15(), Qt::white);
    }
    return m_sureBtn;
}

void HomeTipNoView::setMessage(const QString& message)
{
    QLabel* label = tipLab();
    const QFont large = systemFont(20, QFont::Black);
    // A line break rules out the large type at once; a width of exactly 357 still counts as one
    // line.
    const bool oneLine
        = !message.contains(QLatin1Char('\n')) && QFontMetrics(large).horizontalAdvance(message) <= kTextWidth;
    // Font, wrapping and text must be set before heightForWidth, which measures the label as it
    // then stands.
    label->setFont(oneLine ? large : systemFont(15, QFont::Black));
    label->setWordWrap(!oneLine);
    label->setText(message);
    const int textHeight = oneLine ? QFontMetrics(large).height() : label->heightForWidth(kTextWidth);
    // Only height beyond one large line grows the box. If that line is 28 high and the wrapped
    // text 70, extra is 42, the box becomes 297 high and its centre drops by 21, which the icon's
    // offset of -61 makes up for.
    const int extra = std::max(0, textHeight - QFontMetrics(large).height());
    Anchors::make(label)
        .width(oneLine ? QFontMetrics(large).horizontalAdvance(message) + 2 : kTextWidth)
        .height(textHeight);
    // Set on each call, so a short message after a long one brings the height back to 255.
    placeBox(kBoxWidth, kBoxHeight + extra);
    Anchors::make(bgImg()).size(kBoxWidth, kBoxHeight + extra);
    // The icon keeps its place from the top of the box.
    Anchors::make(iconImg()).centerY(bgView(), -40 - extra / 2.0);
}

void HomeTipNoView::didTap1()
{
    removeFromSuperview();
}
