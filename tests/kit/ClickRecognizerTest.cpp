/*
 * Checks when a click recognizer attached to a button runs its action. Most tests send made-up
 * mouse events straight to the widgets, and the last one moves the real pointer with xdotool. An
 * action runs on a release inside the view that follows a press or double-click event there, and
 * the tests count these runs. The button, its title label and a press-counting parent are stacked
 * in one window, so the tests can also see which widget an event reached.
 */
#include "kit/ClickRecognizer.h"

#include "KitTestUtil.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/standalone/BlockTap.h"
#include "support/TestEnv.h"

#include <QGuiApplication>
#include <QLayout>
#include <QProcess>
#include <QStyleHints>
#include <QWindow>
#include <gtest/gtest.h>

// The parent and the button are descendants of the window member and are freed with it, so no
// TearDown is needed.
class ClickRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        // Fills the window behind the button and counts the presses that reach it, which shows
        // whether the button let any through.
        parent = new KitTest::PressCounter(&window);
        parent->setGeometry(0, 0, 400, 300);
        button = new CustomButton(parent);
        button->setGeometry(50, 50, 200, 40);
        button->titleLab()->setText(QStringLiteral("确定"));
        window.show();
    }
    QWidget window;
    KitTest::PressCounter* parent = nullptr;
    CustomButton* button = nullptr;
};

TEST_F(ClickRecognizerTest, FiresOnAButtonThatSwallowsMouseEvents)
{
    int taps = 0;
    QWidget* seen = nullptr;
    button->tagIndex = 3;
    ClickRecognizer::attach(button, [&](ClickRecognizer& r) {
        ++taps;
        seen = r.view();
    });
    // Points are in window coordinates. The button starts at x = 50, so 55 is 5 pixels in, left of
    // the title, which begins 10 pixels in. That is why the button itself receives this click.
    QWidget* first = KitTest::click(&window, QPoint(55, 70)); // off the title
    KitTest::click(&window, QPoint(150, 70)); // on the title label
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(seen, button);
    EXPECT_EQ(static_cast<CustomButton*>(seen)->tagIndex, 3);
    EXPECT_EQ(first, button);
    EXPECT_EQ(parent->presses, 0); // the button swallowed both
}

TEST_F(ClickRecognizerTest, ReleaseOutsideDoesNotFire)
{
    int taps = 0;
    ClickRecognizer::attach(button, [&](ClickRecognizer&) { ++taps; });
    KitTest::press(button, QPoint(10, 10), QEvent::MouseButtonPress);
    // Here the points are in the button's own coordinates, and 500 lies well beyond its width of
    // 200.
    KitTest::press(button, QPoint(500, 10), QEvent::MouseButtonRelease);
    EXPECT_EQ(taps, 0);
    // A release without a press does not fire either.
    KitTest::press(button, QPoint(10, 10), QEvent::MouseButtonRelease);
    EXPECT_EQ(taps, 0);
}

TEST_F(ClickRecognizerTest, FreshButtonHasTextlessTitleAndIcon)
{
    CustomButton fresh;
    fresh.resize(100, 40);
    // The button is never shown, so the layout has to be activated by hand before any positions
    // can be read.
    fresh.layout()->activate();
    EXPECT_TRUE(fresh.titleLab()->text().isEmpty());
    EXPECT_EQ(fresh.iconImg()->imageName(), QStringLiteral("translate_down"));
    // The icon is 10 wide and ends 5 before the right edge of 100, so it starts at 85.
    EXPECT_EQ(fresh.iconImg()->x(), 100 - 5 - 10);
    EXPECT_EQ(fresh.iconImg()->size(), QSize(10, 7));
    EXPECT_NEAR(fresh.iconImg()->geometry().center().y(), 20, 1);
    EXPECT_EQ(fresh.titleLab()->geometry().left(), 10);
    // QRect::right() is one less than the true edge, hence the + 1. The title runs from 10 to 90.
    EXPECT_EQ(fresh.titleLab()->geometry().right() + 1, 90);
}

TEST_F(ClickRecognizerTest, BlockTapRunsItsCallbackAndToleratesNone)
{
    auto* tap = new BlockTap(button);
    // This click comes before tapAction is set and must be harmless. Only the second click is
    // counted.
    KitTest::click(&window, QPoint(60, 70)); // no callback: nothing happens
    int taps = 0;
    tap->tapAction = [&](ClickRecognizer& r) {
        EXPECT_EQ(r.view(), button);
        ++taps;
    };
    KitTest::click(&window, QPoint(60, 70));
    EXPECT_EQ(taps, 1);
}

