/*
 * Describes windows as data and paints them, so that what is read from a picture can be compared
 * with known lines at known places. Each builder in the unnamed namespace fills in a layout's
 * papers, rules, buttons and texts; all() collects the layouts and named() searches that list.
 * render() paints a layout, while lines() and boxes() derive the expected text and rectangles from
 * the same texts. The three have to agree on tabs, fonts and pitches, or the expectations drift
 * away from the picture.
 */
#include "support/RecognitionLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// The size is set in pixels, not points, so it does not depend on the dpi of the device the font
// is drawn on.
QFont fontOf(const RecognitionLayout::Text& text)
{
    QFont font(text.family);
    font.setPixelSize(RecognitionLayout::pixelsOf(text.points));
    font.setBold(text.bold);
    return font;
}

int pitchOf(const RecognitionLayout::Text& text, const QFontMetrics& metrics)
{
    // The default is rounded down: a font 16 px high gives a pitch of 21. render() and boxes()
    // both ask here, so the lines and their boxes step down together.
    return text.pitch > 0 ? text.pitch : metrics.height() * 4 / 3;
}

// Paints each button from the outside in: the frame's colour fills the whole box, the shade covers
// all but a rim of one pixel, and the icon's pixels go on top. The icon starts 3 px in, which
// centres it in the box (3 + 6 + 3 = 12).
void drawButtons(QPainter& painter, const RecognitionLayout::Buttons& b)
{
    // The icons' light pixels, row by row in a box of 6 by 6 (inset 3).
    static const char* const icons[3][6] = {
        { "      ", "      ", "      ", "      ", "######", "######" },
        { "######", "######", "#    #", "#    #", "#    #", "######" },
        { "##  ##", "######", " #### ", " #### ", "######", "##  ##" },
    };
    const QColor light(244, 244, 244);
    for (int k = 0; k < 3; ++k) {
        const QRect box(b.at + QPoint(k * 16, 0), QSize(12, 12));
        painter.fillRect(box, b.frame);
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0, b.top);
        shade.setColorAt(1, b.bottom);
        painter.fillRect(box.adjusted(1, 1, -1, -1), shade);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (icons[k][y][x] == '#')
                    painter.fillRect(box.left() + 3 + x, box.top() + 3 + y, 1, 1, light);
    }
}

// Dark lines on a window's white body.
RecognitionLayout::Text bodyText(const QStringList& lines, QPoint at, int points = 10)
{
    return { .lines = lines, .at = at, .ink = QColor(34, 34, 34), .points = points };
}

RecognitionLayout header()
{
    RecognitionLayout l { .name = QStringLiteral("white window with a dark header over its body"),
        .size = QSize(600, 180) };
    // The header covers rows 0 to 39 only; the body's lines, from row 62 on, lie on the window's
    // own white paper.
    l.papers << RecognitionLayout::Paper { QRect(0, 0, 600, 40), QColor(0x33, 0x33, 0x33) };
    l.texts << RecognitionLayout::Text {
        .lines = { "Account settings" }, .at = QPoint(16, 10), .ink = Qt::white, .points = 11, .bold = true
    };
    l.texts << bodyText({ "Change your password", "Sign out of all devices" }, QPoint(16, 62));
    return l;
}

RecognitionLayout titleBar()
{
    RecognitionLayout l { .name = QStringLiteral("blue title bar over a white body"), .size = QSize(600, 170) };
    l.papers << RecognitionLayout::Paper { QRect(0, 0, 600, 30), QColor(0x34, 0x65, 0xa4) };
    l.texts << RecognitionLayout::Text { .lines = { "Monthly report" }, .at = QPoint(12, 7), .ink = Qt::white };
    l.texts << bodyText({ "Sales rose in the spring.", "Costs stayed the same." }, QPoint(12, 52));
    return l;
}

const QStringList kSidebarItems = { "Inbox", "Archive", "Settings" };
const QStringList kContent = { "Your order has shipped.", "It should arrive on Friday.", "Track the parcel online." };

