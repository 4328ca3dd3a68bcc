// Not opened by the program: kept for declarative hover changes over the mouse tracker; only tests use it.
#pragma once

#include "kit/MouseTracker.h"

#include <QColor>
#include <QList>
#include <QTransform>

// Visual changes applied while the pointer is over a widget and reverted
// when it leaves: corner radius and background act on a hover layer (a
// child drawn over the widget's bounds as they were when it was made), a
// transform is kept as the widget's "hoverTransform" property.
struct HoverEffect {
    enum Kind { cornerRadius, background, transform };
    Kind kind = background;
    qreal radius = 0;
    QColor color;
    QTransform matrix;

    static HoverEffect makeCornerRadius(qreal r) { return HoverEffect { cornerRadius, r, {}, {} }; }
    static HoverEffect makeBackground(const QColor& c) { return HoverEffect { background, 0, c, {} }; }
    static HoverEffect makeTransform(const QTransform& t) { return HoverEffect { transform, 0, {}, t }; }

    // The widget's hover layer, or nullptr before the first background.
    static QWidget* hoverLayer(const QWidget* view);
    static void apply(MouseMoveEvent event, const QList<HoverEffect>& effects, QWidget* view);
};

// Tracks the widget and applies the effects on entry, reverting them on exit.
void hoverEffect(QWidget* view, const QList<HoverEffect>& effects);
