#include "kit/ImageView.h"

#include "platform/ui/Assets.h"

#include <QPainter>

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

void ImageView::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_name.isEmpty()) {
        painter.drawPixmap(rect(), Assets::pixmap(m_name, size()));
        return;
    }
    if (m_image.isNull())
        return;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter.drawImage(target, m_image);
}
