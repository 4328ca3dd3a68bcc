#include "platform/core/RecognitionPicture.h"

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
