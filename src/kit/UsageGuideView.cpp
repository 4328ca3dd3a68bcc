/*
 * Shows a tall picture in a scrolling card over a dimmed backdrop. The constructor lays out the
 * views but keeps the picture out of the scroll area; a short timer or the first show event,
 * whichever comes first, has showGuideImage put it in. If the guide names an opening point, the
 * first showing scrolls there once the event loop has let the layout settle, and m_placed keeps
 * later showings from scrolling again. With fitWidth set, a resize of the viewport rescales
 * content and picture together.
 */
#include "kit/UsageGuideView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kWidth = 600;
}

// The content and the picture start without a parent, so this object must delete them itself until
// showGuideImage hands them over.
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
    // A slim bar without arrow buttons, drawn over nothing but its handle.
    m_scrollView->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 60); border-radius: 4px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    // The viewport also narrows when the scroll bar appears, so the picture is refitted on its
    // resizes and not just once.
    if (guide.fitWidth)
        m_scrollView->viewport()->installEventFilter(this);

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

    // With this as the timer's context, the call is dropped if the guide is deleted first.
    QTimer::singleShot(10, this, [this] { showGuideImage(); });
}

UsageGuideView::~UsageGuideView()
{
    // Before the picture is put in place, the content and the picture have
    // no parent to delete them.
    if (!m_useImg->parentWidget())
        delete m_useImg;
    // The picture is tested before this delete: were it a child of the content, it would go with
    // it, and its parent could no longer be read.
    if (!m_contentView->parentWidget())
        delete m_contentView;
}

// Runs from both the timer and showEvent; the two checks make a second call do nothing.
void UsageGuideView::showGuideImage()
{
    if (m_useImg->parentWidget() != m_contentView) {
        m_useImg->setParent(m_contentView);
        // setParent hides a widget, so it has to be shown again.
        m_useImg->show();
    }
    if (m_scrollView->widget() != m_contentView)
        m_scrollView->setWidget(m_contentView);
}

QSize UsageGuideView::pictureSize() const
{
    return m_contentView->size();
}

void UsageGuideView::fitPicture()
{
    const int width = m_scrollView->viewport()->width();
    if (!m_guide.fitWidth || width <= 0)
        return;
    // Keeps the picture's shape: a height of 3000 at a viewport width of 552 becomes 3000 * 552 /
    // 600 = 2760.
    const QSize size(width, int(qRound(qreal(m_guide.pictureHeight) * width / kWidth)));
    // A new content size can show or hide the scroll bar, which resizes the viewport and leads
    // back here; an unchanged size ends that.
    if (m_contentView->size() == size)
        return;
    m_contentView->setFixedSize(size);
    m_useImg->setGeometry(QRect(QPoint(0, 0), size));
}

bool UsageGuideView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        fitPicture();
    return OverlayView::eventFilter(watched, event);
}

void UsageGuideView::showEvent(QShowEvent* event)
{
    OverlayView::showEvent(event);
    if (m_placed)
        return;
    showGuideImage();
    // An openAtY of 0 still counts as set and opens the picture at its bottom.
    if (!m_guide.openAtY) {
        m_placed = true;
        return;
    }
    // Once the area has its size.
    QTimer::singleShot(0, this, [this] {
        // Hiding and showing again before this runs queues a second call, which must not move the
        // picture.
        if (m_placed)
            return;
        m_placed = true;
        // The scale below is read from the fitted size, so the fit comes first.
        fitPicture();
        QScrollBar* bar = m_scrollView->verticalScrollBar();
        const int visible = m_scrollView->viewport()->height();
        // openAtY is in unscaled picture points. With a height of 3000 shown as 2760 the scale is
        // 0.92, so 500 becomes 460; with 400 visible the bar goes to 2760 - 460 - 400 = 1900, held
        // within its range.
        const qreal scale = qreal(pictureSize().height()) / m_guide.pictureHeight;
        const int fromBottom = int(qRound(*m_guide.openAtY * scale));
        bar->setValue(qBound(bar->minimum(), pictureSize().height() - fromBottom - visible, bar->maximum()));
    });
}

void UsageGuideView::didTap1()
{
    removeFromSuperview();
}
