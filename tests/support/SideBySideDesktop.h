#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

// A picture of a whole screen: a dark desktop with windows of text on it,
// two side by side whose lines stand on the same rows (an engine that reads
// the screen as one page runs them together) and below them a list whose
// columns stand far apart (each row is one line).
struct SideBySideDesktop {
    struct Window {
        QRect frame;
        QStringList lines;
    };

    SideBySideDesktop();

    QImage picture;
    QList<Window> windows;
};
