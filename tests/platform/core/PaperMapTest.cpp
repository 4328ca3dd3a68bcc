#include "platform/core/PaperMap.h"

#include "support/RecognitionCaseWindow.h"
#include "support/RecognitionLayout.h"
#include "support/TextPicture.h"

#include <gtest/gtest.h>

namespace {

QImage grey(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

// The grey level a colour of a picture becomes.
int levelOf(QColor colour)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(colour);
    return grey(one).constScanLine(0)[0];
}

// The first pixel of a box, column by column, whose level stands further
// than `far` from `level`: a letter's ink.
QPoint inkIn(const QImage& grey, const QRect& box, int level, int far = 100)
{
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (qAbs(grey.constScanLine(y)[x] - level) > far)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

}

// Each line's ink lies on the paper of its own area, light text on a dark
// or shaded one as dark text on a white one: a header over a body, a
// sidebar beside content, a status bar under an editor, a title bar whose
// white title sits just above a white body.
TEST(PaperMap, EachLineLiesOnThePaperOfItsArea)
{
    const struct {
        const char* layout;
        // Per text of the layout, the colour of its paper (a title bar's
        // where its title is).
        QList<QColor> papers;
    } cases[] = {
        { "white window with a dark header over its body", { QColor(0x33, 0x33, 0x33), Qt::white } },
        { "dark sidebar 170 px beside white content", { QColor(0x2b, 0x2f, 0x36), Qt::white } },
        { "light sidebar 120 px beside dark content", { QColor(0xec, 0xec, 0xec), QColor(0x1e, 0x1e, 0x1e) } },
        { "dark editor with a blue status bar", { QColor(0x1e, 0x1e, 0x1e), QColor(0x00, 0x7a, 0xcc) } },
        { "three lines at the top of a taller window, with its title bar", { QColor(137, 172, 216), Qt::white } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const RecognitionLayout layout = RecognitionLayout::named(QString::fromLatin1(c.layout));
        const QImage picture = grey(layout.render());
        const PaperMap papers(picture);
        const QList<QRect> boxes = layout.boxes();
        int line = 0;
        for (int t = 0; t < layout.texts.size(); ++t)
            for (int i = 0; i < layout.texts[t].lines.size(); ++i, ++line) {
                const int level = levelOf(c.papers[t]);
                const QPoint ink = inkIn(picture, boxes[line], level, 60);
                ASSERT_NE(ink, QPoint(-1, -1)) << line;
                EXPECT_NEAR(papers.paperLevelAt(ink.x(), ink.y()), level, 16) << line;
                EXPECT_FALSE(papers.isPaper(ink.x(), ink.y())) << line;
            }
    }
}

// A line whose first letter touches a block of its own ink's level (a band
// of desktop the colour of the text, a cursor block under it) lies on the
// paper between and around its letters.
TEST(PaperMap, AFirstLetterTouchingABandOrACursorOfItsInkLiesOnTheLinesPaper)
{
    using W = RecognitionCaseWindow;
    const QStringList lines = { "Take the second train.", "Hello world." };
    const struct {
        const char* name;
        W window;
    } cases[] = {
        { "black text at a black band", { .lines = lines, .ink = Qt::black, .sides = W::Left, .band = 8 } },
        { "large black text at a black band",
            { .lines = lines, .points = 16, .ink = Qt::black, .sides = W::Left, .band = 8 } },
        { "cursor block under the first letter",
            { .lines = lines, .points = 16, .ink = Qt::black, .band = 0, .cursor = true } },
        { "light text over a light cursor block",
            { .lines = lines,
                .points = 16,
                .ink = QColor(220, 220, 220),
                .paper = QColor(17, 17, 17),
                .band = 0,
                .cursor = true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = grey(c.window.render({}).picture);
        const PaperMap papers(picture);
        const QRect window = c.window.window();
        const int paper = levelOf(c.window.paper);
        // The first letters of both lines.
        for (int row = 0; row < 2; ++row) {
            const int pitch = c.window.picture().pitch;
            const QPoint ink = inkIn(picture, QRect(window.left(), window.top() + row * pitch, 8, pitch), paper);
            ASSERT_NE(ink, QPoint(-1, -1)) << row;
            EXPECT_EQ(papers.paperLevelAt(ink.x(), ink.y()), paper) << row;
        }
    }
}

// A picture without any flat area (a tight pick of a line) is one paper,
// its most common level; a picture of one level is all paper.
TEST(PaperMap, APictureWithoutAFlatAreaIsOnePaperOfItsMostCommonLevel)
{
    const QImage picture = grey(TextPicture::tightLine("Hello world", "DejaVu Sans Mono", 12).render());
    const PaperMap papers(picture);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_GE(papers.paperLevelAt(x, y), 255 - PaperMap::kSameLevel) << x << "," << y;

    const QImage blank = grey(TextPicture { .size = QSize(80, 40), .paper = QColor(40, 40, 40) }.render());
    const PaperMap flat(blank);
    ASSERT_EQ(flat.papers().size(), 1u);
    EXPECT_EQ(flat.papers().front().level, levelOf(QColor(40, 40, 40)));
    EXPECT_TRUE(flat.isPaper(0, 0));
    EXPECT_TRUE(flat.isPaper(79, 39));
}