RecognitionLayout darkSidebar(int width, int items)
{
    // The width is part of the name because all() holds several of these and named() tells layouts
    // apart by name alone.
    RecognitionLayout l { .name = QStringLiteral("dark sidebar %1 px beside white content").arg(width),
        .size = QSize(width + 400, 190) };
    l.papers << RecognitionLayout::Paper { QRect(0, 0, width, 190), QColor(0x2b, 0x2f, 0x36) };
    // Only the first `items` entries are shown: 2 leaves Inbox and Archive. Their pitch is fixed
    // at 32, while the content beside them takes its pitch from its font.
    l.texts << RecognitionLayout::Text {
        .lines = kSidebarItems.mid(0, items), .at = QPoint(14, 18), .ink = QColor(230, 230, 230), .pitch = 32
    };
    l.texts << bodyText(kContent, QPoint(width + 20, 18));
    return l;
}

RecognitionLayout lightSidebar(int width)
{
    // The window's own paper is the dark one of the content here, and the light sidebar is laid
    // over its left part.
    RecognitionLayout l { .name = QStringLiteral("light sidebar %1 px beside dark content").arg(width),
        .size = QSize(width + 400, 190),
        .paper = QColor(0x1e, 0x1e, 0x1e) };
    l.papers << RecognitionLayout::Paper { QRect(0, 0, width, 190), QColor(0xec, 0xec, 0xec) };
    l.texts << RecognitionLayout::Text {
        .lines = kSidebarItems, .at = QPoint(14, 18), .ink = QColor(0x33, 0x33, 0x33), .pitch = 32
    };
    l.texts << RecognitionLayout::Text {
        .lines = kContent, .at = QPoint(width + 20, 18), .ink = QColor(212, 212, 212)
    };
    return l;
}

RecognitionLayout toolbar()
{
    RecognitionLayout l { .name = QStringLiteral("light grey toolbar over a white document"), .size = QSize(600, 200) };
    l.papers << RecognitionLayout::Paper { QRect(0, 0, 600, 34), QColor(0xe4, 0xe4, 0xe4) };
    // The menu is a single line with tabs: it is drawn in four parts at x 12, 64, 116 and 172, but
    // lines() gives it as "File Edit View Help".
    l.texts << RecognitionLayout::Text { .lines = { "File\tEdit\tView\tHelp" },
        .at = QPoint(12, 9),
        .ink = QColor(0x20, 0x20, 0x20),
        .columns = { 0, 52, 104, 160 } };
    l.texts << bodyText({ "Dear Anna,", "Thank you for the letter.", "See you next week." }, QPoint(24, 58));
    return l;
}

RecognitionLayout table(bool grid)
{
    RecognitionLayout l { .name = grid ? QStringLiteral("table with a grid and a tinted header row")
                                       : QStringLiteral("table with a tinted header row"),
        .size = QSize(340, 92) };
    l.papers << RecognitionLayout::Paper { QRect(0, 0, 340, 30), QColor(0xdc, 0xe6, 0xf2) };
    const QColor rule(0xc0, 0xc0, 0xc0);
    // The header's paper ends at row 29, so the first rule lies right under it. The rules are 31
    // px apart like the text's pitch, which keeps each line at the same height within its row
    // (tops at 7, 38 and 69).
    for (int y : { 30, 61 })
        l.rules << RecognitionLayout::Rule { QPoint(0, y), QPoint(339, y), rule };
    if (grid) {
        // The rules stand at the text's column offsets, and the text itself starts at x 10, so
        // each cell's words begin 10 px right of its rule (110 and 225).
        for (int x : { 100, 215 })
            l.rules << RecognitionLayout::Rule { QPoint(x, 0), QPoint(x, 91), rule };
        // Row 91 is the last one of a picture 92 px high; a rule one pixel lower would fall
        // outside it.
        l.rules << RecognitionLayout::Rule { QPoint(0, 91), QPoint(339, 91), rule };
    }
    l.texts << RecognitionLayout::Text { .lines
        = { "City\tCountry\tPeople", "Lisbon\tPortugal\t545000", "Oslo\tNorway\t709000" },
        .at = QPoint(10, 7),
        .ink = QColor(0x22, 0x22, 0x22),
        .pitch = 31,
        .columns = { 0, 100, 215 } };
    return l;
}

