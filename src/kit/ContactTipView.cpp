/*
 * Builds the contact card and closes it on a click. The constructor lays out the box through the
 * accessors, each of which creates its child on the first call and returns the same one
 * afterwards; the clicks then lead to didTap() or didTap1(), which both take the card off the view
 * it is attached to.
 */
#include "kit/ContactTipView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

ContactTipView::ContactTipView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(397, 397);
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    QWidget* box = bgView();
    // The background picture is asked for first and so created first, which puts it beneath its
    // siblings. Calling another accessor earlier would place that child under the picture.
    Anchors::make(bgImg()).centerX(box).top(box).size(397, 255);
    Anchors::make(closeImg()).right(box, -10).top(box, 20).size(20, 20);
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(tip1Lab()).left(box, 20).top(box, 20);
    Anchors::make(iconImg()).centerX(box).top(tip1Lab(), 20, Anchors::Bottom).size(240, 240);
    // The button covers 327 to 367 of the box's 397. The code picture ends at 280 plus the title's
    // height, so a title taller than 47 would push it into the button.
    Anchors::make(sureBtn()).centerX(box).bottom(box, -30).size(200, 40);
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { didTap(); });
}

QLabel* ContactTipView::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(QStringLiteral("企业微信"), systemFont15(), color333333(), bgView(), Qt::AlignCenter);
    return m_tip1Lab;
}

ImageView* ContactTipView::bgImg()
{
    if (!m_bgImg)
        m_bgImg = new ImageView(QStringLiteral("tip_bg"), bgView());
    return m_bgImg;
}

ImageView* ContactTipView::iconImg()
{
    if (!m_iconImg)
        m_iconImg = new ImageView(bgView());
    return m_iconImg;
}

ImageView* ContactTipView::closeImg()
{
    if (!m_closeImg)
        m_closeImg = new ImageView(QStringLiteral("close"), bgView());
    return m_closeImg;
}

CustomButton* ContactTipView::sureBtn()
{
    if (!m_sureBtn) {
        m_sureBtn = new CustomButton(bgView());
        // The radius of 20 is half the button's height of 40 set in the constructor, giving round
        // ends.
        m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("确定"), systemFont15(), Qt::white);
    }
    return m_sureBtn;
}

void ContactTipView::didTap()
{
    removeFromSuperview();
}

void ContactTipView::didTap1()
{
    Log::line(QStringLiteral("ContactTipView close"));
    removeFromSuperview();
}
