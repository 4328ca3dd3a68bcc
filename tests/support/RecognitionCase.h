#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A crop of screen text as a user selects it, and the lines it shows: the
// table the text recogniser is judged by. It spans light and dark themes,
// a terminal's and proportional fonts from 7 to 16 pt (at 96 dpi),
// selections that start right on the first letters and some pixels before
// them, regions where a window lies over a dark desktop that fills the
// region's left and bottom edges, or whose frame the pick took along, and
// windows picked with a band of desktop of 4 to 24 px along one or two of
// the region's sides (dark and light desktops, dark and light windows, the
// text of a terminal with no inner border right at the window's edge).
// Lines end in full stops and hold commas where the punctuation is judged;
// some terminals show their block cursor in the first column under the
// text, and one light window lies in a mostly black region with stray marks
// on the desktop around it. Windows of several papers one above the other
// and side by side (a header, a title bar, sidebars light and dark of
// several widths, a toolbar, a table's tinted header row, a status bar,
// chat bubbles), few lines at the top of a taller window with and without
// its title bar, terminals whose cursor sits after a prompt or shows as
// its outline, and one line picked with a band of desktop of 2 to 16 px
// along each side complete it.
struct RecognitionCase {
    QString name;
    QStringList lines;
    QImage picture;
    // The recognition language the crop is read in (a code the screen tool
    // sends, such as "en-US" or "zh-Hans").
    QString language = QStringLiteral("en-US");

    static QList<RecognitionCase> table();
};
