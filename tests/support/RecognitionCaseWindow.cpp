/*
 * Lays out a window of text on a desktop and paints it as a recognition case. picture() derives
 * all the geometry from the fields, and window() and render() both start from it, so the rectangle
 * a test asks for is the one painted. render() then adds what picture() leaves out, the frame and
 * the cursor, over the finished text.
 */
#include "support/RecognitionCaseWindow.h"

#include "support/RecognitionCase.h"
#include "support/TextPicture.h"

#include <QPainter>
#include <algorithm>

namespace {

// The width of a terminal's cell.
int cellWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QLatin1Char('M'));
}

}

int RecognitionCaseWindow::widestLine(const QFontMetrics& metrics, const QStringList& lines)
{
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

TextPicture RecognitionCaseWindow::picture() const
{
    // The pixel size is the points at 96 dpi, rounded to the nearest: 10 pt gives 996 / 72 = 13.
    TextPicture picture { .lines = lines,
        .family = family,
        .pixelSize = (points * 96 + 36) / 72,
        .ink = ink,
        .paper = paper,
        .background = desktop };
    const QFontMetrics metrics = picture.metrics();
    const int widest = widestLine(metrics, lines);
    // A terminal's cells start at its inner border and its rows touch; a
    // document keeps a few pixels of its paper around the text.
    const int inside = frame + (terminal ? inner : 3);
    picture.pitch = terminal ? metrics.height() : metrics.height() * 13 / 10;
    const int rows = int(lines.size()) + (cursor ? 1 : 0);
    const QSize window(2 * inside + widest + (terminal ? 2 * cellWidth(metrics) : 0),
        terminal ? 2 * inside + rows * picture.pitch : 2 * inside + picture.pitch * (rows - 1) + metrics.height());
    const int left = (sides & Left) ? band : 0;
    const int top = (sides & Top) ? band : 0;
    picture.size = QSize(
        left + window.width() + ((sides & Right) ? band : 0), top + window.height() + ((sides & Bottom) ? band : 0));
    picture.paperRect = QRect(QPoint(left, top), window);
    picture.firstBaseline = QPointF(left + inside, top + inside + metrics.ascent());
    return picture;
}

QRect RecognitionCaseWindow::window() const
{
    return *picture().paperRect;
}

RecognitionCase RecognitionCaseWindow::render(const QString& name) const
{
    const TextPicture drawing = picture();
    QImage image = drawing.render();
    QPainter painter(&image);
    const QRect window = *drawing.paperRect;
    if (frame > 0) {
        painter.fillRect(window.left(), window.top(), window.width(), frame, frameColour);
        // bottom() is the last row inside the window, hence the + 1: with rows 0 to 49 a frame of
        // 2 fills 48 and 49.
        painter.fillRect(window.left(), window.bottom() - frame + 1, window.width(), frame, frameColour);
        painter.fillRect(window.left(), window.top(), frame, window.height(), frameColour);
        painter.fillRect(window.right() - frame + 1, window.top(), frame, window.height(), frameColour);
    }
    if (cursor) {
        const QFontMetrics metrics = drawing.metrics();
        const QPointF row = *drawing.firstBaseline + QPointF(0, int(lines.size()) * drawing.pitch);
        painter.setFont(drawing.font());
        painter.setPen(ink);
        painter.drawText(row, prompt);
        const QRect cell(int(row.x()) + metrics.horizontalAdvance(prompt), int(row.y()) - metrics.ascent(),
            cellWidth(metrics), drawing.pitch);
        if (hollowCursor) {
            painter.setPen(ink);
            painter.setBrush(Qt::NoBrush);
            // The one-pixel pen reaches one pixel past the rectangle's width and height, so the
            // outline is shrunk to cover the same cell as the block.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(cell, ink);
        }
    }
    painter.end();
    return { name, lines, image };
}
