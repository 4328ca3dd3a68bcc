/*
 * Keeps a tip's box just large enough for its text. Two events lead to fitBox(): a layout request
 * at the box, sent when the label's text changes, and a resize of the area. It measures the text,
 * bounds the width, derives the height and moves the anchors only when the size differs from
 * m_boxSize.
 */
#include "kit/CustomTipView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace {
constexpr int kMinWidth = 130;
constexpr int kMinHeight = 40;
// Room around the text inside the box, and around the box in the area.
constexpr int kPadX = 16;
constexpr int kPadY = 8;
constexpr int kMargin = 20;
}

CustomTipView::CustomTipView(QWidget* parent)
    : TipCardView(Qt::black, parent)
{
    placeBox(kMinWidth, kMinHeight);
    m_boxSize = QSize(kMinWidth, kMinHeight);
    QWidget* box = bgView();
    tipLab()->setWordWrap(true);
    tipLab()->setContentsMargins(kPadX, 0, kPadX, 0);
    Anchors::make(tipLab()).centerY(box).left(box).right(box);
    // A new text asks its box for a new layout: the box then fits it.
    box->installEventFilter(this);
}

QLabel* CustomTipView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("提示"), systemFont15(), Qt::white, bgView(), Qt::AlignCenter);
    return m_tipLab;
}

bool CustomTipView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bgView() && event->type() == QEvent::LayoutRequest)
        fitBox();
    return TipCardView::eventFilter(watched, event);
}

void CustomTipView::resizeEvent(QResizeEvent* event)
{
    TipCardView::resizeEvent(event);
    fitBox();
}

void CustomTipView::fitBox()
{
    QLabel* label = tipLab();
    // An area 400 wide leaves room 360: text 200 wide gives a box of 232, text 50 wide the minimum
    // of 130. An area without a width yet counts as 600. The outer max keeps room from falling
    // below kMinWidth, as std::clamp needs ordered bounds.
    const int room = std::max(kMinWidth, (width() > 0 ? width() : 600) - 2 * kMargin);
    const QRect text = label->fontMetrics().boundingRect(
        QRect(0, 0, room - 2 * kPadX, 100000), Qt::AlignCenter | Qt::TextWordWrap, label->text());
    const int boxWidth = std::clamp(text.width() + 2 * kPadX, kMinWidth, room);
    const int textHeight = label->heightForWidth(boxWidth);
    const QSize box(boxWidth, std::max(kMinHeight, textHeight + 2 * kPadY));
    // Ends the round of layout requests that a new size can itself set off.
    if (box == m_boxSize)
        return;
    m_boxSize = box;
    Anchors::make(bgView()).size(box.width(), box.height());
    Anchors::make(label).height(std::max(textHeight, label->fontMetrics().height()));
}
