#pragma once

#include <QColor>
#include <QFont>

// Colours and fonts of the home window.
namespace HomeStyle {
inline QColor accent() { return QColor(15, 227, 189); }
inline QColor text333() { return QColor(0x33, 0x33, 0x33); }
inline QColor text666() { return QColor(0x66, 0x66, 0x66); }
inline QColor text999() { return QColor(0x99, 0x99, 0x99); }
inline QColor pageBackground() { return QColor(0xF9, 0xF9, 0xF9); }

// The system font at a pixel size; heaviest weight when bold.
inline QFont font(int px, bool heaviest = false)
{
    QFont f;
    f.setPixelSize(px);
    if (heaviest)
        f.setWeight(QFont::Black);
    return f;
}
}

#include <QLabel>

namespace HomeStyle {
// A plain label: not editable, no border, clear background.
inline QLabel* label(const QString& text, int px, const QColor& color, QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* lab = new QLabel(text, parent);
    lab->setFont(font(px));
    QPalette pal = lab->palette();
    pal.setColor(QPalette::WindowText, color);
    lab->setPalette(pal);
    lab->setAlignment(align);
    return lab;
}
inline void setTextColor(QLabel* lab, const QColor& color)
{
    QPalette pal = lab->palette();
    pal.setColor(QPalette::WindowText, color);
    lab->setPalette(pal);
}
}
