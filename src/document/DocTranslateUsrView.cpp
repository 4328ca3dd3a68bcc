#include "document/DocTranslateUsrView.h"

#include "home/HomeLayerView.h"
#include "home/HomeStyle.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

DocTranslateUsrView::DocTranslateUsrView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(HomeStyle::label(QStringLiteral("使用教程"), 15, HomeStyle::text333(), m_bgView, Qt::AlignCenter))
    , m_scrollView(new QScrollArea(m_bgView))
    , m_contentView(new QWidget())
    , m_useImg(new ImageView(QStringLiteral("wd_user")))
{
    m_sharedView->setLayerColor(QColor(0, 0, 0, 51));
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(Qt::white);
    m_bgView->setCornerRadius(15);
    m_tip1Lab->setWordWrap(true);

    m_contentView->setFixedSize(600, kPictureHeight);
    m_useImg->setGeometry(0, 0, 600, kPictureHeight);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(600, 500);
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

void DocTranslateUsrView::showGuideImage()
{
    if (m_useImg->parentWidget() != m_contentView) {
        m_useImg->setParent(m_contentView);
        m_useImg->show();
    }
    if (m_scrollView->widget() != m_contentView)
        m_scrollView->setWidget(m_contentView);
}

void DocTranslateUsrView::showEvent(QShowEvent* event)
{
    OverlayView::showEvent(event);
    if (m_placed)
        return;
    showGuideImage();
    // The picture opens with the point (0, 550) of its bottom-left space at
    // the bottom of the visible area, once the area has its size.
    QTimer::singleShot(0, this, [this] {
        if (m_placed)
            return;
        m_placed = true;
        QScrollBar* bar = m_scrollView->verticalScrollBar();
        const int visible = m_scrollView->viewport()->height();
        bar->setValue(qBound(bar->minimum(), kPictureHeight - kOpenAtY - visible, bar->maximum()));
    });
}

void DocTranslateUsrView::didTap1()
{
    removeFromSuperview();
}

void DocTranslateUsrView::bgTap()
{
    Log::line(QStringLiteral("111"));
}