TEST_F(ClickRecognizerTest, ActionMayDeleteTheView)
{
    QPointer<CustomButton> guard(button);
    // The view is destroyed while its own event is still being handled, so the recognizer must not
    // touch it once the action returns. The fixture's button pointer dangles from here on.
    ClickRecognizer::attach(button, [&](ClickRecognizer& r) { delete r.view(); });
    KitTest::click(&window, QPoint(60, 70));
    EXPECT_TRUE(guard.isNull());
}

namespace {
struct MouseStep {
    QEvent::Type type;
    QPoint at; // in the button
    Qt::MouseButton button = Qt::LeftButton;
};

// Builds the event as Qt would: the held buttons include the one going down, but no longer the one
// just released. Sending is synchronous, so the event can live on the stack.
void deliver(QWidget* target, const MouseStep& step)
{
    const Qt::MouseButtons held
        = step.type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(step.button);
    QMouseEvent event(
        step.type, QPointF(step.at), target->mapToGlobal(QPointF(step.at)), step.button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}

// The window system turns the second press of a quick double click into a
// double-click event; each click of the pair is a click of its own.
TEST_F(ClickRecognizerTest, EveryClickOfAQuickDoubleClickFires)
{
    const QPoint in(20, 20);
    const QPoint out(500, 20);
    using E = QEvent;
    struct Case {
        const char* what;
        QList<MouseStep> steps;
        int clicks;
    };
    // Clicks are counted by completed pairs, not by events. In the second case a press and a
    // double-click event come before a single release and make one click, so five events give 2. A
    // release outside loses its click, and the right button gives none.
    const QList<Case> cases = {
        { "double click as delivered", //
            { { E::MouseButtonPress, in }, { E::MouseButtonRelease, in }, { E::MouseButtonDblClick, in },
                { E::MouseButtonRelease, in } },
            2 },
        { "double click with a second press before the double-click event",
            { { E::MouseButtonPress, in }, { E::MouseButtonRelease, in }, { E::MouseButtonPress, in },
                { E::MouseButtonDblClick, in }, { E::MouseButtonRelease, in } },
            2 },
        { "triple click",
            { { E::MouseButtonPress, in }, { E::MouseButtonRelease, in }, { E::MouseButtonDblClick, in },
                { E::MouseButtonRelease, in }, { E::MouseButtonPress, in }, { E::MouseButtonRelease, in } },
            3 },
        { "second release outside", //
            { { E::MouseButtonPress, in }, { E::MouseButtonRelease, in }, { E::MouseButtonDblClick, in },
                { E::MouseButtonRelease, out } },
            1 },
        { "right-button double click",
            { { E::MouseButtonPress, in, Qt::RightButton }, { E::MouseButtonRelease, in, Qt::RightButton },
                { E::MouseButtonDblClick, in, Qt::RightButton }, { E::MouseButtonRelease, in, Qt::RightButton } },
            0 },
    };
    int taps = 0;
    // One recognizer serves all the cases, so state left over from one sequence would show up as a
    // wrong count in the next.
    ClickRecognizer::attach(button, [&](ClickRecognizer&) { ++taps; });
    // On the title label, which passes the events on to the button.
    QWidget* label = button->titleLab();
    for (const Case& c : cases) {
        taps = 0;
        // Steps are given in button coordinates and moved 60 to the right to land on the title:
        // (20, 20) becomes (80, 20), and the outside point becomes (560, 20). They are then
        // converted to the label's coordinates.
        for (const MouseStep& step : c.steps)
            deliver(label, { step.type, label->mapFrom(button, step.at + QPoint(60, 0)), step.button });
        EXPECT_EQ(taps, c.clicks) << c.what;
    }
}

// Two quick clicks of the real pointer on the X server.
TEST(X11_ClickRecognizer, AQuickDoubleClickOfThePointerIsTwoClicks)
{
    QWidget window;
    window.resize(300, 200);
    auto* target = new CustomButton(&window);
    target->setGeometry(50, 80, 200, 40);
    target->titleLab()->setText(QStringLiteral("分享软件"));
    int taps = 0;
    ClickRecognizer::attach(target, [&](ClickRecognizer&) { ++taps; });
    window.show();
    // A click sent before the window is exposed could miss it, and the global position below is
    // only meaningful once the window has been placed.
    ASSERT_TRUE(TestEnv::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    TestEnv::spin(100);
    const QPoint at = target->mapToGlobal(QPoint(20, 20));
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The delay between the clicks is a quarter of this interval, so the pair surely counts as a
    // double click. An interval of 400 ms gives a delay of 100 ms.
    ASSERT_GT(interval, 100);
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
        { "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2", "--delay",
            QString::number(interval / 4), "1" });
    ASSERT_TRUE(tool.waitForFinished(5000));
    ASSERT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(TestEnv::waitFor([&] { return taps == 2; }, 30000)) << taps;
    // Waits one more interval after the second tap, so that a surplus third one would still be
    // counted.
    TestEnv::spin(interval);
    EXPECT_EQ(taps, 2);
}
