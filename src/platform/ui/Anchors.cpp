/*
 * Turns relations between widgets into child geometry. Maker calls build Constraint values, and
 * install() either collects them in a sink or stores them in the AnchorLayout of the view's
 * parent, which keeps one entry per child in m_entries. When Qt calls setGeometry(), solve() works
 * out the horizontal and vertical axis of each child separately, repeating passes because one
 * child's edge may depend on another's. Axes still waiting after those passes are forced with the
 * values known by then. The view must have its parent before relations are installed directly,
 * since the parent holds the layout.
 */
#include "platform/ui/Anchors.h"

#include <QWidgetItem>
#include <cmath>
#include <optional>

namespace Anchors {

Maker::Maker(QWidget* view)
    : m_view(view)
{
}

// The maker keeps only a pointer to the sink, so the list must outlive the maker and its copies.
Maker Maker::preparing(QWidget* view, QList<QPair<QWidget*, Constraint>>* sink)
{
    Maker maker(view);
    maker.m_sink = sink;
    return maker;
}

void Maker::install(const Constraint& constraint)
{
    // With a sink no layout is looked up or created, so the view needs no parent at this point.
    if (m_sink) {
        m_sink->append({ m_view, constraint });
        return;
    }
    // Without a parent there is no layout to hold the relation, and it is dropped silently.
    if (!m_view || !m_view->parentWidget())
        return;
    AnchorLayout::of(m_view->parentWidget())->setConstraint(m_view, constraint);
}

Maker& Maker::add(Attr attr, QWidget* target, Attr targetAttr, qreal c)
{
    install(Constraint { attr, target, targetAttr, c, 1, Equal });
    return *this;
}

Maker& Maker::constrain(Attr attr, Relation relation, QWidget* target, Attr targetAttr, qreal c, int priority)
{
    install(Constraint { attr, target, targetAttr, c, 1, relation, priority });
    return *this;
}

Maker& Maker::width(QWidget* target, qreal multiplier, qreal c, Attr targetAttr)
{
    install(Constraint { Width, target, targetAttr, c, multiplier, Equal });
    return *this;
}

Maker& Maker::height(QWidget* target, qreal multiplier, qreal c, Attr targetAttr)
{
    install(Constraint { Height, target, targetAttr, c, multiplier, Equal });
    return *this;
}

// The null target makes targetValue() return the bare value. The limit sits beside an Equal
// relation on the same attribute, because setConstraint() tells them apart by relation.
static void addLimit(QWidget* view, Attr attr, Relation relation, qreal value)
{
    if (!view || !view->parentWidget())
        return;
    AnchorLayout::of(view->parentWidget())->setConstraint(view, Constraint { attr, nullptr, attr, value, 1, relation });
}

Maker& Maker::maxWidth(qreal w)
{
    addLimit(m_view, Width, AtMost, w);
    return *this;
}
Maker& Maker::maxHeight(qreal h)
{
    addLimit(m_view, Height, AtMost, h);
    return *this;
}
Maker& Maker::minWidth(qreal w)
{
    addLimit(m_view, Width, AtLeast, w);
    return *this;
}
Maker& Maker::minHeight(qreal h)
{
    addLimit(m_view, Height, AtLeast, h);
    return *this;
}

Maker make(QWidget* view)
{
    return Maker(view);
}

Maker remake(QWidget* view)
{
    if (view && view->parentWidget())
        AnchorLayout::of(view->parentWidget())->clearConstraints(view);
    return Maker(view);
}

}

using namespace Anchors;

AnchorLayout::AnchorLayout(QWidget* parent)
    : QLayout(parent)
{
    // Zero margins and spacing let a constant of 0 mean flush with the parent's edge.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // Keeps the layout from imposing a minimum or fixed size on its parent widget.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchorLayout::~AnchorLayout()
{
    // The layout owns its items but not the widgets: deleting a QWidgetItem leaves its widget
    // alive.
    for (Entry& e : m_entries)
        delete e.item;
}

// Finds the parent's layout or installs a new one, so the first relation on any child sets it up.
// The parent must not be null; callers in this file test it first.
AnchorLayout* AnchorLayout::of(QWidget* parent)
{
    if (auto* existing = qobject_cast<AnchorLayout*>(parent->layout()))
        return existing;
    return new AnchorLayout(parent);
}

int AnchorLayout::indexOf(QWidget* w) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].widget == w)
            return i;
    return -1;
}

