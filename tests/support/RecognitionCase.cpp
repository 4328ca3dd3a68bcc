#include "support/RecognitionCase.h"

#include "support/TextPicture.h"

#include <QPainter>
#include <algorithm>

namespace {

const QStringList kLines = { QStringLiteral("Take the second train home"), QStringLiteral("The museum opens at nine"),
    QStringLiteral("Hello world"), QStringLiteral("jumps over the lazy dog"), QStringLiteral("Remember me") };

struct Theme {
    const char* name;
    QColor ink;
    QColor paper;
};

const Theme kLight { "light", QColor(20, 20, 20), QColor(Qt::white) };
const Theme kDark { "dark", QColor(208, 208, 208), QColor(24, 24, 24) };

int pixelsOfPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// The width of the longest of the lines in the font.
int widestLine(const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : kLines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The lines in one font and theme; onInk: the crop starts at the first
// letters' left and top ink, else a few pixels of paper before them.
RecognitionCase textCase(const char* family, bool terminal, int points, const Theme& theme, bool onInk)
{
    TextPicture picture { .lines = kLines,
        .family = QString::fromLatin1(family),
        .pixelSize = pixelsOfPoints(points),
        .ink = theme.ink,
        .paper = theme.paper,
        .inkAtLeftEdge = onInk };
    const QFontMetrics metrics = picture.metrics();
    // A terminal's rows touch; other text is spaced out a little.
    picture.pitch = terminal ? metrics.height() : metrics.height() * 13 / 10;
    const int inkTop = -metrics.tightBoundingRect(kLines[0]).top();
    const int before = onInk ? 0 : std::max(4, metrics.height() / 3);
    picture.firstBaseline = QPointF(before, before + (onInk ? inkTop : metrics.ascent()));
    const int widest = widestLine(metrics);
    picture.size = QSize(before + widest + 2 * before + 2,
        int(picture.firstBaseline->y()) + picture.pitch * int(kLines.size() - 1) + metrics.descent() + before + 1);
    const QString name = QStringLiteral("%1 %2pt %3 %4")
                             .arg(QString::fromLatin1(family))
                             .arg(points)
                             .arg(QString::fromLatin1(theme.name), onInk ? "on ink" : "on paper");
    return { name, kLines, picture.render() };
}

// The lines set one pixel inside a window's dark frame, two pixels thick,
// that the pick took along at the crop's left and top edges.
RecognitionCase framedCase(const char* family, int points)
{
    RecognitionCase c = textCase(family, true, points, kLight, true);
    QImage framed(c.picture.width() + 3, c.picture.height() + 3, c.picture.format());
    framed.fill(kLight.paper);
    QPainter painter(&framed);
    painter.drawImage(3, 3, c.picture);
    painter.fillRect(0, 0, framed.width(), 2, Qt::black);
    painter.fillRect(0, 0, 2, framed.height(), Qt::black);
    painter.end();
    c.picture = framed;
    c.name = QStringLiteral("%1 %2pt light in a frame").arg(QString::fromLatin1(family)).arg(points);
    return c;
}

// A light window whose left and bottom edges lie inside the region, over a
// dark desktop: most of the region's outermost pixels are the desktop's.
RecognitionCase windowOnDesktopCase(const char* family, int points, QColor desktop)
{
    TextPicture picture { .lines = kLines,
        .family = QString::fromLatin1(family),
        .pixelSize = pixelsOfPoints(points),
        .ink = kLight.ink,
        .paper = kLight.paper,
        .background = desktop };
    const QFontMetrics metrics = picture.metrics();
    const int widest = widestLine(metrics);
    const int desktopWidth = std::max(24, metrics.height() * 2);
    const int inside = metrics.height() / 2 + 2;
    picture.pitch = metrics.height() * 13 / 10;
    picture.firstBaseline = QPointF(desktopWidth + inside, inside + metrics.ascent());
    const int windowHeight = 2 * inside + picture.pitch * int(kLines.size() - 1) + metrics.height();
    picture.size = QSize(desktopWidth + inside + widest + inside, windowHeight + desktopWidth);
    picture.paperRect = QRect(desktopWidth, 0, picture.size.width() - desktopWidth, windowHeight);
    const QString name = QStringLiteral("%1 %2pt window over a desktop of %3")
                             .arg(QString::fromLatin1(family))
                             .arg(points)
                             .arg(desktop.name());
    return { name, kLines, picture.render() };
}

}

QList<RecognitionCase> RecognitionCase::table()
{
    QList<RecognitionCase> cases;
    const struct {
        const char* family;
        bool terminal;
    } fonts[] = { { "DejaVu Sans Mono", true }, { "DejaVu Sans", false }, { "Noto Sans CJK SC", false } };
    for (const auto& font : fonts)
        for (int points : { 7, 8, 9, 10, 12, 14, 16 })
            for (const Theme* theme : { &kLight, &kDark })
                for (bool onInk : { true, false })
                    cases << textCase(font.family, font.terminal, points, *theme, onInk);
    for (int points : { 7, 8, 12 })
        cases << framedCase("DejaVu Sans Mono", points);
    for (const char* family : { "DejaVu Sans Mono", "DejaVu Sans" })
        for (int points : { 8, 11, 14 })
            for (QColor desktop : { QColor(Qt::black), QColor(40, 44, 52) })
                cases << windowOnDesktopCase(family, points, desktop);
    return cases;
}