RecognitionLayout statusBar()
{
    RecognitionLayout l { .name = QStringLiteral("dark editor with a blue status bar"),
        .size = QSize(560, 170),
        .paper = QColor(0x1e, 0x1e, 0x1e) };
    // The bar ends flush with the window's bottom edge: 148 + 22 = 170. Both numbers have to
    // change along with the height.
    l.papers << RecognitionLayout::Paper { QRect(0, 148, 560, 22), QColor(0x00, 0x7a, 0xcc) };
    // The second line's indent is drawn and counts in the width of its box, but lines() trims it
    // away.
    l.texts << RecognitionLayout::Text { .lines = { "for item in basket:", "    total += item.price", "print(total)" },
        .at = QPoint(10, 10),
        .ink = QColor(212, 212, 212),
        .family = QStringLiteral("DejaVu Sans Mono") };
    l.texts << RecognitionLayout::Text { .lines = { "Ln 3, Col 12\tUTF-8\tPython" },
        .at = QPoint(8, 151),
        .ink = Qt::white,
        .points = 9,
        .columns = { 0, 120, 190 } };
    return l;
}

RecognitionLayout chatBubbles()
{
    RecognitionLayout l { .name = QStringLiteral("grey chat bubbles on white"), .size = QSize(460, 170) };
    const QColor bubble(0xe9, 0xe9, 0xeb);
    // The second bubble ends at 196 + 252 = 448, which is 12 px from the right edge, as the others
    // start 12 px from the left. Each text below starts 14 px right of its bubble's corner and 9
    // px under it, so a bubble and its text have to be moved together.
    l.papers << RecognitionLayout::Paper { QRect(12, 12, 220, 36), bubble, 16 }
             << RecognitionLayout::Paper { QRect(196, 64, 252, 36), bubble, 16 }
             << RecognitionLayout::Paper { QRect(12, 116, 150, 36), bubble, 16 };
    const QColor ink(0x11, 0x11, 0x11);
    l.texts << RecognitionLayout::Text { .lines = { "Are you coming tonight?" }, .at = QPoint(26, 21), .ink = ink }
            << RecognitionLayout::Text { .lines = { "Yes, I will be there at eight." },
                   .at = QPoint(210, 73),
                   .ink = ink }
            << RecognitionLayout::Text { .lines = { "See you then." }, .at = QPoint(26, 125), .ink = ink };
    return l;
}

const QStringList kTopLines
    = { "See the receipt until the end.", "Keep the box for a month.", "Call us with any question." };

