/*
 * Checks that a card frame follows the sizes, colours and cursor setting of the look it is given.
 * Each case puts a card over a 900 x 700 host, shows both, lets pending events run, and compares
 * the card's parts with numbers worked out from the look. A grab of the panel at the end checks
 * the colour really painted, and not just the property that holds it.
 */
#include "kit/HomeCardFrame.h"

#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"

#include <QCoreApplication>
#include <QLabel>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class Card : public HomeCardFrame {
public:
    explicit Card(const HomeCardLook& look)
        : HomeCardFrame(QStringLiteral("标题"), QStringLiteral("tip_bg"), nullptr, look)
    {
    }
};

HomeCardLook look(QSize panel, QSize picture, int headerTop, QColor color, int radius, bool wraps, bool arrow)
{
    HomeCardLook l;
    l.panelSize = panel;
    l.pictureSize = picture;
    l.headerTop = headerTop;
    l.panelColor = color;
    l.panelRadius = radius;
    l.titleWraps = wraps;
    l.arrowCursor = arrow;
    return l;
}

} // namespace

// The frame lays its panel, picture, title and close icon out as the look
// asks, over a host of any size, and paints the panel in the look's colour.
TEST(HomeCardFrameTest, LaysOutAndPaintsThePanelTheLookAsksFor)
{
    struct Case {
        const char* name;
        HomeCardLook look;
    };
    // The first case takes the look's own defaults; the other two set their values through look().
    const Case cases[] = {
        { "the home card", HomeCardLook() },
        { "a tall panel with a short picture", look({ 330, 550 }, { 330, 209 }, 10, Qt::white, 15, false, false) },
        { "a grey list panel", look({ 600, 500 }, { 600, 385 }, 20, colorF9F9F9(), 10, true, false) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(900, 700);
        Card card(c.look);
        card.setParent(&host);
        card.setGeometry(host.rect());
        host.show();
        card.show();
        // Showing the widgets queues events, so they are handled here before any geometry is read.
        QCoreApplication::processEvents();

        const QSize panel = c.look.panelSize;
        EXPECT_EQ(card.sharedView()->geometry(), card.rect());
        EXPECT_EQ(card.bgView()->size(), panel);
        // Centred, to the pixel.
        const QRect box = card.bgView()->geometry();
        // Allows a difference of 1 because an odd remainder cannot be halved: a panel of 330 in
        // 900 gives x 285 and a difference of 0, while 331 would give x 284 and a difference of 1.
        EXPECT_LE(std::abs(2 * box.x() + panel.width() - card.width()), 1);
        EXPECT_LE(std::abs(2 * box.y() + panel.height() - card.height()), 1);
        EXPECT_EQ(card.bgImg()->geometry(),
            QRect(QPoint((panel.width() - c.look.pictureSize.width()) / 2, 0), c.look.pictureSize));
        // The icon is 20 wide and ends 10 before the panel's right edge, so a panel of 600 puts it
        // at x 570.
        EXPECT_EQ(card.closeImg()->geometry(), QRect(panel.width() - 10 - 20, c.look.headerTop, 20, 20));
        EXPECT_EQ(card.tip1Lab()->geometry().topLeft(), QPoint(20, c.look.headerTop));
        EXPECT_EQ(card.tip1Lab()->text(), QStringLiteral("标题"));
        EXPECT_EQ(card.tip1Lab()->wordWrap(), c.look.titleWraps);
        EXPECT_EQ(card.bgView()->layerColor(), c.look.panelColor);
        EXPECT_EQ(card.bgView()->cornerRadius(), c.look.panelRadius);
        EXPECT_EQ(card.sharedView()->layerColor(), backdropColor());
        EXPECT_EQ(card.sharedView()->testAttribute(Qt::WA_SetCursor), c.look.arrowCursor);

        // Below the picture the panel shows its own colour.
        card.bgImg()->hide();
        const QImage pixels = card.bgView()->grab().toImage();
        // Samples the middle of the panel, 20 pixels above its lower edge, away from the rounded
        // corners.
        EXPECT_EQ(pixels.pixelColor(panel.width() / 2, panel.height() - 20), c.look.panelColor);
    }
}
