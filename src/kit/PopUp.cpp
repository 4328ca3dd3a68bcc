/*
 * Gives a combo box the appearance described by a PopUpLook, through a style sheet or by its own
 * painting. setLook() turns the look into a font, a size policy and, for drawnByStyle, a style
 * sheet; paintEvent() follows the same flag and either leaves the work to QComboBox or draws the
 * bezel and the title. Index -1 stands for no selection throughout.
 */
#include "kit/PopUp.h"

#include <QPainter>

namespace {

// QColor::name() carries no alpha, so it serves opaque colours only; black with alpha 128 is
// written as "rgba(0, 0, 0, 128)".
QString cssColor(const QColor& color)
{
    if (color.alpha() == 0)
        return QStringLiteral("transparent");
    if (color.alpha() == 255)
        return color.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}

PopUp::PopUp(const PopUpLook& look, QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setLook(look);
}

void PopUp::setLook(const PopUpLook& look)
{
    m_look = look;
    if (look.font) {
        setFont(*look.font);
    } else if (look.pixelSize > 0) {
        QFont f = font();
        f.setPixelSize(look.pixelSize);
        setFont(f);
    }
    if (look.translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    if (look.fitsTitles) {
        // Together with a minimum of one character, this keeps long titles from widening the size
        // hint.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(1);
    }
    if (look.drawnByStyle) {
        setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding-left: %3px; }"
                                     "QComboBox::drop-down { border: none; width: 0px; }"
                                     "QComboBox QAbstractItemView { background: %4; color: %5; }")
                          .arg(cssColor(look.fill), cssColor(look.text))
                          .arg(look.titleInsets.left())
                          .arg(cssColor(look.listFill), cssColor(look.listText)));
    }
    update();
}

void PopUp::setTitles(const QStringList& titles)
{
    // Filling an empty combo box selects its first item; the block keeps that passing change, and
    // the reset to -1, from listeners.
    const QSignalBlocker block(this);
    clear();
    addItems(titles);
    setCurrentIndex(-1);
}

bool PopUp::selectItemWithTitle(const QString& title, Qt::MatchFlags match)
{
    const int index = findText(title, match);
    // A failed search gives -1, which clears the selection. Signals are not blocked here, so a
    // changed index is announced.
    setCurrentIndex(index);
    return index >= 0;
}

QString PopUp::titleOfSelectedItem() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}

QRect PopUp::titleRect() const
{
    return rect().marginsRemoved(m_look.titleInsets);
}

void PopUp::paintEvent(QPaintEvent* event)
{
    if (m_look.drawnByStyle) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (m_look.fill.alpha() > 0 || m_look.frame.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, the one-pixel frame falls on whole pixels: a box 100 wide is
        // outlined from 0.5 to 99.5.
        const QRectF bezel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(m_look.frame.alpha() > 0 ? QPen(m_look.frame, 1) : QPen(Qt::NoPen));
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(bezel, m_look.radius, m_look.radius);
    }
    QColor color = m_look.text;
    // The factor multiplies the colour's own alpha: 0.8 at a factor of 0.5 gives 0.4.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * m_look.disabledTextAlpha);
    painter.setPen(color);
    painter.setFont(font());
    const QRect area = titleRect();
    painter.drawText(area, Qt::AlignCenter, fontMetrics().elidedText(currentText(), Qt::ElideRight, area.width()));
}
