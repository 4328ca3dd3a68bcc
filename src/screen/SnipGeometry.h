#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <optional>

// One window of the on-screen list, front to back: its frame in the snip's
// global space and its stacking layer (0 for ordinary windows).
struct SnipWindowInfo {
    QRectF bounds;
    int layer = 0;
};

// The region the snip saves: points from the bottom-left corner of the
// screen that showed it, and 1 when that screen's origin x is above 0.
struct SnipRegion {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    int index = 0;
    bool operator==(const SnipRegion&) const = default;
};

// The geometry of the snip in its global space: points with the origin at
// the bottom-left corner of the primary screen and y upwards. Panels use
// window coordinates relative to their screen's bottom-left corner; widgets
// use Qt's top-left coordinates, so every conversion passes through here.
class SnipGeometry {
public:
    // primary: the primary screen's geometry in Qt's global coordinates.
    explicit SnipGeometry(const QRectF& primary);

    QPointF toGlobal(const QPointF& qtPoint) const;
    QRectF toGlobal(const QRectF& qtRect) const;
    QRectF toQt(const QRectF& globalRect) const;

    // (x, H - y - height, width, height); the same formula both ways.
    static QRectF flipRect(const QRectF& rect, qreal height);
    // Left and bottom edges inside, right and top edges outside.
    static bool contains(const QRectF& rect, const QPointF& point);
    // Zero rectangle when they do not overlap.
    static QRectF intersection(const QRectF& a, const QRectF& b);

    // The front-most layer-0 window under the pointer; else the smallest
    // window of another layer under it whose area is below the screen's
    // (the earlier on a tie); else the whole screen.
    static QRectF highlightRect(const QList<SnipWindowInfo>& windows, const QRectF& screen, const QPointF& pointer);

    static QPointF floorPoint(const QPointF& p);
    static QPointF ceilPoint(const QPointF& p);
    // The union of the 1 x 1 squares at both points, clipped to the panel.
    static QRectF selectionRect(const QPointF& start, const QPointF& end, const QRectF& panel);

    // Global rectangle -> window coordinates of a panel, and window
    // coordinates -> a child widget's Qt rectangle inside a view of the
    // panel's height.
    static QRectF toWindow(const QRectF& global, const QRectF& panel);
    static QRectF windowToWidget(const QRectF& window, qreal panelHeight);

    // Selections above 5 x 5 points get their handles.
    static bool showsHandles(const QSizeF& size);
    // The eight handles (8 x 8) in the selection view's own widget
    // coordinates, in the order quan0 .. quan7.
    static QList<QRectF> handleFrames(const QSizeF& size);
    // Where a bar of `bar`'s size goes with a selection on a panel of
    // `panel`'s size, always on the panel: right on the selection's right,
    // top on its bottom (below it) when there is room; else bottom on its
    // top (above it); else inside it along its bottom edge; moved in from a
    // panel edge it would cross. Window coordinates in and out.
    static QRectF barFrame(const QRectF& selection, const QSizeF& bar, const QSizeF& panel);
    // The toolbar (340 x 40) and the remembered region's cancel button
    // (100 x 30), placed as barFrame places them.
    static QRectF toolbarFrame(const QRectF& selection, const QSizeF& panel);
    static QRectF cancelButtonFrame(const QRectF& selection, const QSizeF& panel);
    // Button i of the toolbar in its own widget coordinates: 90 x 26 at
    // x = 10 + 105 i along its bottom.
    static QRectF toolButtonFrame(int index, const QSizeF& toolbar);
    // Each value rounded up.
    static QRect cropRect(const QRectF& bounds);

    // The region to store for a selection (window coordinates) on a panel.
    static SnipRegion savedRegion(const QRectF& selection, const QRectF& panel);
    // Where a stored region shows on a screen (global), the zero rectangle
    // where it does not; and whether that screen translates it. No region
    // means (100, 100, 400, 500) everywhere, translated on the screen at x 0.
    static QRectF rememberedRect(const std::optional<SnipRegion>& region, const QRectF& screen);
    static bool translatesOn(const std::optional<SnipRegion>& region, const QRectF& screen);

private:
    QRectF m_primary;
};
