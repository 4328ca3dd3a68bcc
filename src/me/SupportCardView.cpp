/*
 * Assembles the shared card frame and routes its clicks. Two targets, the dimmed area and the
 * close icon, lead to didTap1, which takes the card off its host; the box and its artwork lead to
 * the empty bgTap.
 */
#include "me/SupportCardView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

SupportCardView::SupportCardView(const QString& title, int boxHeight, QWidget* parent)
    : TipCardView(Qt::white, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_title(Style::label(title, systemFont15(), color333333(), bgView(), Qt::AlignCenter))
{
    // The width matches the 397 of the header artwork anchored below, so the artwork spans the box
    // exactly; change both together.
    placeBox(397, boxHeight);
    QWidget* box = bgView();
    m_title->setWordWrap(true);
    m_closeImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    // The empty handler is there to take the click, so that pressing the box does not close the
    // card.
    ClickRecognizer::attach(box, [this](ClickRecognizer&) { bgTap(); });
    ClickRecognizer::attach(m_bgImg, [this](ClickRecognizer&) { bgTap(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(m_bgImg).centerX(box).top(box).size(397, 255);
    Anchors::make(m_closeImg).right(box, -10).top(box, 20).size(20, 20);
    Anchors::make(m_title).left(box, 20).top(box, 20);
}

void SupportCardView::didTap1()
{
    removeFromSuperview();
}
