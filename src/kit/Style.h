#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The label factory every screen uses, with the fonts and colours of
// Palette: a read-only text with no border on a clear background.
namespace Style {
// Not editable or selectable, no frame, clear background; the text takes
// the colour (plain and rich text alike) and the alignment as given.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The same in the system font of a pixel size.
QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A plain-text label of the same kind, built empty, that wraps its words
// with no line limit, aligned left and top.
QLabel* wrappingLabel(const QFont& font, const QColor& color, QWidget* parent);

void setTextColor(QLabel* label, const QColor& color);
QColor textColor(const QLabel* label);
}
