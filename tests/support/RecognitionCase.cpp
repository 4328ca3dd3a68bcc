#include "support/RecognitionCase.h"

#include "support/RecognitionCaseWindow.h"
#include "support/RecognitionLayout.h"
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

// Lines whose punctuation is judged, in the windows picked with a band of
// desktop.
const QStringList kWindowLines
    = { QStringLiteral("The quick brown fox jumps."), QStringLiteral("Hello world, good morning."),
          QStringLiteral("Keep the receipt."), QStringLiteral("Bottom line of text.") };

struct Desktop {
    const char* name;
    QColor colour;
};

const Desktop kBlack { "black", QColor(Qt::black) };
const Desktop kDarkBlue { "dark", QColor(40, 44, 52) };
const Desktop kLightGrey { "light", QColor(216, 222, 233) };

int pixelsOfPoints(int points)
{
    return (points * 96 + 36) / 72;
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
    const int widest = RecognitionCaseWindow::widestLine(metrics, kLines);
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
    const int widest = RecognitionCaseWindow::widestLine(metrics, kLines);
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

QString sidesName(int sides)
{
    QStringList names;
    const std::pair<int, const char*> all[]
        = { { RecognitionCaseWindow::Left, "left" }, { RecognitionCaseWindow::Top, "top" },
              { RecognitionCaseWindow::Right, "right" }, { RecognitionCaseWindow::Bottom, "bottom" } };
    for (const auto& [side, name] : all)
        if (sides & side)
            names << QString::fromLatin1(name);
    return names.join(QLatin1Char('+'));
}

// A window of the lines with full stops in one font and theme, on a
// desktop whose band of `band` pixels lies along the region's `sides`.
RecognitionCase bandCase(
    bool terminal, int points, const Theme& theme, const Desktop& desktop, int sides, int band, bool cursor = false)
{
    RecognitionCaseWindow window { .lines = kWindowLines,
        .family = QString::fromLatin1(terminal ? "DejaVu Sans Mono" : "DejaVu Sans"),
        .terminal = terminal,
        .points = points,
        .ink = theme.ink,
        .paper = theme.paper,
        .desktop = desktop.colour,
        .sides = sides,
        .band = band,
        .cursor = cursor };
    QString name = QStringLiteral("%1 %2pt %3 %4")
                       .arg(window.family)
                       .arg(points)
                       .arg(QString::fromLatin1(theme.name), terminal ? "terminal" : "window");
    if (band > 0)
        name += QStringLiteral(", %1 desktop %2 px %3")
                    .arg(QString::fromLatin1(desktop.name))
                    .arg(band)
                    .arg(sidesName(sides));
    if (cursor)
        name += QStringLiteral(", cursor");
    return window.render(name);
}

// A light window in a mostly black region, with small marks on the desktop
// around it (an icon's outline, a dash, specks).
RecognitionCase strayMarksCase(const char* family, int points)
{
    TextPicture picture { .lines = kWindowLines,
        .family = QString::fromLatin1(family),
        .pixelSize = pixelsOfPoints(points),
        .ink = kLight.ink,
        .paper = kLight.paper,
        .background = Qt::black };
    const QFontMetrics metrics = picture.metrics();
    const int widest = RecognitionCaseWindow::widestLine(metrics, kWindowLines);
    picture.pitch = metrics.height() * 13 / 10;
    const QSize window(widest + 8, picture.pitch * int(kWindowLines.size() - 1) + metrics.height() + 8);
    const QPoint at(window.width() / 2, window.height() * 3 / 4);
    picture.size = QSize(at.x() + window.width() * 2, at.y() + window.height() * 2);
    picture.paperRect = QRect(at, window);
    picture.firstBaseline = QPointF(at.x() + 4, at.y() + 4 + metrics.ascent());
    QImage image = picture.render();
    QPainter painter(&image);
    const QColor mark(150, 150, 150);
    painter.setPen(mark);
    painter.drawRect(8, 8, 9, 9);
    painter.fillRect(at.x() + window.width() + 20, at.y() + 10, 12, 2, mark);
    painter.fillRect(at.x() - 14, at.y() + window.height() + 12, 3, 3, mark);
    painter.fillRect(image.width() - 30, image.height() - 20, 2, 2, Qt::white);
    painter.fillRect(at.x() + window.width() / 3, image.height() - 16, 6, 6, mark);
    painter.end();
    const QString name = QStringLiteral("%1 %2pt light window in a black region with stray marks")
                             .arg(QString::fromLatin1(family))
                             .arg(points);
    return { name, kWindowLines, image };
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

    using W = RecognitionCaseWindow;
    // A terminal with no inner border, the region started 8 px left of it
    // on a black desktop.
    for (int points : { 7, 8, 9, 10, 12, 14, 16 })
        cases << bandCase(true, points, kLight, kBlack, W::Left, 8);
    // A white window with a band of desktop along its left and top edges.
    for (const auto& [points, band] : { std::pair { 8, 10 }, { 11, 12 }, { 14, 16 } })
        cases << bandCase(false, points, kLight, kBlack, W::Left | W::Top, band);
    // Bands of each width along each side and two sides, over the pairs of
    // desktop and window and the sizes in turn.
    const std::pair<const Desktop*, const Theme*> pairs[] = { { &kBlack, &kLight }, { &kLightGrey, &kDark },
        { &kDarkBlue, &kLight }, { &kBlack, &kDark }, { &kLightGrey, &kLight } };
    const int sideSets[] = { W::Left, W::Top, W::Right, W::Bottom, W::Left | W::Top, W::Right | W::Bottom };
    const int bands[] = { 4, 8, 12, 16, 24 };
    const int sizes[] = { 7, 8, 10, 12, 16 };
    for (int s = 0; s < 6; ++s)
        for (int b = 0; b < 5; ++b) {
            const auto [desktop, theme] = pairs[(s + b) % 5];
            cases << bandCase((s + b) % 2 == 0, sizes[(2 * b + s) % 5], *theme, *desktop, sideSets[s], bands[b]);
        }
    // Terminals with no inner border whose lines end in full stops, picked
    // by their outline, and ones whose block cursor sits in the first
    // column under the text, also with a band of desktop.
    for (int points : { 7, 8, 9, 10, 12, 14, 16 })
        cases << bandCase(true, points, kLight, kBlack, 0, 0);
    for (const Theme* theme : { &kLight, &kDark })
        for (int points : { 7, 10, 14 })
            cases << bandCase(true, points, *theme, kBlack, 0, 0, true);
    cases << bandCase(true, 9, kLight, kBlack, W::Left, 8, true);
    // Text in the very colour of the desktop band its first letters touch.
    const Theme kBlackInk { "black on white", QColor(Qt::black), QColor(Qt::white) };
    for (int points : { 12, 16 })
        cases << bandCase(true, points, kBlackInk, kBlack, W::Left, 8);
    cases << bandCase(true, 12, kDark, kLightGrey, W::Left | W::Top, 12, true);
    // A light window in a mostly black region with stray marks around it.
    cases << strayMarksCase("DejaVu Sans Mono", 10);
    cases << strayMarksCase("DejaVu Sans", 12);

    // Windows of several papers, and few lines at the top of an emptier
    // window.
    for (const RecognitionLayout& layout : RecognitionLayout::all())
        cases << RecognitionCase { layout.name, layout.lines(), layout.render() };

    // Terminals whose cursor sits under the text after a prompt, or shows
    // as its outline in the first column; a terminal with an inner border
    // and a frame around it, its cursor after a prompt.
    const QStringList receipt
        = { QStringLiteral("Hello world, good morning."), QStringLiteral("See the receipt until the end.") };
    const Theme kFoot { "dark", QColor(220, 220, 220), QColor(17, 17, 17) };
    for (const Theme* theme : { &kLight, &kDark })
        for (int points : { 8, 12 }) {
            RecognitionCaseWindow window { .lines = receipt,
                .points = points,
                .ink = theme->ink,
                .paper = theme->paper,
                .band = 0,
                .cursor = true,
                .prompt = QStringLiteral("$ ") };
            cases << window.render(QStringLiteral("DejaVu Sans Mono %1pt %2 terminal, cursor after a prompt")
                                       .arg(points)
                                       .arg(QString::fromLatin1(theme->name)));
        }
    for (int points : { 8, 10 }) {
        RecognitionCaseWindow window { .lines = receipt,
            .points = points,
            .ink = kFoot.ink,
            .paper = kFoot.paper,
            .band = 0,
            .cursor = true,
            .hollowCursor = true };
        cases << window.render(
            QStringLiteral("DejaVu Sans Mono %1pt dark terminal, outline of its cursor in the first column")
                .arg(points));
    }
    for (int points : { 8, 11 }) {
        RecognitionCaseWindow window { .lines = receipt,
            .points = points,
            .band = 0,
            .cursor = true,
            .prompt = QStringLiteral("$ "),
            .inner = 2,
            .frame = 2 };
        cases << window.render(
            QStringLiteral("DejaVu Sans Mono %1pt light terminal in a frame, cursor after a prompt").arg(points));
    }

    // One line picked with a band of desktop of 2 to 16 px along one side.
    const QStringList hello = { QStringLiteral("Hello world") };
    const std::pair<const Desktop*, const Theme*> onePickPairs[]
        = { { &kBlack, &kLight }, { &kLightGrey, &kDark }, { &kDarkBlue, &kLight }, { &kLightGrey, &kLight } };
    const int sides[] = { W::Left, W::Right, W::Top, W::Bottom };
    const int narrowBands[] = { 2, 4, 8, 12, 16 };
    for (int s = 0; s < 4; ++s)
        for (int b = 0; b < 5; ++b) {
            const auto [desktop, theme] = onePickPairs[(s + b) % 4];
            const int band = narrowBands[b];
            RecognitionCaseWindow window { .lines = hello,
                .family = QStringLiteral("DejaVu Sans"),
                .terminal = false,
                .points = 9 + (s + b) % 3,
                .ink = theme->ink,
                .paper = theme->paper,
                .desktop = desktop->colour,
                .sides = sides[s],
                .band = band };
            cases << window.render(QStringLiteral("one line, %1 %2 window, %3 desktop %4 px %5")
                                       .arg(window.points)
                                       .arg(QString::fromLatin1(theme->name), QString::fromLatin1(desktop->name))
                                       .arg(band)
                                       .arg(sidesName(sides[s])));
        }
    return cases;
}
