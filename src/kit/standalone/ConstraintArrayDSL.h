// Not opened by the program: kept for anchor layouts over arrays of views (chain, wrapped rows, grid); only tests use
// it.
#pragma once

#include "platform/ui/Anchors.h"

#include <QList>
#include <QPair>
#include <functional>
#include <optional>

class QWidget;

// Top, left, bottom and right insets of an arrangement.
struct ConstraintInsets {
    qreal top = 0, left = 0, bottom = 0, right = 0;
};

// Anchor relations for a whole array of views: one builder applied to each
// view, and three arrangements inside the views' nearest common superview
// S: a chain along an axis, rows that wrap by given widths, and a grid. An
// optional top view T anchors the first row (T's bottom + the top inset in
// place of S's top + the top inset). The arrangements add relations and
// check their preconditions (two views or more, a common superview,
// matching widths, one column or more), doing nothing when one fails.
struct ConstraintArrayDSL {
    QList<QWidget*> array;

    using Builder = std::function<void(Anchors::Maker&)>;
    enum class Axis { Horizontal, Vertical };
    using Insets = ConstraintInsets;
    static constexpr int kHighPriority = 750;

    // The relations the builder makes for each view, view by view, without
    // installing them.
    QList<QPair<QWidget*, Anchors::Constraint>> prepareConstraintsForEach(const Builder& builder) const;
    void makeConstraintsForEach(const Builder& builder) const;
    void remakeConstraintsForEach(const Builder& builder) const;
    void updateConstraintsForEach(const Builder& builder) const;
    void removeConstraintsForEach() const;

    void distributeAlongAxis(Axis axis, qreal spacing, std::optional<qreal> itemLength = std::nullopt,
        QWidget* topView = nullptr, Insets insets = {}) const;
    void distributeWithWidths(const QList<qreal>& widths, qreal itemHeight, qreal maxWidth, qreal horizontalSpacing,
        qreal verticalSpacing, QWidget* topView = nullptr, Insets insets = {}) const;
    void distributeInGrid(int columns, std::optional<qreal> itemHeight = std::nullopt, QWidget* topView = nullptr,
        qreal verticalSpacing = 0, qreal horizontalSpacing = 0, Insets insets = {}) const;

    QWidget* commonSuperview() const;
    static QWidget* nearestCommonSuperview(QWidget* a, QWidget* b);
};
