#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

// Layer properties available on every widget. Setting a property gives the
// widget a layer (ViewLayer).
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
}
