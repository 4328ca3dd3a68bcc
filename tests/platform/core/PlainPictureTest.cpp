#include "platform/core/PlainPicture.h"

#include <gtest/gtest.h>

// A covered line takes the level most of its edge has (the paper around
// it), whatever was drawn inside it; the rest of the picture, and a box
// reaching past the picture's edge, are kept to the picture.
TEST(PlainPicture, ALineIsCoveredWithThePaperAroundIt)
{
    QImage grey(40, 20, QImage::Format_Grayscale8);
    grey.fill(200u);
    for (int x = 5; x < 15; ++x)
        grey.scanLine(10)[x] = 20; // a stroke of a letter
    grey.scanLine(0)[0] = 7;
    const QImage covered = PlainPicture::covered(grey, { QRect(3, 6, 14, 8), QRect(30, 15, 20, 20) });
    ASSERT_EQ(covered.size(), grey.size());
    for (int x = 3; x < 17; ++x)
        EXPECT_EQ(covered.constScanLine(10)[x], 200) << x;
    EXPECT_EQ(covered.constScanLine(0)[0], 7);
    EXPECT_EQ(grey.constScanLine(10)[6], 20) << "the picture given is left as it is";
}
