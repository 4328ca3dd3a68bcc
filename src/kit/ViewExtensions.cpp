/*
 * Forwards styling calls to the ViewLayer kept as a child of the widget. The setters go through
 * ViewLayer::ensure, which makes a missing layer and gives nullptr for a null view, so they then
 * do nothing. The getters use ViewLayer::of and so leave a widget without a layer as it is.
 */
#include "kit/ViewExtensions.h"

#include "kit/ViewLayer.h"

namespace ViewExt {

void setWantsLayer(QWidget* view)
{
    ViewLayer::ensure(view);
}

bool wantsLayer(const QWidget* view)
{
    return ViewLayer::of(view) != nullptr;
}

void setCornerRadiusEx(QWidget* view, double radius)
{
    if (ViewLayer* layer = ViewLayer::ensure(view))
        layer->setCornerRadius(radius);
}

double cornerRadiusEx(const QWidget* view)
{
    const ViewLayer* layer = ViewLayer::of(view);
    return layer ? layer->cornerRadius() : 0;
}

void setBorderWidth(QWidget* view, double width)
{
    if (ViewLayer* layer = ViewLayer::ensure(view))
        layer->setBorderWidth(width);
}

double borderWidth(const QWidget* view)
{
    const ViewLayer* layer = ViewLayer::of(view);
    return layer ? layer->borderWidth() : 0;
}

void setBorderColor(QWidget* view, std::optional<QColor> color)
{
    if (ViewLayer* layer = ViewLayer::ensure(view))
        layer->setBorderColor(color);
}

// An empty result means either no layer or a layer without a border colour; wantsLayer tells the
// two apart.
std::optional<QColor> borderColor(const QWidget* view)
{
    const ViewLayer* layer = ViewLayer::of(view);
    return layer ? layer->borderColor() : std::nullopt;
}

void setLayerBackgroundColor(QWidget* view, const QColor& color)
{
    if (ViewLayer* layer = ViewLayer::ensure(view))
        layer->setBackgroundColor(color);
}

QColor layerBackgroundColor(const QWidget* view)
{
    const ViewLayer* layer = ViewLayer::of(view);
    // A new layer reports transparent, which is a valid colour, unlike the result without a layer.
    return layer ? layer->backgroundColor() : QColor();
}
}
