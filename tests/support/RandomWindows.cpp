/*
 * Draws a picture of text from a seed and an index and returns it with the lines that should be
 * read in it. One generator feeds both Dice, which picks the parameters, and RandomText, which
 * makes up the words, so a draw added, dropped or moved changes what a given seed draws from there
 * on. Script, layout, font and colours are picked first, then the lines are set out as rows and
 * offsets; the picture is sized from these, and painting comes last.
 */
#include "support/RandomWindows.h"

#include "support/RandomText.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Families are picked by position, so adding or moving a name gives an old seed another font. Two
// of these are in the code list as well, so missingFamilies checks for repeats.
const QStringList kLatinFamilies = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Sans", "Nimbus Roman",
    "Nimbus Mono PS", "URW Gothic", "C059", "P052" };
const QStringList kCodeFamilies = { "DejaVu Sans Mono", "Nimbus Mono PS", "Noto Sans Mono CJK SC" };
const QStringList kChineseFamilies = { "Noto Sans CJK SC", "Noto Serif CJK SC", "Noto Sans Mono CJK SC" };
const QStringList kJapaneseFamilies = { "Noto Sans CJK JP", "Noto Serif CJK JP", "Noto Sans Mono CJK JP" };

enum class Layout { Paragraph, List, Gutter, Columns, Icons };

const char* nameOf(Layout layout)
{
    switch (layout) {
    case Layout::Paragraph:
        return "a paragraph";
    case Layout::List:
        return "a list";
    case Layout::Gutter:
        return "code beside line numbers";
    case Layout::Columns:
        return "two columns";
    case Layout::Icons:
        return "a list beside icons";
    }
    return "";
}

// Goes from `a` at t = 0 to `b` at t = 1, channel by channel: from 0.1 to 0.9 at t = 0.3 gives
// 0.34.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Picks from one window's generator.
class Dice {
public:
    explicit Dice(QRandomGenerator& random)
        : m_random(random)
    {
    }
    // Both ends can come up: between(0, 3) draws bounded(4), which is 0 to 3. An empty or reversed
    // range gives `lowest` and takes nothing from the generator.
    int between(int lowest, int highest)
    {
        return highest <= lowest ? lowest : lowest + int(m_random.bounded(quint32(highest - lowest + 1)));
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    // The list must not be empty: the index would still be 0. The reference is to the list's own
    // string and lasts as long as the list.
    const QString& pick(const QStringList& from) { return from[between(0, int(from.size()) - 1)]; }
    // A grey of a level between the two, tinted a little.
    QColor grey(int lowest, int highest)
    {
        const int level = between(lowest, highest);
        // Each channel strays from the level by itself, so a channel can end up to 8 outside the
        // range asked for: grey(12, 58) gives channels from 4 to 66.
        const auto channel = [&] { return std::clamp(level + between(-8, 8), 0, 255); };
        return QColor(channel(), channel(), channel());
    }
    QColor hue(int saturationLow, int saturationHigh, int valueLow, int valueHigh)
    {
        return QColor::fromHsv(between(0, 359), between(saturationLow, saturationHigh), between(valueLow, valueHigh));
    }

private:
    QRandomGenerator& m_random;
};

// An icon as a program draws one: a shape of its own colours in a square of
// `size` at `at`.
void drawIcon(QPainter& painter, Dice& dice, const QRectF& box)
{
    // The pen, brush and antialiasing set for the icon must not carry over to the text drawn after
    // it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = dice.hue(120, 255, 120, 240);
    painter.setBrush(fill);
    painter.setPen(dice.chance(50) ? QPen(fill.darker(140), 1) : QPen(Qt::NoPen));
    // Half a pixel in on each side, so that a pen one pixel wide, centred on the outline, stays in
    // the box: a box from 0 to 16 is outlined at 0.5 and 15.5.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    switch (dice.between(0, 6)) {
    case 0:
        painter.drawEllipse(r);
        break;
    case 1:
        painter.drawRoundedRect(r, r.width() / 5, r.width() / 5);
        break;
    case 2:
        painter.drawPolygon(QPolygonF({ QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft() }));
        break;
    case 3: {
        // A folder: a tab over a wider body.
        QPainterPath folder;
        folder.moveTo(r.left(), r.top() + r.height() / 5);
        folder.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() / 5);
        folder.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() / 3);
        folder.lineTo(r.right(), r.top() + r.height() / 3);
        folder.lineTo(r.right(), r.bottom());
        folder.lineTo(r.left(), r.bottom());
        folder.closeSubpath();
        painter.drawPath(folder);
        break;
    }
    case 4: {
        // A page with its corner folded.
        const qreal fold = r.width() / 3;
        // The page is two thirds of the square's width, a sixth left free on each side; the
        // slanted edge at the top right cuts off the corner.
        painter.drawPolygon(QPolygonF({ QPointF(r.left() + r.width() / 6, r.top()),
            QPointF(r.right() - r.width() / 6 - fold, r.top()), QPointF(r.right() - r.width() / 6, r.top() + fold),
            QPointF(r.right() - r.width() / 6, r.bottom()), QPointF(r.left() + r.width() / 6, r.bottom()) }));
        break;
    }
    case 5:
        painter.drawPolygon(QPolygonF({ QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
            QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y()) }));
        break;
    default:
        // A ring.
        painter.setBrush(Qt::NoBrush);
        // The stroke reaches half its width, a twelfth of the square, beyond the ellipse; the
        // inset of an eighth below keeps it inside the box.
        painter.setPen(QPen(fill, std::max(1.5, r.width() / 6)));
        painter.drawEllipse(r.adjusted(r.width() / 8, r.width() / 8, -r.width() / 8, -r.width() / 8));
        break;
    }
    painter.restore();
}

