#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

// Where text lies on a paper of one colour in a picture of a window (a
// browser's page, an editor's text, a PDF page): the ink (pixels far from
// the paper's colour) gathered into blocks that rows of bare paper at least
// `gap` pixels high keep apart, each block the box around its ink. And the
// area of the window that the paper covers (its rows and columns that are
// mostly paper).
namespace InkBlocks {
QList<QRect> of(const QImage& picture, const QRect& within, QRgb paper, int gap);
QRect paperArea(const QImage& picture, QRgb paper);
// Whether a pixel is the paper's colour or near it.
bool isPaper(QRgb pixel, QRgb paper);
}
