/*
 * Tracks the pointer over a small view inside a larger window and records the enter and exit
 * events its observer receives. Enter and leave are sent as synthetic Qt events, so most tests
 * don't depend on a real pointer. Starting to track may itself report the current state, so the
 * tests clear their list, or note the count, before the step they check.
 */
#include "kit/MouseTracker.h"

#include "KitTestUtil.h"

#include <QCursor>
#include <QEnterEvent>
#include <gtest/gtest.h>

namespace {
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}
void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}
}

class MouseTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        view = new QWidget(&window);
        view->setGeometry(100, 100, 100, 50);
        window.show();
        // The view covers x 100 to 199 and y 100 to 149 of the window, so (350, 280) parks the
        // pointer outside it.
        QCursor::setPos(window.mapToGlobal(QPoint(350, 280)));
    }
    QWidget window;
    QWidget* view = nullptr;
};

TEST_F(MouseTrackerTest, OneTrackerPerView)
{
    MouseTracker* a = MouseTracker::of(view);
    MouseTracker* b = MouseTracker::of(view);
    EXPECT_EQ(a, b);
    // The tracker is a child of its view, which makes it possible to count the trackers here and
    // ties their lifetime to the view.
    EXPECT_EQ(view->findChildren<MouseTracker*>().size(), 1);
}

TEST_F(MouseTrackerTest, ReportsEnterAndExit)
{
    QList<MouseMoveEvent> events;
    trackMouse(view, {}, [&](MouseMoveEvent e) { events << e; });
    events.clear(); // the state report when tracking started
    enter(view);
    leave(view);
    EXPECT_EQ(events, (QList<MouseMoveEvent> { MouseMoveEvent::entered, MouseMoveEvent::exited }));
    EXPECT_EQ(MouseTracker::of(view)->event(), MouseMoveEvent::exited);
}

TEST_F(MouseTrackerTest, MouseDownReportsExitOnlyWithTheOption)
{
    QList<MouseMoveEvent> events;
    auto* counter = new KitTest::PressCounter(view);
    // The counter fills the view, so the point (5, 5) pressed below lies on a child and not on the
    // view's bare surface.
    counter->setGeometry(view->rect());
    counter->show();
    trackMouse(view, {}, [&](MouseMoveEvent e) { events << e; });
    events.clear();
    KitTest::press(view, QPoint(5, 5), QEvent::MouseButtonPress);
    EXPECT_TRUE(events.isEmpty());

    trackMouse(view, MouseTrackOption::exitOnMouseDown, [&](MouseMoveEvent e) { events << e; });
    events.clear();
    KitTest::press(view, QPoint(5, 5), QEvent::MouseButtonPress);
    EXPECT_EQ(events, QList<MouseMoveEvent> { MouseMoveEvent::exited });
}

TEST_F(MouseTrackerTest, SecondTrackReplacesTheObserver)
{
    int first = 0;
    int second = 0;
    trackMouse(view, {}, [&](MouseMoveEvent) { ++first; });
    trackMouse(view, {}, [&](MouseMoveEvent) { ++second; });
    // The first observer may have been called when its own tracking started, so only calls after
    // this point count against it.
    const int firstBefore = first;
    enter(view);
    EXPECT_EQ(first, firstBefore);
    EXPECT_GE(second, 1);
}

TEST_F(MouseTrackerTest, InstallReportsThePointerAlreadyInside)
{
    QCursor::setPos(view->mapToGlobal(QPoint(10, 10)));
    // Reading the position back shows whether setPos took effect; where it did not, the pointer is
    // not inside and there is nothing to test.
    if (view->mapFromGlobal(QCursor::pos()) != QPoint(10, 10))
        GTEST_SKIP() << "this platform does not move the pointer";
    QList<MouseMoveEvent> events;
    trackMouse(view, {}, [&](MouseMoveEvent e) { events << e; });
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), MouseMoveEvent::entered);
    events.clear();
    view->resize(120, 50); // a tracking update reports again
    EXPECT_EQ(events, QList<MouseMoveEvent> { MouseMoveEvent::entered });
}
