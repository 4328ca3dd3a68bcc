/*
 * Builds a button out of a title label and an icon, both made on first use and then kept as
 * children of the button. Both constructors end in build(), which asks for the two children and
 * anchors them, so later calls find them in place. The mouse handlers take the events and report
 * no click themselves.
 */
#include "kit/CustomButton.h"

#include "kit/ImageView.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QMouseEvent>

CustomButton::CustomButton(QWidget* parent)
    : QWidget(parent)
{
    build();
}

CustomButton::CustomButton(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    build();
}

void CustomButton::build()
{
    QLabel* title = titleLab();
    Anchors::make(title).centerY(this).left(this, 10).right(this, -10);
    ImageView* icon = iconImg();
    Anchors::make(icon).centerY(this).size(10, 7).right(this, -5);
}

QLabel* CustomButton::titleLab()
{
    if (!m_titleLab) {
        m_titleLab = new QLabel(this);
        m_titleLab->setAlignment(Qt::AlignCenter);
        m_titleLab->setTextInteractionFlags(Qt::NoTextInteraction);
        m_titleLab->setAttribute(Qt::WA_TranslucentBackground);
        m_titleLab->setFrameShape(QFrame::NoFrame);
    }
    return m_titleLab;
}

ImageView* CustomButton::iconImg()
{
    if (!m_iconImg)
        m_iconImg = new ImageView(QStringLiteral("translate_down"), this);
    return m_iconImg;
}

void CustomButton::setTitle(const QString& title, const QFont& font, const QColor& color)
{
    QLabel* label = titleLab();
    label->setText(title);
    label->setFont(font);
    // The label's palette is copied and put back with one role changed, so its other colours stay
    // as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void CustomButton::styleFilled(
    const QColor& background, qreal cornerRadius, const QString& title, const QFont& font, const QColor& titleColor)
{
    ViewExt::setLayerBackgroundColor(this, background);
    ViewExt::setCornerRadiusEx(this, cornerRadius);
    setTitle(title, font, titleColor);
    iconImg()->hide();
}

void CustomButton::mousePressEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("CustomButton mouseDown"));
    event->accept();
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("CustomButton mouseUp"));
    event->accept();
}

// Handled apart because the QWidget version would call mousePressEvent() and log a second press.
void CustomButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
