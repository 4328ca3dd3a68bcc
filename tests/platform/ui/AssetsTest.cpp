#include "platform/ui/Assets.h"

#include <QImage>
#include <QPixmapCache>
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
    EXPECT_TRUE(Assets::pixmap("active_share_icon", QSize()).isNull());
    EXPECT_FALSE(Assets::exists("no_such_image"));
    EXPECT_TRUE(Assets::icon("no_such_image").isNull());
}

// An image drawn ahead on a pool thread is the one a paint then gets, with
// the pixels, size and pixel ratio of one drawn at the paint.
TEST(Assets, AnImageDrawnAheadIsTheOneThePaintGets)
{
    const QSize size(41, 29);
    Assets::prepare("code", size);
    Assets::prepare("code", size);
    const QPixmap ahead = Assets::pixmap("code", size);
    ASSERT_FALSE(ahead.isNull());
    EXPECT_EQ(ahead.deviceIndependentSize(), QSizeF(size));
    EXPECT_GT(opaquePixels(ahead), 0);
    EXPECT_EQ(Assets::pixmap("code", size).cacheKey(), ahead.cacheKey());

    QPixmapCache::clear();
    const QPixmap atPaint = Assets::pixmap("code", size);
    EXPECT_NE(atPaint.cacheKey(), ahead.cacheKey());
    EXPECT_EQ(atPaint.devicePixelRatio(), ahead.devicePixelRatio());
    EXPECT_EQ(atPaint.toImage(), ahead.toImage());

    // Nothing is started for a missing image or an empty size.
    Assets::prepare("no_such_image", size);
    Assets::prepare("code", QSize());
    EXPECT_TRUE(Assets::pixmap("no_such_image", size).isNull());
}
