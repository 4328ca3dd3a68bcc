/*
 * Checks the brief tip that TipTool lays over a view, and the contact card with its three ways of
 * closing. Each window has one tip, reached through TipTool::of(); showTip() moves it onto the
 * given view, sets its text and gives it a full second before it takes itself off. The timing
 * tests run in real time on the event loop, with a tight lower bound and a generous upper one.
 */
#include "kit/standalone/TipTool.h"

#include "KitTestUtil.h"
#include "kit/ContactTipView.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/ImageView.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QLayout>
#include <gtest/gtest.h>

class TipToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new QWidget();
        window->resize(600, 400);
        screen = new KitTest::PressCounter(window);
        screen->setGeometry(0, 0, 600, 400);
        window->show();
    }
    void TearDown() override
    {
        // A test may end while its tip is still waiting out its second, so the tip is taken off
        // before the window is deleted.
        TipTool::of(*window).tipView()->removeFromSuperview();
        delete window;
    }
    QWidget* window = nullptr;
    KitTest::PressCounter* screen = nullptr;
};

TEST_F(TipToolTest, TipLiesOnTheViewItselfAndRemovesItselfAfterOneSecond)
{
    QElapsedTimer clock;
    clock.start();
    TipTool::of(*window).showTip(screen, QStringLiteral("绑定成功"));
    CustomTipView* tip = TipTool::of(*window).tipView();
    // The tip lies on the view it is given, not on that view's parent as the alert cards do.
    EXPECT_EQ(tip->parentWidget(), screen);
    EXPECT_EQ(tip->geometry(), screen->rect());
    EXPECT_EQ(tip->tipLab()->text(), QStringLiteral("绑定成功"));
    KitTest::click(window, QPoint(5, 5));
    EXPECT_EQ(screen->presses, 0); // the tip swallows it
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tip->isAttached(); }, 30000));
    // The limit of 950 allows a timer to fire slightly early, while the 30 second wait above only
    // stops a hang on a slow machine.
    EXPECT_GE(clock.elapsed(), 950);
}

TEST_F(TipToolTest, SecondTipGetsItsOwnFullSecond)
{
    TipTool::of(*window).showTip(screen, QStringLiteral("one"));
    TestEnv::spin(600);
    QElapsedTimer clock;
    clock.start();
    TipTool::of(*window).showTip(screen, QStringLiteral("two"));
    CustomTipView* tip = TipTool::of(*window).tipView();
    // 600 + 700 = 1300 ms after the first tip but only 700 after the second: a leftover timer from
    // the first would have removed the tip by now.
    TestEnv::spin(700); // past the first tip's second
    EXPECT_TRUE(tip->isAttached());
    EXPECT_EQ(tip->tipLab()->text(), QStringLiteral("two"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !tip->isAttached(); }, 30000));
    EXPECT_GE(clock.elapsed(), 950);
}

TEST_F(TipToolTest, TipMovesToAnotherView)
{
    auto* other = new QWidget(window);
    other->setGeometry(0, 0, 300, 200);
    other->show();
    TipTool::of(*window).showTip(screen, QStringLiteral("a"));
    TipTool::of(*window).showTip(other, QStringLiteral("b"));
    EXPECT_EQ(TipTool::of(*window).tipView()->parentWidget(), other);
    // The tip was moved and not copied, so the first view has none left.
    EXPECT_EQ(screen->findChildren<CustomTipView*>().size(), 0);
}

TEST_F(TipToolTest, TipBoxLayout)
{
    TipTool::of(*window).showTip(screen, QStringLiteral("提示"));
    CustomTipView* tip = TipTool::of(*window).tipView();
    tip->layout()->activate();
    // Centred in 600 by 400: (600 - 130) / 2 = 235 and (400 - 40) / 2 = 180.
    EXPECT_EQ(tip->bgView()->geometry(), QRect(235, 180, 130, 40));
    EXPECT_EQ(tip->tipLab()->width(), 130);
}

TEST(ContactTipViewTest, DimAreaCloseIconAndButtonCloseTheCard)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    // Declared after the window, the card is destroyed first; otherwise the window would try to
    // delete a child that lives on the stack.
    ContactTipView card;
    auto attach = [&] {
        card.attachTo(&window);
        card.layout()->activate();
        card.bgView()->layout()->activate();
    };
    attach();
    EXPECT_EQ(card.bgView()->geometry(), QRect(252, 102, 397, 397));
    EXPECT_EQ(card.iconImg()->size(), QSize(240, 240));
    EXPECT_FALSE(card.iconImg()->hasImage());
    EXPECT_EQ(card.sureBtn()->geometry(), QRect(99, 397 - 30 - 40, 200, 40));
    EXPECT_EQ(card.tip1Lab()->text(), QStringLiteral("企业微信"));

    // This is level with the button, which starts at y 327, but left of its edge at x 99, so it
    // hits only the box.
    KitTest::click(&window, card.bgView()->geometry().topLeft() + QPoint(30, 330));
    EXPECT_TRUE(card.isAttached()); // inside the box
    KitTest::click(&window, QPoint(5, 5));
    EXPECT_FALSE(card.isAttached());

    attach();
    KitTest::clickCenter(card.closeImg());
    EXPECT_FALSE(card.isAttached());

    attach();
    KitTest::clickCenter(card.sureBtn());
    EXPECT_FALSE(card.isAttached());
}

TEST_F(TipToolTest, EachWindowHasItsOwnTip)
{
    auto* other = new QWidget();
    other->resize(400, 300);
    other->show();
    TipTool::of(*screen).showTip(screen, QStringLiteral("a"));
    TipTool::of(*other).showTip(other, QStringLiteral("b"));
    // Showing a tip in the second window must leave the first window's tip on.
    EXPECT_TRUE(TipTool::of(*window).tipView()->isAttached());
    EXPECT_EQ(TipTool::of(*other).tipView()->parentWidget(), other);
    QPointer<CustomTipView> tip = TipTool::of(*other).tipView();
    delete other;
    EXPECT_TRUE(tip.isNull());
}
