// The status a snip says about its picture ("有 N 行未能翻译…"), read back
// from the X server: whole, with its count, on the screen and over no line
// of the picture (its ink as the screen shows it), for a narrow snip, a tall
// one, one over the whole screen and the remembered region.

#include "platform/core/Defaults.h"
#include "platform/core/ScreenPicture.h"
#include "support/CoreDrawnWindow.h"
#include "support/program/SnipStatusFixture.h"

#include <gtest/gtest.h>

namespace {

using SnipInput::snipAndTranslate;

class X11_SnipMessage : public SnipStatusFixture {
protected:
    // The lines of a window as the X server shows them, in screen
    // coordinates.
    static QList<QRect> inkLines(const CoreDrawnWindow& window)
    {
        return ShownStatus::inkLines(
            ScreenPicture::grab(QGuiApplication::primaryScreen()->geometry()), window.geometry());
    }

    // The status as the X server shows it.
    void expectStatusReadOnScreen(SnipWindowController* controller, int untranslated, const QList<QRect>& lines,
        bool offThePicture, const QString& name)
    {
        SnipStatusFixture::expectStatusReadOnScreen(controller, untranslated, lines, offThePicture, name,
            [](const QRect& area) { return ScreenPicture::grab(area); });
    }
};

}

// A snip 159 pixels wide of two lines, one of which the service does not
// translate: the status stands beside the toolbar, whole, count and all.
TEST_F(X11_SnipMessage, ANarrowSnipSaysHowManyLinesFailedBesideItsToolbar)
{
    const QRect area(640, 300, 159, 120);
    CoreDrawnWindow window(area, { QStringLiteral("Hello all"), QStringLiteral("Good day") }, 24);
    ASSERT_TRUE(window.waitUntilShown());
    const QList<QRect> ink = inkLines(window);
    ASSERT_EQ(ink.size(), window.lineRects().size());
    failing = { "Good", "day" };
    SnipWindowController* controller = snipAndTranslate(program().snips(), area);
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 1, ink, true, "narrow-snip-status"));
    ASSERT_EQ(peer.count("/translation_en_zh"), 2);
}

// Twelve lines, the sixth and seventh not translated: the status hides
// neither them nor any other line.
TEST_F(X11_SnipMessage, ATallSnipShowsItsStatusOffEveryLine)
{
    const QRect area(160, 40, 640, 600);
    const QStringList lines { "Bring the maps", "Check the tyres", "Drink more water", "Keep the receipt",
        "Open the window", "Print two copies", "Read the letter", "Send the parcel", "Take the train",
        "Water the plants", "Write it down", "Lock the door" };
    CoreDrawnWindow window(area, lines, 30);
    ASSERT_TRUE(window.waitUntilShown());
    const QList<QRect> ink = inkLines(window);
    ASSERT_EQ(ink.size(), window.lineRects().size());
    failing = { "copies", "letter" };
    SnipWindowController* controller = snipAndTranslate(program().snips(), area);
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 2, ink, true, "tall-snip-status"));
}

// A click where no window is picks the whole screen: no room outside it, so
// the status lies inside, clear of the lines in the screen's middle and of
// those by the toolbar's corner.
TEST_F(X11_SnipMessage, AWholeScreenSnipKeepsItsStatusOffTheLines)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect corner(screen.right() + 1 - 880, screen.bottom() + 1 - 160, 880, 160);
    CoreDrawnWindow byTheToolbar(corner,
        { QStringLiteral("Keep the receipt until the end"), QStringLiteral("Send the parcel before noon"),
            QStringLiteral("Water the plants today") },
        36);
    QRect middle(0, 0, 600, 160);
    middle.moveCenter(screen.center());
    CoreDrawnWindow inTheMiddle(middle, { QStringLiteral("Open the window"), QStringLiteral("Read the letter") }, 36);
    ASSERT_TRUE(byTheToolbar.waitUntilShown());
    ASSERT_TRUE(inTheMiddle.waitUntilShown());
    const QList<QRect> ink = inkLines(byTheToolbar) + inkLines(inTheMiddle);
    ASSERT_EQ(ink.size(), 5);
    failing = { "parcel" };
    SnipWindowController* controller = snipAndTranslate(program().snips(), QPoint(100, 100), screen);
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 1, ink, false, "screen-snip-status"));
}

// The remembered region of two lines at the screen's bottom-left corner: the
// status goes where there is room, beside its cancel button.
TEST_F(X11_SnipMessage, TheRememberedRegionSaysHowManyLinesFailedOffThePicture)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area(0, screen.bottom() + 1 - 100, 220, 100);
    CoreDrawnWindow window(area, { QStringLiteral("Hello all"), QStringLiteral("Good day") }, 24);
    ASSERT_TRUE(window.waitUntilShown());
    const QList<QRect> ink = inkLines(window);
    ASSERT_EQ(ink.size(), window.lineRects().size());
    failing = { "Good", "day" };
    SnipWindowController::storeRegion(program().defaults(),
        SnipRegion { double(area.x()), double(screen.bottom() + 1 - area.bottom() - 1), double(area.width()),
            double(area.height()), 0 });
    program().screenTranslation().start();
    ASSERT_TRUE(program().screenTranslation().isWorking);
    SnipWindowController* controller = program().screenTranslation().controllers.first();
    ASSERT_NO_FATAL_FAILURE(expectStatusReadOnScreen(controller, 1, ink, true, "remembered-region-status"));
}
