/*
 * Builds the language bar from an outer box with two inner boxes, each filled by a pop-up with an
 * arrow over its right end. The arrows and the middle picture let the mouse through, so a click on
 * an arrow still opens the pop-up. Presses and releases that reach the bar itself are logged and
 * stop there.
 */
#include "document/DocTranslateTopView.h"

#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/PopUpButton.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QMouseEvent>

namespace {
PaintedLayerView* box(QWidget* parent)
{
    auto* view = new PaintedLayerView(parent);
    view->setBackgroundColor(Qt::white);
    // A radius of 20 is half of a 40 high bar, which gives fully round ends.
    view->setCornerRadius(20);
    return view;
}

ImageView* arrow(QWidget* parent)
{
    auto* image = new ImageView(QStringLiteral("down"), parent);
    image->setAttribute(Qt::WA_StyledBackground, true);
    // The fill uses the palette's Window colour, set to white below, so the arrow covers what the
    // pop-up draws beneath it.
    image->setAutoFillBackground(true);
    QPalette pal = image->palette();
    pal.setColor(QPalette::Window, Qt::white);
    image->setPalette(pal);
    // The arrow is a picture over the pop-up: clicks go to the pop-up.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}
}

DocTranslateTopView::DocTranslateTopView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(box(this))
    , m_bg1View(box(m_bgView))
    , m_bg2View(box(m_bgView))
    , m_downImg(nullptr)
    , m_down1Img(nullptr)
    , m_sourceBtn(new PopUpButton(14, m_bg1View))
    , m_changeImg(new ImageView(QStringLiteral("translate_change2"), m_bgView))
    , m_targetBtn(new PopUpButton(14, m_bg2View))
{
    m_sourceBtn->setObjectName(QStringLiteral("sourceBtn"));
    m_targetBtn->setObjectName(QStringLiteral("targetBtn"));
    // The arrows are created after the pop-ups because later siblings are stacked on top. They are
    // not built in the initialiser list, where their members come before the pop-ups and would put
    // them underneath.
    m_downImg = arrow(m_bg1View);
    m_down1Img = arrow(m_bg2View);
    m_changeImg->setAttribute(Qt::WA_TransparentForMouseEvents);

    Anchors::make(m_bgView).edges(this);
    // Each inner box stops 20 short of the centre. In a bar 300 wide they cover 0 to 130 and 170
    // to 300, and the 25 wide picture stands in the gap of 40.
    Anchors::make(m_bg1View).left(m_bgView).top(m_bgView).bottom(m_bgView).right(m_bgView, -20, Anchors::CenterX);
    Anchors::make(m_sourceBtn).edges(m_bg1View);
    Anchors::make(m_downImg).centerY(m_sourceBtn).right(m_sourceBtn).size(20, 20);
    Anchors::make(m_changeImg).center(m_bgView).size(25, 25);
    Anchors::make(m_bg2View).right(m_bgView).top(m_bgView).bottom(m_bgView).left(m_bgView, 20, Anchors::CenterX);
    Anchors::make(m_targetBtn).edges(m_bg2View);
    Anchors::make(m_down1Img).centerY(m_bg2View).right(m_bg2View).size(20, 20);
}

void DocTranslateTopView::mousePressEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("DocTranslateTopView mouseDown"));
    // Accepting the event keeps it from passing on to the parent widget.
    event->accept();
}

void DocTranslateTopView::mouseReleaseEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("DocTranslateTopView mouseUp"));
    event->accept();
}
