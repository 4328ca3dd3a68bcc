/*
 * Creates the label and the image as children without placing them, and accepts mouse presses and
 * releases, since Qt would pass ignored ones on to the parent.
 */
#include "account/ImageCaptionView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"

#include <QLabel>
#include <QMouseEvent>

ImageCaptionView::ImageCaptionView(const QString& caption, int pixelSize, const QString& image, QWidget* parent)
    : QWidget(parent)
    , m_textFiled(Style::label(caption, pixelSize, color333333(), this))
    , m_logoImg(new ImageView(image, this))
{
}

void ImageCaptionView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ImageCaptionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
