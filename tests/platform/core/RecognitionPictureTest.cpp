#include "platform/core/RecognitionPicture.h"

#include "platform/core/TesseractRecognizer.h"
#include "support/RecognitionCaseWindow.h"
#include "support/RecognitionLayout.h"
#include "support/SideBySideDesktop.h"
#include "support/TextPicture.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Where a point of the source lands in the picture read.
QPoint inPrepared(const RecognitionPicture& prepared, const QImage& source, QPoint p)
{
    const QRect area = prepared.area();
    return QPoint(int(area.x() + (p.x() + 0.5) * area.width() / source.width()),
        int(area.y() + (p.y() + 0.5) * area.height() / source.height()));
}

// The picture read, over a box of the source (the part inside the picture).
QRect inPrepared(const RecognitionPicture& prepared, const QImage& source, const QRect& box)
{
    return QRect(inPrepared(prepared, source, box.topLeft()), inPrepared(prepared, source, box.bottomRight()))
        .intersected(prepared.image().rect());
}

int darkest(const QImage& grey, const QRect& box)
{
    int level = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            level = std::min(level, int(grey.constScanLine(y)[x]));
    return level;
}

// The darkest level of the picture's outermost pixels: its margin.
int darkestOfMargin(const QImage& grey)
{
    int level = 255;
    for (int x = 0; x < grey.width(); ++x)
        level = std::min({ level, int(grey.constScanLine(0)[x]), int(grey.constScanLine(grey.height() - 1)[x]) });
    for (int y = 0; y < grey.height(); ++y)
        level = std::min({ level, int(grey.constScanLine(y)[0]), int(grey.constScanLine(y)[grey.width() - 1]) });
    return level;
}

// The source's pixels darker than `level`, inside a box of it.
QPoint firstInk(const QImage& source, const QRect& box, int level)
{
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (qGray(source.pixel(x, y)) < level)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

}

// Every area's text comes out dark on white, light text on a dark paper as
// much as dark text on a light one, beside another paper or alone; flat
// paper of any level comes out white, and so does the margin.
TEST(RecognitionPicture, EveryAreasTextComesOutDarkOnWhite)
{
    struct Case {
        const char* name;
        QImage source;
        QList<QRect> lines;
        // Points of flat paper, away from any text.
        QList<QPoint> papers;
    };
    const QStringList two = { "Remember me", "Hello world" };
    const TextPicture lightOnBlack { .lines = two,
        .size = QSize(260, 90),
        .pixelSize = 24,
        .ink = Qt::white,
        .paper = Qt::black,
        .firstBaseline = QPointF(20, 40) };
    const TextPicture overDesktop { .lines = two,
        .size = QSize(300, 130),
        .pixelSize = 24,
        .firstBaseline = QPointF(60, 40),
        .paperRect = QRect(40, 0, 260, 90),
        .background = Qt::black };
    QList<Case> cases = {
        { "light on black", lightOnBlack.render(), { QRect(20, 20, 150, 28), QRect(20, 58, 150, 28) }, { { 240, 5 } } },
        { "window over a black desktop", overDesktop.render(), { QRect(60, 20, 150, 28), QRect(60, 58, 150, 28) },
            { { 10, 120 }, { 280, 80 } } },
    };
    const struct {
        const char* layout;
        QList<QPoint> papers;
    } layouts[] = {
        { "white window with a dark header over its body", { { 500, 20 }, { 500, 150 } } },
        { "light sidebar 120 px beside dark content", { { 60, 170 }, { 400, 170 } } },
        { "dark editor with a blue status bar", { { 500, 100 }, { 500, 160 } } },
        { "grey chat bubbles on white", { { 30, 40 }, { 440, 160 } } },
    };
    for (const auto& l : layouts) {
        const RecognitionLayout layout = RecognitionLayout::named(QString::fromLatin1(l.layout));
        cases.append({ l.layout, layout.render(), layout.boxes(), l.papers });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecognitionPicture prepared(c.source);
        ASSERT_FALSE(prepared.isNull());
        const QImage& read = prepared.image();
        EXPECT_EQ(darkestOfMargin(read), 255);
        for (const QRect& line : c.lines)
            EXPECT_LT(darkest(read, inPrepared(prepared, c.source, line)), 64) << line.y();
        for (const QPoint& paper : c.papers) {
            const QPoint at = inPrepared(prepared, c.source, paper);
            if (read.rect().contains(at)) {
                EXPECT_EQ(read.pixelColor(at), QColor(Qt::white)) << paper.x() << "," << paper.y();
            }
        }
    }
}

