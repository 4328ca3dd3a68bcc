#include "platform/core/RecognitionPicture.h"

#include "platform/core/TesseractRecognizer.h"
#include "support/RecognitionCaseWindow.h"
#include "support/TextPicture.h"

#include <gtest/gtest.h>

namespace {
// The lightest and darkest levels of the margin around a prepared picture.
std::pair<int, int> marginLevels(const RecognitionPicture& prepared)
{
    const QImage& image = prepared.image();
    int lightest = 0;
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!prepared.area().contains(x, y)) {
                lightest = std::max(lightest, int(image.constScanLine(y)[x]));
                darkest = std::min(darkest, int(image.constScanLine(y)[x]));
            }
    return { lightest, darkest };
}
}

// The paper is that of the whole picture: light for dark text, whether the
// picture's edges are its own paper, its ink, or a dark desktop around a
// window; light text on dark is turned over first.
TEST(RecognitionPicture, TheMarginIsTheLightPaperOfTheWholePicture)
{
    const QStringList lines = { "Remember me", "Hello world" };
    struct Case {
        const char* name;
        TextPicture picture;
        bool inverted;
    };
    const Case cases[] = {
        { "dark on white", { .lines = lines, .size = QSize(260, 90), .pixelSize = 24 }, false },
        { "light on black",
            { .lines = lines, .size = QSize(260, 90), .pixelSize = 24, .ink = Qt::white, .paper = Qt::black }, true },
        // Most of the edge is the desktop's; most of the picture the window's.
        { "window over a black desktop",
            { .lines = lines,
                .size = QSize(300, 130),
                .pixelSize = 24,
                .firstBaseline = QPointF(60, 40),
                .paperRect = QRect(40, 0, 260, 90),
                .background = Qt::black },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecognitionPicture prepared(c.picture.render());
        ASSERT_FALSE(prepared.isNull());
        EXPECT_EQ(prepared.inverted(), c.inverted);
        const auto [lightest, darkest] = marginLevels(prepared);
        EXPECT_EQ(darkest, 255);
        EXPECT_EQ(lightest, 255);
    }
}

// Small screen text is enlarged for the engine, text of a good size and a
// picture without text are not; the source keeps its proportions inside the
// margin.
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

// The area is cut to the window a pick took with a band of desktop, its
// paper decided there (a light window in a mostly black region stays dark
// on light), and area() and scale() still place the whole source in the
// picture read: a point of the source lands on the same pixel of it.
TEST(RecognitionPicture, AWindowPickedWithABandIsReadWithoutItAndMapsBackToTheSource)
{
    using W = RecognitionCaseWindow;
    for (int sides : { int(W::Left), W::Top | W::Left, W::Right | W::Bottom, W::Left | W::Top | W::Right | W::Bottom })
        for (int band : { 8, 80 }) {
            SCOPED_TRACE(std::to_string(sides) + ", " + std::to_string(band) + " px");
            const W window { .lines = { "The quick brown fox jumps.", "Keep the receipt." },
                .points = 8,
                .sides = sides,
                .band = band };
            const QImage source = window.render({}).picture;
            const RecognitionPicture prepared(source);
            EXPECT_EQ(prepared.textArea(), window.window());
            EXPECT_FALSE(prepared.inverted());
            const auto [lightest, darkest] = marginLevels(prepared);
            EXPECT_EQ(darkest, 255);
            // The first ink of the text, and the window's corners, land
            // where the picture shows them.
            const QRect area = prepared.area();
            const auto at = [&](QPoint p) {
                return QPointF(area.x() + (p.x() + 0.5) * area.width() / source.width(),
                    area.y() + (p.y() + 0.5) * area.height() / source.height());
            };
            QPoint ink;
            for (int x = window.window().left(); x <= window.window().right() && ink.isNull(); ++x)
                for (int y = window.window().top(); y <= window.window().bottom() && ink.isNull(); ++y)
                    if (qGray(source.pixel(x, y)) < 60)
                        ink = QPoint(x, y);
            const QPointF inkAt = at(ink);
            int darkestNear = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    darkestNear = std::min(
                        darkestNear, qGray(prepared.image().pixel(int(inkAt.x()) + dx, int(inkAt.y()) + dy)));
            EXPECT_LT(darkestNear, 128) << inkAt.x() << "," << inkAt.y();
            const QPointF corner = at(window.window().topLeft());
            EXPECT_NEAR(corner.x(), 16, 1.5);
            EXPECT_NEAR(corner.y(), 16, 1.5);
        }
}

// A tight pick of one line starts at the stem of its first letter, a run
// of ink as long as the picture is high: it is no band and stays.
TEST(RecognitionPicture, ATightPickOfOneLineKeepsTheStemOfItsFirstLetter)
{
    for (const char* line : { "Hello world", "Little lamb", "Be brave" })
        for (int pixelSize : { 12, 16, 24 }) {
            SCOPED_TRACE(std::string(line) + " " + std::to_string(pixelSize));
            TextPicture picture { .lines = { line },
                .family = "DejaVu Sans Mono",
                .pixelSize = pixelSize,
                .ink = Qt::black,
                .inkAtLeftEdge = true };
            const QFontMetrics metrics = picture.metrics();
            const QRect ink = metrics.tightBoundingRect(line);
            picture.firstBaseline = QPointF(0, -ink.top());
            picture.size = QSize(metrics.horizontalAdvance(line) + 4, ink.height());
            const QImage source = picture.render();
            EXPECT_EQ(RecognitionPicture(source).textArea(), source.rect());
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
