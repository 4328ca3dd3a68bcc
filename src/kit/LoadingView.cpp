/*
 * Assembles a busy overlay from a dark layer, a white card, a spinner and a text label, and
 * switches it on and off. The accessors create each part once, so showOver and dismiss can
 * alternate on the same views. showOver sets the text before attaching and starts the spinner
 * last; dismiss stops it before detaching.
 */
#include "kit/LoadingView.h"

#include "kit/Palette.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

LoadingView::LoadingView(QWidget* parent)
    : OverlayView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    new AnchorLayout(this);
    QWidget* shared = sharedView();
    QWidget* card = bgView();
    ProgressIndicatorLayer* spinner = progressLab();
    QLabel* tip = tipLab();
    new AnchorLayout(card);
    Anchors::make(shared).edges(this);
    Anchors::make(card).center(this).size(110, 100);
    // Offsets are from the card's centre: at a height of 100 the spinner is centred at 30 and
    // spans 10 to 50, so the text starts at 60.
    Anchors::make(spinner).centerX(card).centerY(card, -20).size(40, 40);
    Anchors::make(tip).top(spinner, 10, Anchors::Bottom).centerX(card);
    // The dark layer covers the whole overlay, so the card has to lie above it.
    card->raise();
}

QWidget* LoadingView::sharedView()
{
    if (!m_sharedView) {
        m_sharedView = new QWidget(this);
        m_sharedView->setObjectName(QStringLiteral("sharedView"));
        // An alpha of int(76.5) = 76 lets the host show through at about 70 percent.
        ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, int(0.3 * 255)));
        ViewExt::setCornerRadiusEx(m_sharedView, 5);
    }
    return m_sharedView;
}

QWidget* LoadingView::bgView()
{
    if (!m_bgView) {
        m_bgView = new QWidget(this);
        m_bgView->setObjectName(QStringLiteral("bgView"));
        ViewExt::setLayerBackgroundColor(m_bgView, Qt::white);
        ViewExt::setCornerRadiusEx(m_bgView, 5);
    }
    return m_bgView;
}

ProgressIndicatorLayer* LoadingView::progressLab()
{
    if (!m_progressLab) {
        m_progressLab = new ProgressIndicatorLayer(color666666(), 40, bgView());
        m_progressLab->setObjectName(QStringLiteral("progressLab"));
    }
    return m_progressLab;
}

QLabel* LoadingView::tipLab()
{
    if (!m_tipLab) {
        m_tipLab = Style::label(
            QStringLiteral("加载中。。。"), systemFont(15, QFont::Black), Qt::black, bgView(), Qt::AlignCenter);
        m_tipLab->setObjectName(QStringLiteral("tipLab"));
    }
    return m_tipLab;
}

void LoadingView::showOver(QWidget* host, const QString& text)
{
    tipLab()->setText(text);
    // Fits the label to the new text, which may be longer or shorter than the last one.
    tipLab()->adjustSize();
    attachTo(host);
    progressLab()->start();
}

void LoadingView::dismiss()
{
    progressLab()->stop();
    removeFromSuperview();
}