// Lines of one column: a wrapped paragraph or a list.
QStringList columnLines(RandomText& text, Dice& dice, const QFontMetrics& metrics, int width, int count)
{
    // Tossed anew at each call, so the two columns of a window may be of different kinds.
    return dice.chance(50) ? text.paragraph(metrics, width, count) : text.list(metrics, width, count);
}

}

namespace RandomWindows {

QStringList missingFamilies()
{
    QStringList missing;
    for (const QStringList* families : { &kLatinFamilies, &kCodeFamilies, &kChineseFamilies, &kJapaneseFamilies })
        for (const QString& family : *families)
            if (!QFontDatabase::hasFamily(family) && !missing.contains(family))
                missing << family;
    return missing;
}

// Draws, in this order, the parameters, the lines with their places, the band of desktop and the
// picture's details. Measuring and painting fonts needs a running QGuiApplication.
RecognitionCase window(quint32 seed, int index)
{
    const quint32 seeds[2] = { seed, quint32(index) };
    QRandomGenerator random(seeds, 2);
    Dice dice(random);

    // The script, the layout and the font.
    const int script = dice.between(0, 3);
    // Two of the four values are English, so half the windows are, and a quarter each are Chinese
    // and Japanese.
    const RandomText::Kind language = script < 2 ? RandomText::English
        : script == 2                            ? RandomText::Chinese
                                                 : RandomText::Japanese;
    const int l = dice.between(0, 99);
    Layout layout = Layout::Paragraph;
    // One draw from 0 to 99 is cut into shares: for English 25, 15, 20, 20 and 20 in a hundred.
    // The other scripts have no gutter, so 45 is code in an English window but a list in a Chinese
    // one.
    if (language == RandomText::English)
        layout = l < 25 ? Layout::Paragraph
            : l < 40    ? Layout::List
            : l < 60    ? Layout::Gutter
            : l < 80    ? Layout::Columns
                        : Layout::Icons;
    else
        layout = l < 30 ? Layout::Paragraph : l < 50 ? Layout::List : l < 75 ? Layout::Columns : Layout::Icons;
    const QString family = layout == Layout::Gutter ? dice.pick(kCodeFamilies)
        : language == RandomText::English           ? dice.pick(kLatinFamilies)
        : language == RandomText::Chinese           ? dice.pick(kChineseFamilies)
                                                    : dice.pick(kJapaneseFamilies);
    const int pixels = dice.between(language == RandomText::English ? 9 : 12, 28);
    const int w = dice.between(0, 99);
    const QFont::Weight weight = w < 55 ? QFont::Normal : w < 65 ? QFont::Medium : w < 90 ? QFont::Bold : QFont::Light;
    QFont font(family);
    // Set in pixels rather than points, so that the size does not depend on the screen's
    // resolution.
    font.setPixelSize(pixels);
    font.setWeight(weight);
    const QFontMetrics metrics(font);
    const int em = pixels;

    // The theme.
    const bool dark = dice.chance(50);
    // Paper and ink are drawn from ranges far apart: at the closest, 58 against 175 in the dark
    // theme and 228 against 70 in the light one, before the tint.
    const QColor paper = dark ? dice.grey(12, 58) : dice.grey(228, 255);
    QColor ink = dark ? dice.grey(175, 240) : dice.grey(0, 70);
    if (dice.chance(20))
        ink = dark ? dice.hue(60, 140, 200, 255) : dice.hue(150, 255, 60, 110);
    const int spacing = dice.between(100, layout == Layout::Gutter ? 150 : 180);
    // The spacing is at least 100, so the pitch is never less than the font's height and rows do
    // not overlap. Fractions are dropped: a height of 17 at 150 gives 25.
    const int pitch = metrics.height() * spacing / 100;
    const int marginX = dice.between(4, 32);
    const int marginY = dice.between(4, 24);

    // The lines, and where the text of each starts (its offset from the
    // window's left margin).
    RandomText text(random, layout == Layout::Gutter ? RandomText::Code : language);
    // `lines` is what should be read and `shown` is what is painted; they differ only beside a
    // gutter, where the number joins the line.
    QStringList lines;
    // One entry for each entry of `shown`, in the same order: x is in pixels, but y is a row
    // number, multiplied by the pitch only when painting.
    QList<QPoint> starts;
    QStringList shown;
    int contentWidth = 0;
    int rows = 0;
    // A width in ems held within pixel limits: wide(12, 160, 60, 900) draws from 160 to 540 at 9
    // pixels, and from 240 to 900 at 20.
    const auto wide = [&](int lowestEm, int lowest, int highestEm, int highest) {
        return dice.between(std::max(lowestEm * em, lowest), std::min(highestEm * em, highest));
    };
    // The gutter's parts, the columns' gap, the icons' size.
    int gutter = 0;
    int gutterText = 0;
    int gap = 0;
    int icon = 0;
    QStringList numbers;
    switch (layout) {
    case Layout::Paragraph:
    case Layout::List: {
        contentWidth = wide(12, 160, 60, 900);
        const int count = dice.between(2, 8);
        shown = layout == Layout::Paragraph ? text.paragraph(metrics, contentWidth, count)
                                            : text.list(metrics, contentWidth, count);
        for (qsizetype i = 0; i < shown.size(); ++i)
            starts << QPoint(0, int(i));
        lines = shown;
        break;
    }
    case Layout::Gutter: {
        const int count = dice.between(3, 10);
        const int first = dice.between(1, 480);
        // The last number is the longest, so it sets the width for all: 8 lines from 95 end at 102
        // and need three digits.
        const int digits = int(QString::number(first + count - 1).size());
        const int before = dice.between(2, em);
        gutterText = before + metrics.horizontalAdvance(QString(digits, QLatin1Char('8')));
        gutter = gutterText + dice.between(em / 2, 2 * em);
        const int indent = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
        const int codeWidth = wide(20, 200, 60, 900);
        // Room for two indents is taken off first, so that a statement moved in by the most drawn
        // below still ends within `codeWidth`.
        shown = text.list(metrics, codeWidth - 2 * indent, count);
        contentWidth = gutter + codeWidth;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            numbers << QString::number(first + int(i));
            starts << QPoint(gutter + indent * dice.between(0, 2), int(i));
            lines << numbers.back() + QLatin1Char(' ') + shown[i];
        }
        break;
    }
    case Layout::Columns: {
        const int column = wide(8, 120, 28, 480);
        gap = dice.between(2 * em, 5 * em);
        const QStringList left = columnLines(text, dice, metrics, column, dice.between(2, 6));
        QStringList right;
        // A line the left column already has is left out, since the lines of a window must differ.
        // The right column may therefore be shorter than the count drawn.
        for (const QString& line : columnLines(text, dice, metrics, column, dice.between(2, 6)))
            if (!left.contains(line))
                right << line;
        for (qsizetype i = 0; i < left.size(); ++i)
            starts << QPoint(0, int(i));
        for (qsizetype i = 0; i < right.size(); ++i)
            starts << QPoint(column + gap, int(i));
        // The left column comes whole before the right one, in the order `starts` was filled;
        // painting pairs the two by index.
        shown = left + right;
        lines = shown;
        contentWidth = 2 * column + gap;
        break;
    }
    case Layout::Icons: {
        // Kept 2 pixels short of the pitch so that icons in neighbouring rows stay apart, but
        // never under 8: at height 20 and pitch 20, a draw of 110 gives 22, cut to 18.
        icon = std::max(8, std::min(pitch - 2, metrics.height() * dice.between(70, 120) / 100));
        const int after = icon + dice.between(em / 3, em);
        const int width = wide(10, 140, 40, 700);
        shown = text.list(metrics, width, dice.between(2, 7));
        for (qsizetype i = 0; i < shown.size(); ++i)
            starts << QPoint(after, int(i));
        lines = shown;
        contentWidth = after + width;
        break;
    }
    }
    // Two columns share their rows, so the highest row counts rather than the number of lines.
    rows = 1;
    for (const QPoint& start : starts)
        rows = std::max(rows, start.y() + 1);
    // The last row takes the font's height and not a full pitch: 5 rows at pitch 30 and height 20
    // take 140 pixels between the margins.
    const QSize windowSize(2 * marginX + contentWidth, 2 * marginY + (rows - 1) * pitch + metrics.height());

