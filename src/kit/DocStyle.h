#pragma once

#include <QColor>
#include <QString>

class CustomButton;
class HomeCustomView;
class QWidget;

// Builders of the document and picture tools' buttons over the kit's palette
// (accentColor, failureColor) and labels (Style::label).
namespace DocStyle {
// Green of a finished job.
inline QColor succeeded()
{
    return QColor(26, 176, 13);
}

// A button with the accent border and title, no fill, icon hidden.
void outlineButton(CustomButton* button, const QString& title, int pixelSize = 12, qreal radius = 15);
// A button filled with the accent colour, white title, icon hidden.
void filledButton(CustomButton* button, const QString& title, int pixelSize = 12, qreal radius = 15);
// A text button: title and colours, corner radius.
void textButton(HomeCustomView* view, const QString& title, const QColor& titleColor, const QColor& background,
    qreal radius, int pixelSize = 14);
}
