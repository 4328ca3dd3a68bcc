#pragma once

#include <QColor>
#include <QString>

class CustomButton;
class HomeCustomView;
class QLabel;
class QWidget;

// Colours and small builders shared by the document and picture tools.
namespace DocStyle {
inline QColor accent()
{
    return QColor(15, 227, 189);
} // primary buttons, texts in progress
inline QColor failed()
{
    return QColor(236, 39, 39);
} // failure and delete
inline QColor succeeded()
{
    return QColor(26, 176, 13);
} // success

// A read-only label with no limit on lines.
QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A button with the accent border and title, no fill, icon hidden.
void outlineButton(CustomButton* button, const QString& title, int pixelSize = 12, qreal radius = 15);
// A button filled with the accent colour, white title, icon hidden.
void filledButton(CustomButton* button, const QString& title, int pixelSize = 12, qreal radius = 15);
// A text button: title and colours, corner radius.
void textButton(HomeCustomView* view, const QString& title, const QColor& titleColor, const QColor& background,
    qreal radius, int pixelSize = 14);
}
