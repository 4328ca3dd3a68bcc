/*
 * Changes a widget's look while the mouse is over it. hoverEffect subscribes to mouse events
 * through trackMouse and passes each to apply, which sets the effects on entering and resets them
 * otherwise. Colour and corner radius act on a child layer found by name, not on the widget
 * itself.
 */
#include "kit/standalone/HoverEffect.h"

#include "kit/ViewExtensions.h"

#include <QPointer>
#include <QVariant>

static const char* const kHoverLayerName = "px_hover_layer";

QWidget* HoverEffect::hoverLayer(const QWidget* view)
{
    return view ? view->findChild<QWidget*>(QString::fromLatin1(kHoverLayerName), Qt::FindDirectChildrenOnly) : nullptr;
}

static QWidget* makeHoverLayer(QWidget* view, const QColor& color)
{
    auto* layer = new QWidget(view);
    layer->setObjectName(QString::fromLatin1(kHoverLayerName));
    // The layer covers the view and would otherwise take its mouse events.
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(view->rect());
    ViewExt::setLayerBackgroundColor(layer, color);
    layer->show();
    return layer;
}

void HoverEffect::apply(MouseMoveEvent event, const QList<HoverEffect>& effects, QWidget* view)
{
    if (!view)
        return;
    for (const HoverEffect& effect : effects) {
        // Looked up anew for each effect: a background effect makes the layer, and a corner radius
        // listed before it finds none the first time and is skipped.
        QWidget* layer = hoverLayer(view);
        const bool entered = event == MouseMoveEvent::entered;
        switch (effect.kind) {
        case cornerRadius:
            if (layer)
                ViewExt::setCornerRadiusEx(layer, entered ? effect.radius : 0);
            break;
        case background:
            if (layer)
                ViewExt::setLayerBackgroundColor(layer, entered ? effect.color : QColor(Qt::transparent));
            else
                makeHoverLayer(view, entered ? effect.color : QColor(Qt::transparent));
            break;
        case transform:
            // The matrix is only stored as a property; leaving stores the identity.
            view->setProperty(
                "hoverTransform", entered ? QVariant::fromValue(effect.matrix) : QVariant::fromValue(QTransform()));
            break;
        }
    }
}

void hoverEffect(QWidget* view, const QList<HoverEffect>& effects)
{
    // Turns null when the view is deleted, and apply then returns at once.
    QPointer<QWidget> guard(view);
    trackMouse(view, {}, [guard, effects](MouseMoveEvent event) { HoverEffect::apply(event, effects, guard); });
}