// A white window 600 by 290 whose three 12 pt lines sit at its top, with
// the title bar a window manager draws above it when asked: shaded, framed,
// its menu's icon at its left, its title in the middle, its buttons at its
// right.
RecognitionLayout linesAtTheTop(bool withTitleBar)
{
    // The height, the side rules and the text are all shifted by this, so the lines keep their
    // place in the window's body with or without the bar.
    const int bar = withTitleBar ? 20 : 0;
    RecognitionLayout l { .name = withTitleBar
            ? QStringLiteral("three lines at the top of a taller window, with its title bar")
            : QStringLiteral("three lines at the top of a taller window"),
        .size = QSize(600, 290 + bar) };
    if (withTitleBar) {
        const QColor frame(88, 90, 93);
        // The order matters, as later papers cover earlier ones. The frame's colour fills the
        // whole bar first; the next three cover rows 1 to 18 from x 1 to 598 and leave a rim of
        // one pixel. The icon is stacked on top in the same way.
        l.papers << RecognitionLayout::Paper { .rect = QRect(0, 0, 600, bar), .colour = frame }
                 << RecognitionLayout::Paper { .rect = QRect(1, 1, 598, 18), .colour = QColor(173, 211, 255) }
                 << RecognitionLayout::Paper { .rect = QRect(1, 2, 598, 16),
                        .colour = QColor(152, 185, 226),
                        .bottom = QColor(122, 159, 206) }
                 << RecognitionLayout::Paper { .rect = QRect(1, 18, 598, 1), .colour = QColor(78, 118, 168) }
                 // The menu's icon: a window, framed.
                 << RecognitionLayout::Paper { .rect = QRect(5, 4, 14, 12), .colour = QColor(120, 120, 120) }
                 << RecognitionLayout::Paper { .rect = QRect(6, 5, 12, 3), .colour = QColor(80, 120, 190) }
                 << RecognitionLayout::Paper { .rect = QRect(6, 8, 12, 7), .colour = QColor(215, 215, 215) };
        l.texts << RecognitionLayout::Text {
            .lines = { "Notes" }, .at = QPoint(276, 2), .ink = QColor(248, 248, 248), .points = 9, .bold = true
        };
        // The buttons start at x 600 - 48 - 1 = 551. The last box covers 583 to 594, which leaves
        // 5 px to the window's right edge.
        l.buttons << RecognitionLayout::Buttons { .at = QPoint(600 - 3 * 16 - 1, 4),
            .frame = QColor(74, 106, 144),
            .top = QColor(165, 200, 240),
            .bottom = QColor(125, 160, 210) };
        // These carry the bar's frame on down both sides of the body, from the row under the bar
        // to the last row.
        l.rules << RecognitionLayout::Rule { QPoint(0, bar), QPoint(0, 290 + bar - 1), frame }
                << RecognitionLayout::Rule { QPoint(599, bar), QPoint(599, 290 + bar - 1), frame };
    }
    l.texts << bodyText(kTopLines, QPoint(10, bar + 8), 12);
    return l;
}

// A light terminal of 60 columns by 14 rows, no inner border, three lines
// at its top.
RecognitionLayout terminalLinesAtTheTop()
{
    RecognitionLayout::Text text { .lines = { "See the receipt until the end.", "Hello world.", "Keep the box." },
        .ink = QColor(20, 20, 20),
        .family = QStringLiteral("DejaVu Sans Mono"),
        .points = 10 };
    QFont font = fontOf(text);
    const QFontMetrics metrics(font);
    // With the font's own height as pitch the rows touch, as in a terminal. It can be set only
    // once the font is measured, and has to be set before the text is copied into the layout.
    text.pitch = metrics.height();
    // The size is counted in cells: a cell of 8 by 16 px would give 480 by 224. The text keeps its
    // default place at the top left corner, as there is no inner border.
    return RecognitionLayout { .name = QStringLiteral("light terminal with three lines at the top of 14 rows"),
        .size = QSize(60 * metrics.horizontalAdvance(QLatin1Char('M')), 14 * metrics.height()),
        .texts = { text } };
}

}

int RecognitionLayout::pixelsOf(int points)
{
    // Adding 36, half of the divisor, rounds to the nearest pixel instead of down: 11 pt is 14.67
    // px, and 1092 / 72 gives 15.
    return (points * 96 + 36) / 72;
}

