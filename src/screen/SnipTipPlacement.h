#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

// Where the snip's status line (what became of the selection's picture:
// "翻译中。。。", the lines that were not translated, why nothing was) goes
// on the panel of the screen that shows the selection.
//
// It speaks of the picture, so it lies outside it wherever the screen has
// room: beside the selection's bar (the toolbar, or the remembered region's
// cancel button), where the eye already is; else beyond the bar; else on the
// selection's other side; else to its left or right. Only a selection that
// leaves no room around it (one over the whole screen) gets the line inside,
// beside its bar or, where that would cover a line of the picture, on the
// nearest place that covers none. The line always lies whole on the panel,
// and text wider than the room it has is wrapped, never cut.
//
// All rectangles are the panel's widget coordinates (origin top-left).
class SnipTipPlacement {
public:
    SnipTipPlacement(const QString& text, const QFont& font);

    // The line's frame for a selection and its bar (empty while none shows)
    // on a panel; `lines` are the picture's lines, which a frame inside the
    // selection keeps clear of.
    QRect frame(const QRect& panel, const QRect& selection, const QRect& bar, const QList<QRect>& lines = {}) const;

    // The frame's size with the text wrapped to at most `width` (padding
    // included); never below the smallest frame.
    QSize sizeFor(int width) const;
    // Whether the text, laid out in a frame of that size, shows whole.
    bool showsWhole(const QSize& frame) const;

    // What the label showing the line uses: its padding and text flags.
    static QMargins padding() { return QMargins(8, 4, 8, 4); }
    static int textFlags() { return Qt::AlignCenter | Qt::TextWordWrap; }

    // Distance from the panel's edges, and from the selection and its bar.
    static constexpr int kMargin = 4;
    static constexpr int kGap = 6;
    // The smallest frame, and the widest a line of text gets.
    static constexpr int kMinWidth = 70;
    static constexpr int kMinHeight = 25;
    static constexpr int kMaxWidth = 560;
    // Beside the bar or the selection the text takes at most this many
    // lines while a wider room elsewhere takes it in fewer.
    static constexpr int kMaxLinesBeside = 2;

private:
    struct Candidate;
    QRect outside(const QRect& room, const QRect& selection, const QRect& bar) const;
    QRect inside(const QRect& room, const QRect& selection, const QRect& bar, const QList<QRect>& lines) const;

    QString m_text;
    QFontMetrics m_metrics;
};
