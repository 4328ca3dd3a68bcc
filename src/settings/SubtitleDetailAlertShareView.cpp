/*
 * Covers its parent with a dark shade and a small card offering text or audio export. A click on a
 * choice goes through report to the owner's callback as a code and leaves the overlay open; a
 * click on the shade takes the overlay away and reports nothing.
 */
#include "settings/SubtitleDetailAlertShareView.h"

#include "kit/ClickRecognizer.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

SubtitleDetailAlertShareView::SubtitleDetailAlertShareView(QWidget* parent)
    : OverlayView(parent)
    , m_shareView(new QWidget(this))
    , m_contentView(new QWidget(this))
    , m_titleLab(Style::label(QStringLiteral("选择导出项目"), systemFont16(), color666666(), m_contentView))
    , m_selectLab(Style::label(QStringLiteral("仅文本"), systemFont15(), color333333(), m_contentView))
    , m_select1Lab(Style::label(QStringLiteral("仅音频"), systemFont15(), color333333(), m_contentView))
{
    // 0.7 of 255 is cut to an alpha of 178.
    ViewExt::setLayerBackgroundColor(m_shareView, QColor(0, 0, 0, int(0.7 * 255)));
    ViewExt::setLayerBackgroundColor(m_contentView, Qt::white);
    ViewExt::setCornerRadiusEx(m_contentView, 10);
    // The shade fills the whole overlay but was created before the card, so it lies beneath it and
    // the choices stay clickable.
    Anchors::make(m_shareView).edges(this);
    // 120 x 100, wider and taller only when the three lines need more room:
    // the title keeps a margin from the card's edges.
    const int needed = 15 + m_titleLab->sizeHint().height() + 10 + m_selectLab->sizeHint().height() + 10
        + m_select1Lab->sizeHint().height() + 10;
    // Heights add up the same way: with three lines of 20 each, needed is 45 + 60 = 105, so the
    // card grows from 100 to 105.
    const int wide = m_titleLab->sizeHint().width() + 2 * kTitleMargin;
    Anchors::make(m_contentView).right(this, -80).centerY(this, -50).size(std::max(120, wide), std::max(100, needed));
    Anchors::make(m_titleLab).centerX(m_contentView).top(m_contentView, 15);
    Anchors::make(m_selectLab).centerX(m_contentView).top(m_titleLab, 10, Anchors::Bottom);
    Anchors::make(m_select1Lab).centerX(m_contentView).top(m_selectLab, 10, Anchors::Bottom);
    ClickRecognizer::attach(m_selectLab, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_select1Lab, [this](ClickRecognizer&) { didTap2(); });
    ClickRecognizer::attach(m_shareView, [this](ClickRecognizer&) { didTap1(); });
}

void SubtitleDetailAlertShareView::report(int code)
{
    // With no callback set, the click has no effect.
    if (didSelectItem)
        didSelectItem(code);
}

void SubtitleDetailAlertShareView::didTap()
{
    report(Text);
}

void SubtitleDetailAlertShareView::didTap2()
{
    report(Audio);
}

void SubtitleDetailAlertShareView::didTap1()
{
    removeFromSuperview();
    // Deletion waits for the event loop, because this runs inside the click handler of a child
    // that is destroyed with the overlay.
    deleteLater();
}
