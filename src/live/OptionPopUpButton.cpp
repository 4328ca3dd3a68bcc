#include "live/OptionPopUpButton.h"

#include <QPainter>

OptionPopUpButton::OptionPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

void OptionPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = titleColor;
    if (!isEnabled())
        color.setAlphaF(0.4f);
    painter.setPen(color);
    painter.setFont(font());
    const QRect area = titleRect();
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(currentText(), Qt::ElideRight, area.width()));
}

QRect OptionPopUpButton::titleRect() const
{
    return rect().adjusted(14, 0, -18, 0);
}