void AnchorLayout::setConstraint(QWidget* view, const Constraint& c)
{
    int index = indexOf(view);
    if (index < 0) {
        // Makes the view a child of the layout's parent widget before it is listed.
        addChildWidget(view);
        m_entries.append(Entry { new QWidgetItem(view), view, {} });
        index = int(m_entries.size()) - 1;
    }
    auto& list = m_entries[index].constraints;
    // A view holds one relation per pair of attribute and relation kind. Width Equal 200 and Width
    // AtMost 300 coexist, while a second Width Equal replaces the first even if their priorities
    // differ.
    list.removeIf(
        [&](const Constraint& existing) { return existing.attr == c.attr && existing.relation == c.relation; });
    list.append(c);
    // Drops cached layout state and asks Qt for a new layout pass, so several changes in a row
    // need no explicit solve.
    invalidate();
}

void AnchorLayout::clearConstraints(QWidget* view)
{
    const int index = indexOf(view);
    if (index >= 0) {
        // The entry itself stays, so the widget keeps its index, and setGeometry() leaves it where
        // it is until it gets new relations.
        m_entries[index].constraints.clear();
        invalidate();
    }
}

QList<Constraint> AnchorLayout::constraints(QWidget* view) const
{
    const int index = indexOf(view);
    return index >= 0 ? m_entries[index].constraints : QList<Constraint>();
}

// The layout takes ownership of the item, which starts without relations.
void AnchorLayout::addItem(QLayoutItem* item)
{
    m_entries.append(Entry { item, item->widget(), {} });
    invalidate();
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

// Ownership passes to the caller: once the entry is gone the destructor no longer deletes the
// item. An index out of range gives null, which Qt's layout iteration relies on to stop.
QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries[index].item;
    m_entries.removeAt(index);
    invalidate();
    return item;
}

int AnchorLayout::count() const
{
    return int(m_entries.size());
}

// Relations set no lower bound, so the parent may shrink to nothing.
QSize AnchorLayout::minimumSize() const
{
    return QSize(0, 0);
}

QSize AnchorLayout::sizeHint() const
{
    // The parent follows fixed-size content pinned to both of its edges.
    QWidget* parent = parentWidget();
    int w = 0;
    int h = 0;
    for (const Entry& e : m_entries) {
        std::optional<qreal> left, right, top, bottom, width, height;
        for (const Constraint& c : e.constraints) {
            // Limits are ignored here; only exact relations can define the parent's size.
            if (c.relation != Equal)
                continue;
            if (c.attr == Width && !c.target)
                width = c.constant;
            else if (c.attr == Height && !c.target)
                height = c.constant;
            else if (c.target == parent) {
                if (c.attr == Left && c.targetAttr == Left)
                    left = c.constant;
                else if (c.attr == Right && c.targetAttr == Right)
                    right = c.constant;
                else if (c.attr == Top && c.targetAttr == Top)
                    top = c.constant;
                else if (c.attr == Bottom && c.targetAttr == Bottom)
                    bottom = c.constant;
            }
        }
        // A child counts only with both edges and a fixed width. Left 20, width 100 and right -20
        // ask for 20 + 100 + 20 = 140; the widest such child decides.
        if (left && right && width)
            w = std::max(w, int(std::lround(*left + *width - *right)));
        if (top && bottom && height)
            h = std::max(h, int(std::lround(*top + *height - *bottom)));
    }
    // Zero means that no child defined this dimension, so the present size is kept as the hint.
    if (w == 0 && parent)
        w = parent->width();
    if (h == 0 && parent)
        h = parent->height();
    return QSize(w, h);
}

namespace {

bool horizontal(Attr a)
{
    return a == Left || a == Right || a == CenterX || a == Width;
}

// One dimension of a child. The optional slots hold the values its relations gave; pos and len are
// valid only once done is set.
struct Axis {
    std::optional<qreal> start, end, center, size;
    bool done = false;
    qreal pos = 0;
    qreal len = 0;
};

struct Frame {
    Axis h, v;
};

// QRectF::right() is left plus width, without the one-pixel offset of QRect::right(), so adjoining
// edges compare equal.
qreal attrOf(const QRectF& r, Attr a)
{
    switch (a) {
    case Left:
        return r.left();
    case Right:
        return r.right();
    case Top:
        return r.top();
    case Bottom:
        return r.bottom();
    case CenterX:
        return r.center().x();
    case CenterY:
        return r.center().y();
    case Width:
        return r.width();
    case Height:
        return r.height();
    }
    return 0;
}

}