// Between two windows side by side lies the desktop, a paper neither
// window's text is on; between two words of one window, or of two header
// cells of a list that touch, lies none.
TEST(RecognitionPicture, TheDesktopLiesBetweenWindowsSideBySide)
{
    QImage screen(900, 120, QImage::Format_RGB32);
    screen.fill(QColor(40, 44, 52));
    QPainter painter(&screen);
    painter.fillRect(20, 20, 380, 80, Qt::white);
    painter.fillRect(500, 20, 180, 80, Qt::white);
    painter.fillRect(680, 20, 2, 80, QColor(150, 150, 150));
    painter.fillRect(682, 20, 200, 80, QColor(220, 226, 236));
    QFont font;
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect track(40, 50, 60, 20);
    const QRect online(300, 50, 60, 20);
    const QRect name(520, 50, 60, 20);
    const QRect size(700, 50, 60, 20);
    for (const auto& [box, text] : { std::pair { track, "Track" }, std::pair { online, "online" },
             std::pair { name, "Name" }, std::pair { size, "Size" } })
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
    painter.end();
    const RecognitionPicture prepared(screen);
    ASSERT_FALSE(prepared.isNull());
    const auto between = [&](const QRect& left, const QRect& right) {
        return prepared.otherPaperBetween(inPrepared(prepared, screen, left), inPrepared(prepared, screen, right));
    };
    EXPECT_TRUE(between(online, name)) << "windows side by side";
    EXPECT_FALSE(between(track, online)) << "one window";
    EXPECT_FALSE(between(name, size)) << "header cells that touch";
}

// A screen of windows side by side on a desktop is read window by window:
// one part per window, a list's far columns in one; a selection of one
// window, smaller than a screen, is read whole.
TEST(RecognitionPicture, AScreenOfWindowsSideBySideIsReadWindowByWindow)
{
    const SideBySideDesktop desktop;
    const RecognitionPicture screen(desktop.picture);
    ASSERT_FALSE(screen.isNull());
    const QList<RecognitionPicture::Part> parts = screen.parts();
    ASSERT_EQ(parts.size(), desktop.windows.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect frame = desktop.windows[i].frame;
        const QRect window = inPrepared(screen, desktop.picture, frame.adjusted(-2, -2, 2, 2));
        EXPECT_TRUE(window.contains(parts[i].image)) << i;
        EXPECT_TRUE(frame.adjusted(-12, -12, 12, 12).contains(parts[i].source)) << i;
        EXPECT_TRUE(parts[i].source.contains(QRect(frame.topLeft() + QPoint(16, 20), QSize(120, 20)))) << i;
    }

    const QImage window = desktop.picture.copy(desktop.windows.front().frame.adjusted(-20, -20, 20, 20));
    EXPECT_TRUE(RecognitionPicture(window).parts().isEmpty());
}

