/*
 * A combo box that paints only its current title, centred and shortened to fit. Items are loaded
 * with signals blocked, so the index changes of a refill do not reach listeners.
 */
#include "kit/PopUpButton.h"

#include <QPainter>

PopUpButton::PopUpButton(int pixelSize, QWidget* parent)
    : QComboBox(parent)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(1);
}

void PopUpButton::setTitles(const QStringList& titles)
{
    const QSignalBlocker block(this);
    clear();
    addItems(titles);
    setCurrentIndex(-1);
}

void PopUpButton::selectItemWithTitle(const QString& title)
{
    setCurrentIndex(findText(title, Qt::MatchExactly));
}

void PopUpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    p.setFont(font());
    // The 8 pixels leave 4 free on each side of the centred title: a box 100 wide shortens it at
    // 92.
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, width() - 8);
    p.drawText(rect(), Qt::AlignCenter, text);
}