// Computes frames without moving any widget, with the parent's top left corner at 0,0. Targets
// outside this layout are read at their current geometry, so those must be placed beforehand.
QHash<QWidget*, QRect> AnchorLayout::solve(const QSize& size) const
{
    QWidget* parent = parentWidget();
    QHash<QWidget*, int> indexes;
    for (int i = 0; i < m_entries.size(); ++i)
        indexes.insert(m_entries[i].widget, i);
    QList<Frame> frames(m_entries.size());
    const QRectF parentRect(0, 0, size.width(), size.height());

    // Value of a target attribute, or nothing when it is not solved yet.
    auto targetValue = [&](const Constraint& c) -> std::optional<qreal> {
        // A relation without a target is its constant alone; the multiplier plays no part.
        if (!c.target)
            return c.constant;
        QWidget* t = c.target.data();
        qreal base = 0;
        if (t == parent) {
            base = attrOf(parentRect, c.targetAttr);
        } else if (indexes.contains(t)) {
            const Frame& f = frames[indexes.value(t)];
            const Axis& axis = horizontal(c.targetAttr) ? f.h : f.v;
            if (!axis.done)
                return std::nullopt;
            // Only the solved axis is filled in; the other may still be unknown, and attrOf() does
            // not read it for this attribute.
            QRectF r;
            if (horizontal(c.targetAttr))
                r = QRectF(axis.pos, 0, axis.len, 0);
            else
                r = QRectF(0, axis.pos, 0, axis.len);
            base = attrOf(r, c.targetAttr);
        } else {
            // The target is not an entry here, so its present geometry is used, mapped into the
            // parent's coordinates when it is not a direct child.
            QRectF r;
            if (t->parentWidget() == parent)
                r = t->geometry();
            else if (parent && parent->isAncestorOf(t))
                r = QRectF(t->mapTo(parent, QPoint(0, 0)), t->size());
            else if (parent)
                r = QRectF(parent->mapFromGlobal(t->mapToGlobal(QPoint(0, 0))), t->size());
            base = attrOf(r, c.targetAttr);
        }
        // For example, half of a 400 wide target with constant -10 gives 400 * 0.5 - 10 = 190.
        return base * c.multiplier + c.constant;
    };

    // Solves one axis of one entry and returns true only if this call finished it. Unless forced,
    // it gives up while an Equal relation still waits for its target.
    auto solveAxis = [&](int i, bool isH, bool force) -> bool {
        const Entry& e = m_entries[i];
        Axis& axis = isH ? frames[i].h : frames[i].v;
        if (axis.done)
            return false;
        // An earlier pass may have filled some slots before giving up, and a leftover value would
        // block lower priorities, so each try starts empty.
        axis.start.reset();
        axis.end.reset();
        axis.center.reset();
        axis.size.reset();
        bool anyPosition = false;
        bool waiting = false;
        // Required relations first; lower ones only fill what is left open
        // while the axis is not yet fixed by two values.
        for (const bool required : { true, false }) {
            for (const Constraint& c : e.constraints) {
                if (horizontal(c.attr) != isH || c.relation != Equal || (c.priority >= 1000) != required)
                    continue;
                if (c.target && c.target.isNull())
                    continue;
                const bool isSize = c.attr == Width || c.attr == Height;
                // Set even when the target is unsolved, so a forced axis can tell an unresolved
                // position from none at all.
                if (!isSize)
                    anyPosition = true;
                const std::optional<qreal> v = targetValue(c);
                if (!v) {
                    waiting = true;
                    continue;
                }
                std::optional<qreal>* slot = nullptr;
                switch (c.attr) {
                case Left:
                case Top:
                    slot = &axis.start;
                    break;
                case Right:
                case Bottom:
                    slot = &axis.end;
                    break;
                case CenterX:
                case CenterY:
                    slot = &axis.center;
                    break;
                default:
                    slot = &axis.size;
                    break;
                }
                // Two values determine an axis. With required left and width, an optional right is
                // ignored; with only left required, an optional width fills the size and replaces
                // the hint.
                const int fixed = int(axis.start.has_value()) + int(axis.end.has_value()) + int(axis.center.has_value())
                    + int(axis.size.has_value());
                if (required || (!slot->has_value() && fixed < 2))
                    *slot = v;
            }
        }
        if (waiting && !force)
            return false;
        const QRect current = e.widget->geometry();
        auto hintSize = [&]() -> qreal {
            if (isH) {
                const QSize hint = e.widget->sizeHint();
                return hint.isValid() ? hint.width() : current.width();
            }
            // Wrapping content needs its width before its height, which is why the passes solve
            // the horizontal axis first.
            if (e.widget->hasHeightForWidth() && frames[i].h.done)
                return e.widget->heightForWidth(int(std::lround(frames[i].h.len)));
            const QSize hint = e.widget->sizeHint();
            return hint.isValid() ? hint.height() : current.height();
        };
        qreal len;
        // An explicit size beats one derived from edges. Start 20 and centre 100 give 2 * 80 =
        // 160; with fewer than two values the widget's hint decides.
        if (axis.size)
            len = *axis.size;
        else if (axis.start && axis.end)
            len = *axis.end - *axis.start;
        else if (axis.start && axis.center)
            len = 2 * (*axis.center - *axis.start);
        else if (axis.end && axis.center)
            len = 2 * (*axis.end - *axis.center);
        else
            len = hintSize();
        // Limits on the size.
        for (const Constraint& c : e.constraints) {
            // Limits apply in the order they are stored and regardless of priority, so with AtMost
            // 200 followed by AtLeast 300 the result is 300. A limit whose target is unsolved is
            // skipped.
            if (horizontal(c.attr) != isH || c.relation == Equal || (c.attr != Width && c.attr != Height))
                continue;
            const std::optional<qreal> v = targetValue(c);
            if (!v)
                continue;
            if (c.relation == AtMost)
                len = std::min(len, *v);
            else
                len = std::max(len, *v);
        }
        // Crossed edges, such as start 100 and end 80, would otherwise give a negative length.
        len = std::max<qreal>(0, len);
        qreal pos;
        // Start wins over end, and end over centre. Because len is already clamped, an end of 300
        // with a length of 100 puts the start at 200.
        if (axis.start)
            pos = *axis.start;
        else if (axis.end)
            pos = *axis.end - len;
        else if (axis.center)
            pos = *axis.center - len / 2;
        else
            pos = anyPosition ? 0 : (isH ? current.x() : current.y());
        // Limits on the edges: an edge past its limit gives way, by
        // shrinking when the other edge is fixed, else by moving.
        for (const Constraint& c : e.constraints) {
            if (horizontal(c.attr) != isH || c.relation == Equal || c.attr == Width || c.attr == Height)
                continue;
            const std::optional<qreal> v = targetValue(c);
            if (!v)
                continue;
            const bool trailing = c.attr == Right || c.attr == Bottom;
            const qreal edge = trailing ? pos + len : (c.attr == CenterX || c.attr == CenterY ? pos + len / 2 : pos);
            const bool past = c.relation == AtMost ? edge > *v : edge < *v;
            if (!past)
                continue;
            // Start 20, length 200 and Right AtMost 150 leave a length of 130.
            if (trailing && axis.start)
                len = std::max<qreal>(0, *v - pos);
            else if (!trailing && (c.attr == Left || c.attr == Top) && axis.end) {
                // The length must be computed before pos changes. Position 20, length 100 and Left
                // AtLeast 50 give length 70 at 50, so the far edge stays at 120.
                len = std::max<qreal>(0, pos + len - *v);
                pos = *v;
            } else
                pos += *v - edge;
        }
        axis.pos = pos;
        axis.len = len;
        axis.done = true;
        return true;
    };

    const int n = int(m_entries.size());
    // Targets listed earlier are ready within the same pass; a chain listed in reverse gains one
    // link per pass. If A follows B and B follows C, three passes solve them and a fourth finds no
    // progress and stops.
    for (int pass = 0; pass <= n + 1; ++pass) {
        bool progress = false;
        for (int i = 0; i < n; ++i) {
            // The |= operator runs both calls every time; a short-circuiting || would skip axes
            // once one had progressed.
            progress |= solveAxis(i, true, false);
            progress |= solveAxis(i, false, false);
        }
        if (!progress)
            break;
    }
    // Cycles or missing targets: solve with what is known.
    for (int i = 0; i < n; ++i) {
        // Forced entries are solved in list order, so in a cycle the first does without its
        // unsolved target and later ones build on its result.
        solveAxis(i, true, true);
        solveAxis(i, false, true);
    }

    QHash<QWidget*, QRect> out;
    for (int i = 0; i < n; ++i) {
        const Frame& f = frames[i];
        // Edges are rounded, not lengths, so views sharing an edge meet without a gap. Position
        // 10.4 with length 20.3 gives x 10 and right edge 31, hence width 21.
        const int x = int(std::lround(f.h.pos));
        const int y = int(std::lround(f.v.pos));
        const int w = int(std::lround(f.h.pos + f.h.len)) - x;
        const int h = int(std::lround(f.v.pos + f.v.len)) - y;
        out.insert(m_entries[i].widget, QRect(x, y, w, h));
    }
    return out;
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QHash<QWidget*, QRect> frames = solve(rect.size());
    for (const Entry& e : m_entries) {
        // A child without relations keeps the geometry it was given elsewhere.
        if (e.constraints.isEmpty())
            continue;
        QRect r = frames.value(e.widget);
        // solve() works from 0,0, so the frame is shifted to where the layout's rectangle begins.
        r.translate(rect.topLeft());
        e.widget->setGeometry(r);
    }
}