// Small screen text is enlarged for the engine, text of a good size and a
// picture without text are not; the source keeps its proportions.
TEST(RecognitionPicture, SmallTextIsEnlargedAndTheRestKeepsItsSize)
{
    const struct {
        int pixelSize;
        double least;
        double most;
    } cases[] = { { 9, 2.0, 2.25 }, { 12, 2.0, 2.25 }, { 40, 1.0, 1.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelSize);
        const TextPicture picture { .lines = { "The museum opens at nine" },
            .size = QSize(20 * c.pixelSize, 3 * c.pixelSize),
            .family = "DejaVu Sans Mono",
            .pixelSize = c.pixelSize,
            .firstBaseline = QPointF(4, 2 * c.pixelSize) };
        const RecognitionPicture prepared(picture.render());
        EXPECT_GE(prepared.scale(), c.least);
        EXPECT_LE(prepared.scale(), c.most);
        EXPECT_NEAR(prepared.area().width(), picture.size.width() * prepared.scale(), 1);
        EXPECT_NEAR(prepared.area().height(), picture.size.height() * prepared.scale(), 1);
    }
    QImage blank(300, 80, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(RecognitionPicture(blank).scale(), 1.0);
    EXPECT_TRUE(RecognitionPicture(QImage()).isNull());
}

// A band of desktop a pick took along, of any width on any side, comes out
// white, and area() and scale() still place the whole source in the
// picture read: the text's first ink lands on ink.
TEST(RecognitionPicture, ABandOfDesktopComesOutWhiteAndTheSourceMapsOntoThePictureRead)
{
    using W = RecognitionCaseWindow;
    for (int sides : { int(W::Left), W::Top | W::Left, W::Right | W::Bottom, W::Left | W::Top | W::Right | W::Bottom })
        for (int band : { 3, 8, 80 }) {
            SCOPED_TRACE(std::to_string(sides) + ", " + std::to_string(band) + " px");
            const W window { .lines = { "The quick brown fox jumps.", "Keep the receipt." },
                .points = 8,
                .sides = sides,
                .band = band };
            const QImage source = window.render({}).picture;
            const RecognitionPicture prepared(source);
            const QImage& read = prepared.image();
            const QRect inside = window.window();
            for (const QRect& desktop :
                { QRect(0, 0, inside.left(), source.height()), QRect(0, 0, source.width(), inside.top()),
                    QRect(inside.right() + 1, 0, source.width() - inside.right() - 1, source.height()),
                    QRect(0, inside.bottom() + 1, source.width(), source.height() - inside.bottom() - 1) }) {
                const QRect shown = inPrepared(prepared, source, desktop);
                if (!desktop.isEmpty() && !shown.isEmpty()) {
                    EXPECT_EQ(darkest(read, shown), 255) << desktop.x() << "," << desktop.y();
                }
            }
            const QPoint ink = firstInk(source, inside, 60);
            ASSERT_NE(ink, QPoint(-1, -1));
            const QPoint at = inPrepared(prepared, source, ink);
            EXPECT_LT(darkest(read, QRect(at - QPoint(1, 1), QSize(3, 3)).intersected(read.rect())), 128)
                << at.x() << "," << at.y();
        }
}

// A tight pick of one line starts at the stem of its first letter, a run
// of ink as long as the picture is high: it stays ink.
TEST(RecognitionPicture, ATightPickOfOneLineKeepsTheStemOfItsFirstLetter)
{
    for (const char* line : { "Hello world", "Little lamb", "Be brave" })
        for (int pixelSize : { 12, 16, 24 }) {
            SCOPED_TRACE(std::string(line) + " " + std::to_string(pixelSize));
            const QImage source = TextPicture::tightLine(line, "DejaVu Sans Mono", pixelSize, 4).render();
            const RecognitionPicture prepared(source);
            const QPoint stem = firstInk(source, source.rect(), 100);
            ASSERT_LE(stem.x(), 1);
            const QPoint at = inPrepared(prepared, source, stem);
            EXPECT_LT(darkest(prepared.image(), QRect(at - QPoint(1, 1), QSize(3, 3))), 128);
        }
}

// What is no text is cleared and the text beside it stays: a frame around
// a window, a table's rules, a terminal's cursor (a block, or its outline
// in a terminal without the keyboard), bands of desktop too narrow to be a
// paper, the marks on a desktop that holds no text.
TEST(RecognitionPicture, WhatIsNoTextIsClearedAndTheTextStays)
{
    using W = RecognitionCaseWindow;
    const QStringList lines = { "Hello world, good morning.", "See the receipt until the end." };
    struct Case {
        const char* name;
        QImage source;
        // Where nothing may be left, and where the text is.
        QList<QRect> cleared;
        QList<QRect> text;
    };
    QList<Case> cases;
    const auto cursorCase = [&](const char* name, bool hollow, int points, const QStringList& lines) {
        const W window { .lines = lines, .points = points, .band = 0, .cursor = true, .hollowCursor = hollow };
        const TextPicture drawing = window.picture();
        const QRect cursorRow(0, int(lines.size()) * drawing.pitch, drawing.metrics().height(), drawing.pitch);
        // The first letter of each line, in its cell.
        const int cell = drawing.metrics().horizontalAdvance(QLatin1Char('M'));
        cases.append({ name, window.render({}).picture, { cursorRow },
            { QRect(0, 0, cell, drawing.pitch), QRect(0, drawing.pitch, cell, drawing.pitch) } });
    };
    cursorCase("cursor block", false, 8, lines);
    cursorCase("cursor block of a large font", false, 16, lines);
    cursorCase("outline of a cursor", true, 10, lines);
    // Letters drawn as outlines with nothing inside are no cursor.
    cursorCase("outline of a cursor under D and 0", true, 11, { "Dear Anna,", "0 Oslo Drive" });
    {
        const W window { .lines = lines,
            .family = "DejaVu Sans",
            .terminal = false,
            .sides = 0,
            .band = 0,
            .frame = 2,
            .frameColour = QColor(90, 90, 90) };
        const QImage source = window.render({}).picture;
        cases.append({ "frame around a window", source,
            { QRect(0, 0, source.width(), 2), QRect(0, 0, 2, source.height()),
                QRect(source.width() - 2, 0, 2, source.height()) },
            { QRect(5, 5, 30, 12) } });
    }
    for (int band : { 2, 3 }) {
        const W window { .lines = { "Hello world" },
            .family = "DejaVu Sans",
            .terminal = false,
            .points = 10,
            .sides = W::Left,
            .band = band };
        const QImage source = window.render({}).picture;
        cases.append({ band == 2 ? "band of 2 px beside one line" : "band of 3 px beside one line", source,
            { QRect(0, 0, band, source.height()) }, { QRect(band + 3, 2, 12, source.height() - 4) } });
    }
    {
        const RecognitionLayout grid = RecognitionLayout::named("table with a grid and a tinted header row");
        QImage source = grid.render();
        // Rules as dark as the text.
        QPainter painter(&source);
        painter.setPen(QColor(60, 60, 60));
        painter.drawLine(100, 0, 100, 91);
        painter.drawLine(0, 61, 339, 61);
        painter.end();
        cases.append({ "table's rules", source, { QRect(100, 35, 1, 20), QRect(230, 61, 100, 1) }, grid.boxes() });
    }
    {
        TextPicture picture { .lines = lines,
            .size = QSize(420, 200),
            .family = "DejaVu Sans",
            .pixelSize = 13,
            .ink = QColor(20, 20, 20),
            .firstBaseline = QPointF(140, 90),
            .pitch = 20,
            .paperRect = QRect(130, 70, 260, 50),
            .background = Qt::black };
        QImage source = picture.render();
        QPainter painter(&source);
        painter.setPen(QColor(150, 150, 150));
        painter.drawRect(8, 8, 9, 9);
        painter.fillRect(40, 160, 12, 2, QColor(150, 150, 150));
        painter.fillRect(300, 170, 6, 6, QColor(150, 150, 150));
        painter.end();
        cases.append({ "marks on a desktop without text", source,
            { QRect(8, 8, 10, 10), QRect(40, 160, 12, 2), QRect(300, 170, 6, 6) },
            { QRect(140, 78, 30, 14), QRect(140, 98, 30, 14) } });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecognitionPicture prepared(c.source);
        const QImage& read = prepared.image();
        for (const QRect& clear : c.cleared) {
            const QRect shown = inPrepared(prepared, c.source, clear);
            if (!shown.isEmpty()) {
                EXPECT_GT(darkest(read, shown), 200) << clear.x() << "," << clear.y();
            }
        }
        for (const QRect& text : c.text)
            EXPECT_LT(darkest(read, inPrepared(prepared, c.source, text)), 64) << text.x() << "," << text.y();
    }
}

// The engine's boxes of a window picked with a band of desktop along its
// left and top edges land on the lines of the source: each line's box holds
// its baseline, and the first starts at the window's edge, not the band's.
TEST(RecognitionPicture, TheEnginesBoxesLandOnTheSourcesLines)
{
    using W = RecognitionCaseWindow;
    TesseractRecognizer recognizer;
    for (int band : { 12, 40 }) {
        SCOPED_TRACE(band);
        const W window { .lines = { "The quick brown fox jumps.", "Hello world, good morning.", "Keep the receipt." },
            .points = 10,
            .sides = W::Left | W::Top,
            .band = band };
        const TextPicture drawing = window.picture();
        const QImage source = window.render({}).picture;
        const TextRecognitionResult result = recognizer.recognize(source, { "en-US" });
        ASSERT_EQ(result.failure, TextRecognitionResult::None) << result.description.toStdString();
        ASSERT_EQ(result.observations.size(), window.lines.size());
        for (qsizetype i = 0; i < result.observations.size(); ++i) {
            EXPECT_EQ(result.observations[i].text.value_or(""), window.lines[i]);
            // Source pixels, y down.
            const QRectF b = result.observations[i].boundingBox;
            const double top = (1 - b.y() - b.height()) * source.height();
            const double bottom = (1 - b.y()) * source.height();
            const double baseline = drawing.firstBaseline->y() + double(i * drawing.pitch);
            EXPECT_LT(top, baseline) << i;
            EXPECT_GT(bottom + 1, baseline) << i;
            EXPECT_NEAR(b.x() * source.width(), window.window().left(), 3) << i;
        }
    }
}
