#pragma once

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

// Anchor layout: each child describes its frame by relations to its parent
// or to siblings (left, right, top, bottom, centres, width, height), in
// y-down coordinates; the parent's AnchorLayout solves them on every resize.
//
//   Anchors::make(label).left(parent, 20).top(icon, 10, Anchors::Bottom).size(100, 20);
//
// An axis needs two of its relations (or one position and the view's own
// size hint); "at most"/"at least" limits clamp the size afterwards.
namespace Anchors {

enum Attr { Left, Right, Top, Bottom, CenterX, CenterY, Width, Height };
enum Relation { Equal, AtMost, AtLeast };

struct Constraint {
    Attr attr;
    QPointer<QWidget> target; // null: a constant (sizes only)
    Attr targetAttr;
    qreal constant = 0;
    qreal multiplier = 1;
    Relation relation = Equal;
    // Below 1000 (required) a relation only fills a slot of its axis that
    // the required ones leave open.
    int priority = 1000;
};

class Maker {
public:
    explicit Maker(QWidget* view);

    Maker& left(QWidget* target, qreal c = 0, Attr targetAttr = Left) { return add(Left, target, targetAttr, c); }
    Maker& right(QWidget* target, qreal c = 0, Attr targetAttr = Right) { return add(Right, target, targetAttr, c); }
    Maker& top(QWidget* target, qreal c = 0, Attr targetAttr = Top) { return add(Top, target, targetAttr, c); }
    Maker& bottom(QWidget* target, qreal c = 0, Attr targetAttr = Bottom) { return add(Bottom, target, targetAttr, c); }
    Maker& centerX(QWidget* target, qreal c = 0, Attr targetAttr = CenterX)
    {
        return add(CenterX, target, targetAttr, c);
    }
    Maker& centerY(QWidget* target, qreal c = 0, Attr targetAttr = CenterY)
    {
        return add(CenterY, target, targetAttr, c);
    }
    Maker& center(QWidget* target) { return centerX(target).centerY(target); }
    Maker& edges(QWidget* target, int inset = 0)
    {
        return left(target, inset).right(target, -inset).top(target, inset).bottom(target, -inset);
    }
    Maker& width(qreal w) { return add(Width, nullptr, Width, w); }
    Maker& height(qreal h) { return add(Height, nullptr, Height, h); }
    Maker& size(qreal w, qreal h) { return width(w).height(h); }
    Maker& width(QWidget* target, qreal multiplier = 1, qreal c = 0, Attr targetAttr = Width);
    Maker& height(QWidget* target, qreal multiplier = 1, qreal c = 0, Attr targetAttr = Height);
    Maker& maxWidth(qreal w);
    Maker& maxHeight(qreal h);
    Maker& minWidth(qreal w);
    Maker& minHeight(qreal h);
    // Any relation: attr relation target.targetAttr + c, at a priority.
    // "At most"/"at least" on an edge keep the edge on that side of the
    // target; on a size they clamp it.
    Maker& constrain(Attr attr, Relation relation, QWidget* target, Attr targetAttr, qreal c = 0, int priority = 1000);

    // A maker that collects its relations instead of installing them.
    static Maker preparing(QWidget* view, QList<QPair<QWidget*, Constraint>>* sink);

private:
    Maker& add(Attr attr, QWidget* target, Attr targetAttr, qreal c);
    void install(const Constraint& constraint);
    QWidget* m_view;
    QList<QPair<QWidget*, Constraint>>* m_sink = nullptr;
};

// Adds relations to those the view already has (a relation on the same
// attribute replaces the earlier one).
Maker make(QWidget* view);
// Drops every relation of the view, then adds new ones.
Maker remake(QWidget* view);
// Same as make: relations on attributes already set are replaced.
inline Maker update(QWidget* view)
{
    return make(view);
}

}

class AnchorLayout : public QLayout {
    Q_OBJECT
public:
    explicit AnchorLayout(QWidget* parent);
    ~AnchorLayout() override;

    static AnchorLayout* of(QWidget* parent);

    void setConstraint(QWidget* view, const Anchors::Constraint& c);
    void clearConstraints(QWidget* view);
    QList<Anchors::Constraint> constraints(QWidget* view) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // Solves the relations for a parent of the given size (also used by tests).
    QHash<QWidget*, QRect> solve(const QSize& size) const;

private:
    struct Entry {
        QLayoutItem* item;
        QWidget* widget;
        QList<Anchors::Constraint> constraints;
    };
    int indexOf(QWidget* w) const;
    QList<Entry> m_entries;
};
