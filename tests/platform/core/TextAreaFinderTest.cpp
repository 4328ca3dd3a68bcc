#include "platform/core/TextAreaFinder.h"

#include "support/RecognitionCase.h"
#include "support/RecognitionCaseWindow.h"
#include "support/TextPicture.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using W = RecognitionCaseWindow;

const QStringList kLines = { "The quick brown fox jumps.", "Hello world, good morning.", "Keep the receipt." };

QImage grey(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

std::string nameOf(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

}

// A band of desktop along one, two or all sides, of any width, dark around
// light windows and light around dark ones, is left out exactly: the area
// is the window.
TEST(TextAreaFinder, BandsOfEveryWidthAlongEverySideAreLeftOut)
{
    struct Pair {
        const char* name;
        QColor desktop;
        QColor ink;
        QColor paper;
    };
    const Pair pairs[] = {
        { "black desktop, light window", Qt::black, QColor(20, 20, 20), Qt::white },
        { "light desktop, dark window", QColor(216, 222, 233), QColor(208, 208, 208), QColor(24, 24, 24) },
        { "dark desktop, light window", QColor(40, 44, 52), QColor(20, 20, 20), Qt::white },
        { "black desktop, dark window", Qt::black, QColor(208, 208, 208), QColor(24, 24, 24) },
    };
    const int sideSets[] = { W::Left, W::Top, W::Right, W::Bottom, W::Left | W::Top, W::Right | W::Bottom,
        W::Left | W::Top | W::Right | W::Bottom };
    for (const Pair& pair : pairs)
        for (int sides : sideSets)
            for (int band : { 4, 8, 12, 16, 24, 60 })
                for (bool terminal : { true, false }) {
                    const W window { .lines = kLines,
                        .family = terminal ? "DejaVu Sans Mono" : "DejaVu Sans",
                        .terminal = terminal,
                        .points = 9,
                        .ink = pair.ink,
                        .paper = pair.paper,
                        .desktop = pair.desktop,
                        .sides = sides,
                        .band = band };
                    SCOPED_TRACE(std::string(pair.name) + ", sides " + std::to_string(sides) + ", "
                        + std::to_string(band) + " px" + (terminal ? ", terminal" : ""));
                    const QRect found = TextAreaFinder::find(grey(window.render({}).picture));
                    EXPECT_EQ(found, window.window()) << nameOf(found) << " for " << nameOf(window.window());
                }
}

// Text on its own paper keeps its margins, whether light or dark, and a
// picture of one colour, or of text on paper that touches its edges, is
// read whole.
TEST(TextAreaFinder, APicturesOwnPaperIsNoBand)
{
    const QList<std::pair<const char*, TextPicture>> cases = {
        { "light with margins",
            { .lines = kLines, .size = QSize(360, 120), .family = "DejaVu Sans", .pixelSize = 14 } },
        { "dark with margins",
            { .lines = kLines,
                .size = QSize(360, 120),
                .family = "DejaVu Sans",
                .pixelSize = 14,
                .ink = QColor(208, 208, 208),
                .paper = QColor(24, 24, 24) } },
        { "text at the edges",
            { .lines = kLines,
                .size = QSize(250, 56),
                .family = "DejaVu Sans Mono",
                .pixelSize = 13,
                .firstBaseline = QPointF(0, 12),
                .pitch = 17,
                .inkAtLeftEdge = true } },
        { "white", { .size = QSize(200, 100) } },
        { "black", { .size = QSize(200, 100), .paper = Qt::black } },
    };
    for (const auto& [name, picture] : cases) {
        const QImage image = grey(picture.render());
        EXPECT_EQ(TextAreaFinder::find(image), image.rect()) << name;
    }
}

// The marks on a desktop around a window (an icon's outline, a dash,
// specks) go with the desktop, and bands of several colours after one
// another (a desktop, then the window's frame) all do.
TEST(TextAreaFinder, StrayMarksAndAFrameGoWithTheBand)
{
    for (const RecognitionCase& c : RecognitionCase::table()) {
        if (!c.name.contains("stray marks"))
            continue;
        SCOPED_TRACE(c.name.toStdString());
        const QImage image = grey(c.picture);
        const QRect found = TextAreaFinder::find(image);
        // The window is the only white in the picture.
        EXPECT_EQ(image.pixelColor(found.topLeft()), QColor(Qt::white)) << nameOf(found);
        EXPECT_EQ(image.pixelColor(found.bottomRight()), QColor(Qt::white)) << nameOf(found);
        EXPECT_NE(image.pixelColor(found.topLeft() - QPoint(1, 1)), QColor(Qt::white)) << nameOf(found);
        EXPECT_NE(image.pixelColor(found.bottomRight() + QPoint(1, 1)), QColor(Qt::white)) << nameOf(found);
    }
    const W window { .lines = kLines,
        .family = "DejaVu Sans",
        .terminal = false,
        .sides = W::Left | W::Top | W::Right | W::Bottom,
        .band = 12 };
    QImage framed = window.render({}).picture;
    QPainter painter(&framed);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(window.window().adjusted(0, 0, -1, -1));
    painter.end();
    EXPECT_EQ(TextAreaFinder::find(grey(framed)), window.window().adjusted(1, 1, -1, -1));
}

// A band shorter along its edge than asked for stays.
TEST(TextAreaFinder, ABandShorterThanAskedForStays)
{
    const W window { .lines = kLines, .sides = W::Left, .band = 8 };
    const QImage image = grey(window.render({}).picture);
    EXPECT_EQ(TextAreaFinder::find(image, image.height()), window.window());
    EXPECT_EQ(TextAreaFinder::find(image, image.height() + 1), image.rect());
}
