/*
 * Renders lines of text into an image, either left-aligned from a baseline or centred as a block.
 * Drawing and measuring share font(), so positions worked out from metrics() or firstInk() match
 * what render() paints. tightLine() relies on this to size a picture from its text.
 */
#include "support/TextPicture.h"

#include <QGuiApplication>
#include <QPainter>

QFont TextPicture::font() const
{
    QFont font = family.isEmpty() ? QGuiApplication::font() : QFont(family);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    if (!antialiased)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFontMetrics TextPicture::metrics() const
{
    // Measured against an image, so a font sized in points uses an image's resolution and not the
    // screen's.
    QImage device(1, 1, format);
    return QFontMetrics(font(), &device);
}

int TextPicture::firstInk(const QString& line) const
{
    // Drawn at x 0 on a strip of paper of its own: the first column whose
    // pixels differ from the paper.
    const QFontMetrics fm = metrics();
    // One font height of paper on both sides catches ink that reaches left of the drawing point;
    // the result is then negative.
    QImage strip(fm.horizontalAdvance(line) + 2 * fm.height(), fm.height(), format);
    strip.fill(paper);
    {
        QPainter painter(&strip);
        painter.setFont(font());
        painter.setPen(ink);
        painter.drawText(QPointF(fm.height(), fm.ascent()), line);
    }
    const int paperGrey = qGray(paper.rgb());
    // Columns go first, so the first hit is the leftmost. Grey differences up to 8 count as paper,
    // and a blank line gives 0.
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y)
            if (qAbs(qGray(strip.pixel(x, y)) - paperGrey) > 8)
                return x - fm.height();
    return 0;
}

QImage TextPicture::render(QList<QRect>* inks) const
{
    QImage image(size, format);
    const QRect paperArea = paperRect.value_or(image.rect());
    image.fill(paperRect ? background : paper);
    QPainter painter(&image);
    if (paperRect)
        painter.fillRect(paperArea, paper);
    painter.setFont(font());
    painter.setPen(ink);
    if (!centred) {
        const QPointF origin = firstBaseline.value_or(QPointF(20, 20 + pixelSize));
        const int step = pitch > 0 ? pitch : pixelSize + 14;
        for (int i = 0; i < lines.size(); ++i) {
            const QPointF baseline = origin + QPointF(0, i * step);
            // Ink that would start at column 2 is drawn from x -2 and lands on column 0.
            painter.drawText(inkAtLeftEdge ? QPointF(-firstInk(lines[i]), baseline.y()) : baseline, lines[i]);
        }
        return image;
    }
    const QFontMetrics fm = metrics();
    const int lineHeight = pitch > 0 ? pitch : fm.height();
    // Two lines of 30 on paper 100 high start 20 below its top.
    const int top = paperArea.top() + (paperArea.height() - lineHeight * int(lines.size())) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QRect box(paperArea.left(), top + i * lineHeight, paperArea.width(), lineHeight);
        painter.drawText(box, Qt::AlignCenter, lines[i]);
        if (inks)
            inks->append(fm.boundingRect(box, Qt::AlignCenter, lines[i]));
    }
    return image;
}

TextPicture TextPicture::tightLine(const QString& line, const QString& family, int pixelSize, int after)
{
    TextPicture picture {
        .lines = { line }, .family = family, .pixelSize = pixelSize, .ink = Qt::black, .inkAtLeftEdge = true
    };
    const QFontMetrics metrics = picture.metrics();
    const QRect ink = metrics.tightBoundingRect(line);
    // The ink's top is negative above the baseline: a top of -19 puts the baseline at 19 and the
    // highest ink on row 0.
    picture.firstBaseline = QPointF(0, -ink.top());
    picture.size = QSize(metrics.horizontalAdvance(line) + after, ink.height());
    return picture;
}
