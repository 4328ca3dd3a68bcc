#include "settings/SettingPopUpButton.h"

#include "kit/Palette.h"

#include <QPainter>

SettingPopUpButton::SettingPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setFont(systemFont15());
    setFocusPolicy(Qt::NoFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

void SettingPopUpButton::selectItemWithTitle(const QString& title)
{
    setCurrentIndex(findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SettingPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 3, 3);
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(0, 0, 0, 100));
    painter.setFont(font());
    // The right end is left free for the arrow image laid over it.
    const QRect area = rect().adjusted(8, 0, -24, 0);
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(currentText(), Qt::ElideRight, area.width()));
}
