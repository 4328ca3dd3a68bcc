/*
 * Checks that a named image is drawn at the asked size, that asking again for the same name and
 * size shares one drawing, and that an unknown name or an empty size gives a null result.
 */
#include "platform/ui/Assets.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
int opaquePixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
}

TEST(Assets, AnImageIsDrawnOncePerSizeAndKeptForTheNextPaint)
{
    const QPixmap first = Assets::pixmap("active_share_icon", QSize(24, 24));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(24, 24));
    // A pixmap of the right size can still be fully transparent, so this shows that something was
    // drawn.
    EXPECT_GT(opaquePixels(first), 0);
    // The same size gives the image already drawn; another size a new one.
    EXPECT_EQ(Assets::pixmap("active_share_icon", QSize(24, 24)).cacheKey(), first.cacheKey());
    const QPixmap larger = Assets::pixmap("active_share_icon", QSize(48, 48));
    EXPECT_NE(larger.cacheKey(), first.cacheKey());
    EXPECT_EQ(larger.deviceIndependentSize(), QSizeF(48, 48));
}

TEST(Assets, AMissingImageOrAnEmptySizeGivesNothing)
{
    EXPECT_TRUE(Assets::pixmap("no_such_image", QSize(24, 24)).isNull());
    // A default QSize is -1 by -1, which counts as empty.
    EXPECT_TRUE(Assets::pixmap("active_share_icon", QSize()).isNull());
    EXPECT_FALSE(Assets::exists("no_such_image"));
    EXPECT_TRUE(Assets::icon("no_such_image").isNull());
}