    // A band of desktop along one edge.
    int band = 0;
    int side = 0;
    QColor desktop;
    if (dice.chance(40)) {
        side = dice.between(0, 3);
        band = dice.between(3, 60);
        // Drawn again until the desktop's grey is at least 30 levels from the paper's, so that the
        // window's edge shows. The loop can end in either theme: dark greys are far enough from
        // light paper, light greys from dark.
        do {
            const int kind = dice.between(0, 2);
            desktop = kind == 0 ? dice.grey(0, 60) : kind == 1 ? dice.grey(170, 235) : dice.hue(80, 255, 60, 220);
        } while (std::abs(qGray(desktop.rgb()) - qGray(paper.rgb())) < 30);
    }
    // Only a band at the left or top moves the window; one at the right or bottom just enlarges
    // the picture. A band of 40 over a window of 400 by 200 gives 400 by 240, with the window at
    // (0, 40). Without a band both sums add nothing.
    const QPoint origin(side == 0 ? band : 0, side == 1 ? band : 0);
    const QSize size = windowSize + QSize(side % 2 == 0 ? band : 0, side % 2 == 1 ? band : 0);
    const QRect windowRect(origin, windowSize);

    // The image starts with undefined pixels, so the fills below must cover it: the paper alone
    // without a band, otherwise the shade over the whole picture and the paper on top.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    if (band > 0) {
        QLinearGradient shade(QPointF(0, 0), side % 2 == 0 ? QPointF(size.width(), 0) : QPointF(0, size.height()));
        shade.setColorAt(0, desktop);
        shade.setColorAt(1, dice.chance(30) ? desktop.lighter(dice.between(110, 140)) : desktop);
        painter.fillRect(QRect(QPoint(), size), shade);
    }
    painter.fillRect(windowRect, paper);
    const QPoint content = windowRect.topLeft() + QPoint(marginX, marginY);
    if (layout == Layout::Gutter) {
        const QColor gutterPaper = dice.chance(50) ? paper
            : dark                                 ? paper.lighter(dice.between(115, 160))
                                                   : paper.darker(dice.between(104, 112));
        // Stops a quarter em short of the code's left edge; the thin rule below, when drawn,
        // starts where this fill ends.
        painter.fillRect(
            QRect(windowRect.left(), windowRect.top(), marginX + gutter - em / 4, windowSize.height()), gutterPaper);
        if (dice.chance(30))
            painter.fillRect(
                QRect(content.x() + gutter - em / 4, windowRect.top(), 1, windowSize.height()), mix(paper, ink, 0.3));
    }
    if (layout == Layout::Columns && dice.chance(50)) {
        // Gets the column's width back from contentWidth, which is two columns and the gap.
        const int column = (contentWidth - gap) / 2;
        painter.fillRect(
            QRect(content.x() + column + gap / 2, windowRect.top() + marginY / 2, 1, windowSize.height() - marginY),
            mix(paper, ink, 0.3));
    }
    painter.setFont(font);
    // Between 45 and 70 hundredths of the way from paper to ink, so the numbers are fainter than
    // the code.
    const QColor numberInk = mix(paper, ink, dice.between(45, 70) / 100.0);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // drawText takes the baseline, not the top, hence the ascent: content at 10, ascent 15,
        // row 2 and pitch 30 give 85.
        const int baseline = content.y() + metrics.ascent() + starts[i].y() * pitch;
        if (layout == Layout::Gutter) {
            painter.setPen(numberInk);
            painter.drawText(
                QPoint(content.x() + gutterText - metrics.horizontalAdvance(numbers[i]), baseline), numbers[i]);
        }
        if (layout == Layout::Icons) {
            const int middle = baseline - metrics.ascent() + metrics.height() / 2;
            drawIcon(painter, dice, QRectF(content.x(), middle - icon / 2.0, icon, icon));
        }
        // Set for every line, because a line number leaves its own fainter pen behind.
        painter.setPen(ink);
        painter.drawText(QPoint(content.x() + starts[i].x(), baseline), shown[i]);
    }
    painter.end();

    static const char* const sides[] = { "left", "top", "right", "bottom" };
    const char* const weights = weight == QFont::Normal ? "regular"
        : weight == QFont::Medium                       ? "medium"
        : weight == QFont::Bold                         ? "bold"
                                                        : "light";
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
    // The last one is empty when there is no band.
    const QString name
        = QStringLiteral("window %1: %2 in %3, %4 %5 px %6, %7 theme, lines %8% of the font apart%9")
              .arg(index)
              .arg(QString::fromLatin1(nameOf(layout)))
              .arg(QString::fromLatin1(language == RandomText::English ? "English"
                      : language == RandomText::Chinese                ? "Chinese"
                                                                       : "Japanese"))
              .arg(family)
              .arg(pixels)
              .arg(QString::fromLatin1(weights))
              .arg(QString::fromLatin1(dark ? "dark" : "light"))
              .arg(spacing)
              .arg(band > 0
                      ? QStringLiteral(", %1 px of desktop at the %2").arg(band).arg(QString::fromLatin1(sides[side]))
                      : QString());
    RecognitionCase c { name, lines, picture };
    // Code is read as English too, since a gutter is only drawn when the script is English.
    c.language = language == RandomText::English ? QStringLiteral("en-US")
        : language == RandomText::Chinese        ? QStringLiteral("zh-Hans")
                                                 : QStringLiteral("ja-JP");
    return c;
}

}
