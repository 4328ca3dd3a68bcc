#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A crop of screen text as a user selects it, and the lines it shows: the
// table the text recogniser is judged by. It spans light and dark themes,
// a terminal's and proportional fonts from 7 to 16 pt (at 96 dpi),
// selections that start right on the first letters and some pixels before
// them, and regions where a window lies over a dark desktop that fills the
// region's left and bottom edges, or whose frame the pick took along.
struct RecognitionCase {
    QString name;
    QStringList lines;
    QImage picture;

    static QList<RecognitionCase> table();
};
