/*
 * Paints the part of the screen picture under the selection and lays a frame of child widgets over
 * it. The setters may be called before buildFrame: they keep their values, and buildFrame applies
 * the style once the widgets exist. Later changes of size, inset or style all go through
 * layoutFrame, which takes the handle positions from SnipGeometry.
 */
#include "screen/SnipDrawView.h"

#include "kit/ViewExtensions.h"
#include "screen/SnipGeometry.h"
#include "screen/SnipView.h"

#include <QPainter>
#include <QRect>

SnipDrawView::SnipDrawView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SnipDrawView::buildFrame()
{
    // m_lineView doubles as the sign that the frame exists, here and in the setters.
    if (m_lineView)
        return;
    m_bgView = new QWidget(this);
    ViewExt::setLayerBackgroundColor(m_bgView, Qt::transparent);
    ViewExt::setBorderColor(m_bgView, QColor(0, 0, 0, 102));
    ViewExt::setBorderWidth(m_bgView, kFrameWidth);
    m_lineView = new QWidget(this);
    ViewExt::setLayerBackgroundColor(m_lineView, Qt::transparent);
    ViewExt::setBorderColor(m_lineView, QColor(Qt::black));
    ViewExt::setBorderWidth(m_lineView, 1);
    for (int i = 0; i < 8; ++i) {
        auto* quan = new QWidget(this);
        ViewExt::setLayerBackgroundColor(quan, Qt::white);
        ViewExt::setBorderColor(quan, QColor(Qt::black));
        ViewExt::setBorderWidth(quan, 1);
        ViewExt::setCornerRadiusEx(quan, 4);
        m_quans.append(quan);
    }
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setRememberedStyle(m_remembered);
    // A new frame shows its handles in the remembered style alone, whatever setIsHiddenQuan was
    // given before.
    setIsHiddenQuan(m_remembered ? false : true);
    layoutFrame();
}

void SnipDrawView::setIsHiddenQuan(bool hidden)
{
    m_hiddenQuan = hidden;
    if (!m_lineView)
        return;
    // The thin line is left out on purpose of this switch: it stays visible when the handles go.
    m_bgView->setVisible(!hidden);
    for (QWidget* quan : std::as_const(m_quans))
        quan->setVisible(!hidden);
}

void SnipDrawView::setLineInset(int inset)
{
    m_lineInset = inset;
    layoutFrame();
}

void SnipDrawView::setRememberedStyle(bool remembered)
{
    m_remembered = remembered;
    if (!m_lineView)
        return;
    if (remembered) {
        ViewExt::setBorderColor(m_bgView, QColor(Qt::transparent));
        ViewExt::setBorderWidth(m_bgView, 3);
        // Half of the 8-point handle, so the line passes through the corner handles' centres.
        m_lineInset = 4;
    }
    layoutFrame();
}

void SnipDrawView::layoutFrame()
{
    if (!m_lineView)
        return;
    m_bgView->setGeometry(rect());
    m_lineView->setGeometry(rect().adjusted(m_lineInset, m_lineInset, -m_lineInset, -m_lineInset));
    const QList<QRectF> frames = SnipGeometry::handleFrames(size());
    for (int i = 0; i < m_quans.size(); ++i)
        m_quans[i]->setGeometry(frames[i].toRect());
}

QList<QRect> SnipDrawView::frameAreas() const
{
    const QRect all = rect();
    // The extra 1 is the line's own width: an inset of 4 gives a band of 5, an inset of 0 keeps
    // the frame's 4.
    const int band = qMax(kFrameWidth, m_lineInset + 1);
    QList<QRect> areas { QRect(all.left(), all.top(), all.width(), band),
        QRect(all.left(), all.bottom() + 1 - band, all.width(), band), QRect(all.left(), all.top(), band, all.height()),
        QRect(all.right() + 1 - band, all.top(), band, all.height()) };
    if (SnipGeometry::showsHandles(size())) {
        for (const QRectF& handle : SnipGeometry::handleFrames(size()))
            areas.append(handle.toAlignedRect());
    }
    return areas;
}

void SnipDrawView::resizeEvent(QResizeEvent*)
{
    layoutFrame();
}

void SnipDrawView::paintEvent(QPaintEvent*)
{
    if (!snipView || snipView->image.isNull() || !snipView->drawingRect)
        return;
    // The part of the screen picture under the selection (window
    // coordinates, y up) drawn into the whole view.
    const QRectF bounds(0, 0, snipView->width(), snipView->height());
    const QRectF part = SnipGeometry::intersection(*snipView->drawingRect, bounds);
    if (part.isEmpty())
        return;
    const QRectF source = SnipGeometry::windowToWidget(part, snipView->height());
    const QImage& image = snipView->image;
    const qreal ratio = image.devicePixelRatio();
    // The source rectangle of drawImage counts image pixels: at ratio 2, x 100 and width 50 become
    // 200 and 100.
    const QRectF pixels(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio);
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), image, pixels);
}
