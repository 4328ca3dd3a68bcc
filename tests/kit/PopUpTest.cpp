/*
 * Draws a pop-up button into an image and judges its look by single pixels, then checks selection
 * by title. render() paints over solid red, so red in the result means the pop-up drew nothing
 * there, and anyPixel() searches an area for one exact colour. The looks use strong, plain colours
 * so that fill, frame and title can be told apart.
 */
#include "kit/PopUp.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The pop-up drawn over a red ground.
QImage render(PopUp& popUp)
{
    QImage image(popUp.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // DrawChildren alone leaves out DrawWindowBackground, so Qt doesn't fill in the widget's
    // background first and the red stays wherever the pop-up paints nothing.
    popUp.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether any pixel of the area has this colour.
bool anyPixel(const QImage& image, const QRect& area, const QColor& color)
{
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. Edge
    // pixels of smoothed text are blends, so a match needs a pixel the glyph covers fully.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

TEST(PopUpTest, PaintsItsLookBezelAndTitleArea)
{
    struct Case {
        const char* name;
        QColor fill;
        QColor frame;
        QColor inside; // what shows left of the title
    };
    for (const Case& c : { Case { "no bezel", Qt::transparent, Qt::transparent, Qt::red },
             Case { "white bezel", Qt::white, Qt::transparent, Qt::white },
             Case { "framed bezel", Qt::white, QColor(0, 0, 255), Qt::white } }) {
        SCOPED_TRACE(c.name);
        PopUpLook look;
        look.fill = c.fill;
        look.frame = c.frame;
        look.text = QColor(0, 160, 0);
        // A left inset of 60 in a width of 160 leaves a title area 100 wide, starting at x = 60.
        look.titleInsets = QMargins(60, 0, 0, 0);
        look.font = QFont();
        look.font->setPixelSize(20);
        PopUp popUp(look);
        popUp.resize(160, 30);
        popUp.addItems({ QStringLiteral("MMMM") });
        popUp.setCurrentIndex(0);
        const QImage image = render(popUp);
        // (30, 15) is halfway down the left inset, clear of title and frame, so it shows the fill,
        // or the red ground when the fill is transparent.
        EXPECT_EQ(image.pixelColor(30, 15), c.inside);
        if (c.frame.alpha() > 0) {
            EXPECT_EQ(image.pixelColor(80, 0), c.frame);
        }
        // The title lies in the title area only, centred there.
        EXPECT_FALSE(anyPixel(image, QRect(2, 2, 56, 26), QColor(0, 160, 0)));
        EXPECT_TRUE(anyPixel(image, QRect(60, 0, 100, 30), QColor(0, 160, 0)));
        EXPECT_EQ(popUp.titleRect(), QRect(60, 0, 100, 30));
    }
}

TEST(PopUpTest, ANewLookShowsAtOnceAndDisabledTitlesFade)
{
    PopUpLook look;
    look.text = QColor(0, 0, 0);
    look.disabledTextAlpha = 0.4;
    look.pixelSize = 22;
    PopUp popUp(look);
    EXPECT_EQ(popUp.font().pixelSize(), 22);
    popUp.resize(120, 30);
    popUp.addItems({ QStringLiteral("WWW") });
    popUp.setCurrentIndex(0);
    EXPECT_TRUE(anyPixel(render(popUp), popUp.rect(), Qt::black));

    look.text = QColor(0, 0, 255);
    popUp.setLook(look);
    EXPECT_EQ(popUp.look().text, QColor(0, 0, 255));
    EXPECT_TRUE(anyPixel(render(popUp), popUp.rect(), QColor(0, 0, 255)));

    // Faded: no pixel reaches the full colour.
    popUp.setEnabled(false);
    // Blue at alpha 0.4 over red comes to about (153, 0, 102), so full blue must not turn up
    // anywhere.
    const QImage faded = render(popUp);
    EXPECT_FALSE(anyPixel(faded, popUp.rect(), QColor(0, 0, 255)));
    bool shows = false;
    // Both loops stop at the first pixel that isn't red, which is enough to show that something
    // was drawn.
    for (int y = 0; y < faded.height() && !shows; ++y)
        for (int x = 0; x < faded.width() && !shows; ++x)
            shows = faded.pixelColor(x, y) != QColor(Qt::red);
    EXPECT_TRUE(shows) << "the title still shows";
}

TEST(PopUpTest, SelectsByTitleAndReportsTheSelection)
{
    PopUp popUp(PopUpLook {});
    popUp.setTitles({ QStringLiteral("English"), QStringLiteral("中文") });
    EXPECT_EQ(popUp.currentIndex(), -1) << "nothing is selected after new titles";
    EXPECT_EQ(popUp.titleOfSelectedItem(), QString());
    EXPECT_TRUE(popUp.selectItemWithTitle(QStringLiteral("中文")));
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("中文"));
    // The match is case-sensitive by default, and a miss clears the selection: the index goes from
    // 1 to -1 instead of staying on the old item.
    EXPECT_FALSE(popUp.selectItemWithTitle(QStringLiteral("english")));
    EXPECT_EQ(popUp.currentIndex(), -1);
    // With a prefix match "Eng" is enough to find "English" at index 0.
    EXPECT_TRUE(popUp.selectItemWithTitle(QStringLiteral("Eng"), Qt::MatchStartsWith));
    EXPECT_EQ(popUp.currentIndex(), 0);
}
