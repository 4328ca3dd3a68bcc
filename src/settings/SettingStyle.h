#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Looks shared by the settings pages: the accent of selected items and the
// read-only labels of the pages.
namespace SettingStyle {
// RGB 15, 227, 189: titles and fills of selected choices and menu items.
QColor accent(double alpha = 1.0);

// A read-only label without border on a clear background, left aligned.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// A word-wrapping label (no line limit) of the same kind.
QLabel* wrappingLabel(const QFont& font, const QColor& color, QWidget* parent);
// The bold system font used by headings (weight value 1.0).
QFont headingFont(int pixelSize);

// A text colour of a label.
void setTextColor(QLabel* label, const QColor& color);
QColor textColor(const QLabel* label);
}