QImage RecognitionLayout::render() const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    // Papers are painted in the order they were given, then the rules, the buttons and last the
    // texts, so no paper can hide a text.
    for (const Paper& p : papers) {
        // The radius is looked at first, so a rounded paper is filled with its flat colour even if
        // it has a valid `bottom`. Antialiasing is on for the round corners only; rules and
        // rectangles keep hard edges.
        if (p.radius > 0) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            path.addRoundedRect(QRectF(p.rect), p.radius, p.radius);
            painter.fillPath(path, p.colour);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else if (p.bottom.isValid()) {
            QLinearGradient shade(p.rect.topLeft(), p.rect.bottomLeft());
            shade.setColorAt(0, p.colour);
            shade.setColorAt(1, p.bottom);
            painter.fillRect(p.rect, shade);
        } else {
            painter.fillRect(p.rect, p.colour);
        }
    }
    for (const Rule& r : rules) {
        painter.setPen(r.colour);
        painter.drawLine(r.from, r.to);
    }
    for (const Buttons& b : buttons)
        drawButtons(painter, b);
    for (const Text& t : texts) {
        const QFont font = fontOf(t);
        const QFontMetrics metrics(font, &image);
        painter.setFont(font);
        painter.setPen(t.ink);
        for (int i = 0; i < t.lines.size(); ++i) {
            // A line without tabs comes back as one part, so plain lines and table rows take the
            // same path.
            const QStringList parts = t.lines[i].split(QLatin1Char('\t'));
            const int baseline = t.at.y() + i * pitchOf(t, metrics) + metrics.ascent();
            for (int k = 0; k < parts.size(); ++k) {
                // A part with no column of its own starts at offset 0, where the first part is
                // drawn too. A text with tabs therefore needs an offset for each of its parts.
                const int x = t.at.x() + (k < t.columns.size() ? t.columns[k] : 0);
                painter.drawText(QPoint(x, baseline), parts[k]);
            }
        }
    }
    return image;
}

// Tabs become single blanks and the ends are trimmed: "Lisbon\tPortugal\t545000" is expected as
// "Lisbon Portugal 545000". The order is the same as in boxes(), so an index means the same line
// in both.
QStringList RecognitionLayout::lines() const
{
    QStringList all;
    for (const Text& t : texts)
        for (const QString& line : t.lines)
            all << line.split(QLatin1Char('\t')).join(QLatin1Char(' ')).trimmed();
    return all;
}

QList<QRect> RecognitionLayout::boxes() const
{
    QList<QRect> all;
    // The font is measured against an image of the same format as render() paints on, so the
    // metrics match; one pixel is enough, since nothing is drawn.
    QImage device(1, 1, QImage::Format_RGB32);
    for (const Text& t : texts) {
        const QFontMetrics metrics(fontOf(t), &device);
        for (int i = 0; i < t.lines.size(); ++i) {
            const QStringList parts = t.lines[i].split(QLatin1Char('\t'));
            const int last = int(parts.size()) - 1;
            // Only the last part decides where the line ends. In the status bar "Python" starts at
            // 8 + 190 = 198, and the box runs from 8 to 198 plus that word's width, gaps included.
            const int end
                = t.at.x() + (last < t.columns.size() ? t.columns[last] : 0) + metrics.horizontalAdvance(parts[last]);
            all << QRect(t.at.x(), t.at.y() + i * pitchOf(t, metrics), end - t.at.x(), metrics.height());
        }
    }
    return all;
}

QList<RecognitionLayout> RecognitionLayout::all()
{
    QList<RecognitionLayout> layouts { header(), titleBar() };
    // Each pair is a sidebar's width and its number of items; the widths have to differ, or two
    // layouts would share a name.
    for (const auto& [width, items] : { std::pair { 120, 3 }, { 170, 2 }, { 250, 3 } })
        layouts << darkSidebar(width, items);
    for (int width : { 120, 200 })
        layouts << lightSidebar(width);
    layouts << toolbar() << table(false) << table(true) << statusBar() << chatBubbles() << linesAtTheTop(false)
            << linesAtTheTop(true) << terminalLinesAtTheTop();
    return layouts;
}

RecognitionLayout RecognitionLayout::named(const QString& name)
{
    // The list is built anew for each call and the match is returned as a copy, so a caller may
    // change its layout freely.
    for (const RecognitionLayout& layout : all())
        if (layout.name == name)
            return layout;
    // This marks the test as failed but does not stop it, so the caller goes on with a layout that
    // has no size and no texts.
    ADD_FAILURE() << "no layout " << name.toStdString();
    return {};
}
