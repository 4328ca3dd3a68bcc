#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

// Layer properties available on every widget, and the label style the
// screens share. Setting a property gives the widget a layer (ViewLayer).
namespace ViewExt {
void setWantsLayer(QWidget* view);
bool wantsLayer(const QWidget* view);

void setCornerRadiusEx(QWidget* view, double radius);
double cornerRadiusEx(const QWidget* view); // 0 without a layer
void setBorderWidth(QWidget* view, double width);
double borderWidth(const QWidget* view); // 0 without a layer
// No colour clears the border colour.
void setBorderColor(QWidget* view, std::optional<QColor> color);
std::optional<QColor> borderColor(const QWidget* view);
void setLayerBackgroundColor(QWidget* view, const QColor& color);
QColor layerBackgroundColor(const QWidget* view); // invalid without a layer

// A read-only label: no border, clear background, the given font, colour
// and alignment (always centred vertically), text not selectable.
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment alignment = Qt::AlignHCenter, QWidget* parent = nullptr);
}
