#include "screen/ScreenTranslateUsrView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

ScreenTranslateUsrView::ScreenTranslateUsrView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(
          ViewExt::makeLabel(QStringLiteral("使用教程"), systemFont15(), color333333(), Qt::AlignCenter, m_bgView))
    , m_scrollView(new QScrollArea(m_bgView))
    , m_contentView(new QWidget())
    , m_useImg(new ImageView(QStringLiteral("use_img"), m_contentView))
{
    ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, 51));
    ViewExt::setCornerRadiusEx(m_sharedView, 10);
    ViewExt::setLayerBackgroundColor(m_bgView, Qt::white);
    ViewExt::setCornerRadiusEx(m_bgView, 15);

    m_contentView->setFixedSize(600, 360);
    m_useImg->setGeometry(0, 0, 600, 360);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidget(m_contentView);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_contentView->setAutoFillBackground(false);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(600, 300);
    Anchors::make(m_closeImg).right(m_bgView, -10).top(m_bgView, 10).size(20, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 10);
    Anchors::make(m_scrollView)
        .top(m_tip1Lab, 20, Anchors::Bottom)
        .left(m_bgView, 20)
        .right(m_bgView, -20)
        .bottom(m_bgView, -20);

    ClickRecognizer::attach(m_sharedView, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_bgView, [this](ClickRecognizer&) { bgTap(); });
}

void ScreenTranslateUsrView::didTap1()
{
    removeFromSuperview();
}
