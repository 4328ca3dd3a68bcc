#include "kit/UsageGuideView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kWidth = 600;
}

UsageGuideView::UsageGuideView(const Guide& guide, QWidget* parent)
    : OverlayView(parent)
    , m_guide(guide)
    , m_sharedView(new PaintedLayerView(this))
    , m_bgView(new PaintedLayerView(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(QStringLiteral("使用教程"), systemFont15(), color333333(), m_bgView, Qt::AlignCenter))
    , m_scrollView(new QScrollArea(m_bgView))
    , m_contentView(new QWidget())
    , m_useImg(new ImageView(guide.picture))
{
    m_sharedView->setBackgroundColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(15);

    m_contentView->setFixedSize(kWidth, guide.pictureHeight);
    m_contentView->setAutoFillBackground(false);
    m_useImg->setGeometry(0, 0, kWidth, guide.pictureHeight);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(guide.verticalBar);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(kWidth, guide.cardHeight);
    Anchors::make(m_closeImg).right(m_bgView, -10).top(m_bgView, 10).size(20, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 10);
    Anchors::make(m_scrollView)
        .top(m_tip1Lab, 20, Anchors::Bottom)
        .left(m_bgView, 20)
        .right(m_bgView, -20)
        .bottom(m_bgView, -20);

    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_bgView, [this](ClickRecognizer&) { bgTap(); });

    QTimer::singleShot(10, this, [this] { showGuideImage(); });
}

UsageGuideView::~UsageGuideView()
{
    // Before the picture is put in place, the content and the picture have
    // no parent to delete them.
    if (!m_useImg->parentWidget())
        delete m_useImg;
    if (!m_contentView->parentWidget())
        delete m_contentView;
}

void UsageGuideView::showGuideImage()
{
    if (m_useImg->parentWidget() != m_contentView) {
        m_useImg->setParent(m_contentView);
        m_useImg->show();
    }
    if (m_scrollView->widget() != m_contentView)
        m_scrollView->setWidget(m_contentView);
}

void UsageGuideView::showEvent(QShowEvent* event)
{
    OverlayView::showEvent(event);
    if (m_placed)
        return;
    showGuideImage();
    if (!m_guide.openAtY) {
        m_placed = true;
        return;
    }
    // Once the area has its size.
    QTimer::singleShot(0, this, [this] {
        if (m_placed)
            return;
        m_placed = true;
        QScrollBar* bar = m_scrollView->verticalScrollBar();
        const int visible = m_scrollView->viewport()->height();
        bar->setValue(qBound(bar->minimum(), m_guide.pictureHeight - *m_guide.openAtY - visible, bar->maximum()));
    });
}

void UsageGuideView::didTap1()
{
    removeFromSuperview();
}
