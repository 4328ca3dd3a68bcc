/*
 * Paints either a named asset or a bitmap, never both: setting one drops the other, asks for a
 * repaint and emits imageChanged. paintEvent tries the name first, then the bitmap, and draws
 * nothing when neither is set. Scaling and corner radius alter the painting alone, so they emit no
 * signal.
 */
#include "kit/ImageView.h"

#include "platform/ui/Assets.h"

#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
}

ImageView::ImageView(const QString& imageName, QWidget* parent)
    : QWidget(parent)
    , m_name(imageName)
{
}

void ImageView::setImageName(const QString& name)
{
    m_name = name;
    m_image = QImage();
    update();
    emit imageChanged();
}

void ImageView::setImage(const QImage& image)
{
    m_name.clear();
    m_image = image;
    update();
    emit imageChanged();
}

void ImageView::clear()
{
    m_name.clear();
    m_image = QImage();
    update();
    emit imageChanged();
}

void ImageView::setScaling(Scaling scaling)
{
    m_scaling = scaling;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (m_cornerRadius > 0) {
        // Painting through an anti-aliased clip path smooths the rim; a
        // widget mask would cut it pixel by pixel.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    if (!m_name.isEmpty()) {
        // A named image fills the whole view; m_scaling has no say here.
        painter.drawPixmap(rect(), Assets::pixmap(m_name, size()));
        return;
    }
    if (m_image.isNull())
        return;
    // Size in logical pixels: a 200 x 100 bitmap with ratio 2 counts as 100 x 50, and in a 50 x 50
    // view is fitted to 50 x 25.
    const QSizeF own = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    QSizeF fitted = own.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    if (m_scaling == Scaling::ProportionallyDown && own.width() <= width() && own.height() <= height())
        fitted = own;
    const QRectF target(
        (width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    // Unscaled bitmaps start on a whole pixel, since a fractional origin would blur them.
    if (fitted == own) {
        painter.drawImage(target.topLeft().toPoint(), m_image);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
