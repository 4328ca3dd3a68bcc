#include "kit/ClickRecognizer.h"

#include "KitTestUtil.h"
#include "kit/BlockTap.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"

#include <QLayout>
#include <gtest/gtest.h>

class ClickRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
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
    fresh.layout()->activate();
    EXPECT_TRUE(fresh.titleLab()->text().isEmpty());
    EXPECT_EQ(fresh.iconImg()->imageName(), QStringLiteral("translate_down"));
    EXPECT_EQ(fresh.iconImg()->x(), 100 - 5 - 10);
    EXPECT_EQ(fresh.iconImg()->size(), QSize(10, 7));
    EXPECT_NEAR(fresh.iconImg()->geometry().center().y(), 20, 1);
    EXPECT_EQ(fresh.titleLab()->geometry().left(), 10);
    EXPECT_EQ(fresh.titleLab()->geometry().right() + 1, 90);
}

TEST_F(ClickRecognizerTest, BlockTapRunsItsCallbackAndToleratesNone)
{
    auto* tap = new BlockTap(button);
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
    ClickRecognizer::attach(button, [&](ClickRecognizer& r) { delete r.view(); });
    KitTest::click(&window, QPoint(60, 70));
    EXPECT_TRUE(guard.isNull());
}
