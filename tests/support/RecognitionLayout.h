#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// A window of several papers as applications draw them: a header, a title
// bar, a sidebar, a toolbar, a table's tinted header row, a status bar,
// chat bubbles, on the window's own paper, each holding lines of text in
// its own colours; thin rules and a title bar's buttons where asked. The
// text recogniser's table reads its pictures, and the real-window tests
// show the same pictures in windows of another X client.
struct RecognitionLayout {
    // A rectangle of another paper, its corners rounded by `radius`; it
    // shades from its colour at the top to `bottom` when that is valid.
    struct Paper {
        QRect rect {};
        QColor colour {};
        int radius = 0;
        QColor bottom = {};
    };
    // Lines of one font, the first line's box at `at` (its top left), one
    // line under the other every `pitch` pixels (0: the font's height and
    // a third). With columns, a line's parts between tabs start at those
    // offsets from `at` (a table's cells, a menu's items); the line read is
    // its parts with one blank between them.
    struct Text {
        QStringList lines;
        QPoint at {};
        QColor ink;
        QString family = QStringLiteral("DejaVu Sans");
        int points = 10;
        bool bold = false;
        int pitch = 0;
        QList<int> columns {};
    };
    // A one-pixel line from one point to another.
    struct Rule {
        QPoint from;
        QPoint to;
        QColor colour;
    };
    // The three buttons at the right of a window's title bar (minimise,
    // maximise, close) as a window manager draws them: boxes of 12 pixels,
    // 4 apart, framed, shaded from `top` to `bottom`, each with its icon of
    // light pixels.
    struct Buttons {
        QPoint at {};
        QColor frame {};
        QColor top {};
        QColor bottom {};
    };

    QString name {};
    QSize size {};
    QColor paper = Qt::white;
    QList<Paper> papers {};
    QList<Text> texts {};
    QList<Rule> rules {};
    QList<Buttons> buttons {};

    QImage render() const;
    // Every line of its texts as a reader reads it, in the order the texts
    // were given, and where each is drawn (the font's height, from its first
    // part's start to its last part's end).
    QStringList lines() const;
    QList<QRect> boxes() const;

    // The layouts users select: papers one above the other and side by
    // side, few lines at the top of a taller window with and without its
    // title bar.
    static QList<RecognitionLayout> all();
    // The layout of all() with that name (a test's failure and an empty
    // layout when there is none).
    static RecognitionLayout named(const QString& name);
    // The pixel size of a font of `points` at 96 dpi.
    static int pixelsOf(int points);
};
