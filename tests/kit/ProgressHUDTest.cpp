#include "kit/ProgressHUD.h"

#include "KitTestUtil.h"
#include "kit/ProgressIndicatorLayer.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>

// Each test uses its own HUD over its own window, as the shared one would
// lie over the main window.
class ProgressHUDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new QWidget();
        window->resize(1000, 500);
        below = new KitTest::PressCounter(window);
        below->setGeometry(0, 0, 1000, 500);
        window->show();
        hud = new ProgressHUD();
        hud->containerView = window;
        hud->notices = &notices;
        for (const char* name : { "ProgressHUD.willAppear", "ProgressHUD.didAppear", "ProgressHUD.willDisappear",
                 "ProgressHUD.didDisappear", "ProgressHUD.didReceiveMouseDownEvent" }) {
            const QString n = QString::fromLatin1(name);
            notices.observe(n, &observer, [this, n](QObject* sender) {
                if (sender == hud)
                    posted << n;
            });
        }
    }
    void TearDown() override
    {
        delete hud.data();
        delete window;
    }
    bool waitHidden(int ms)
    {
        return TestEnv::waitFor([&] { return !hud->isShowing(); }, ms);
    }
    bool waitShown()
    {
        return TestEnv::waitFor([&] { return hud->alpha() == 1.0; }, 2000);
    }

    QWidget* window = nullptr;
    KitTest::PressCounter* below = nullptr;
    QPointer<ProgressHUD> hud;
    NotificationCenter notices;
    QObject observer;
    QStringList posted;
};

TEST_F(ProgressHUDTest, LoadingFadesInOverTheContainerAndHidesOnRequest)
{
    hud->show(QStringLiteral("登录中..."));
    EXPECT_EQ(hud->parentWidget(), window);
    EXPECT_EQ(hud->geometry(), window->rect());
    ASSERT_TRUE(hud->progressIndicator());
    EXPECT_TRUE(hud->progressIndicator()->isRunning);
    EXPECT_EQ(hud->indicator()->size(), QSize(60, 60));
    EXPECT_EQ(posted, QStringList { QStringLiteral("ProgressHUD.willAppear") });
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(posted.last(), QStringLiteral("ProgressHUD.didAppear"));

    int completions = 0;
    hud->completionHandler = [&] { ++completions; };
    hud->hide(true);
    EXPECT_TRUE(hud->isShowing()); // still fading
    ASSERT_TRUE(waitHidden(2000));
    EXPECT_EQ(hud->parentWidget(), nullptr);
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(hud->indicator(), nullptr);
    EXPECT_TRUE(hud->status().isEmpty());
    EXPECT_FALSE(hud->progressIndicator()->isRunning);
    EXPECT_FALSE(hud->progressIndicator()->hasAnimationTimer());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(posted.mid(2),
        (QStringList { QStringLiteral("ProgressHUD.willDisappear"), QStringLiteral("ProgressHUD.didDisappear") }));
}

TEST_F(ProgressHUDTest, TextNoticeHidesAfterItsTime)
{
    QElapsedTimer clock;
    clock.start();
    hud->showNotice(QStringLiteral("网络连接失败"));
    EXPECT_EQ(hud->indicator(), nullptr);
    EXPECT_EQ(hud->status(), QStringLiteral("网络连接失败"));
    TestEnv::spin(1600);
    EXPECT_TRUE(hud->isShowing());
    ASSERT_TRUE(waitHidden(1500));
    EXPECT_GE(clock.elapsed(), 2000);
}

// A notice over another window covers that window for this once; the next
// one goes back to the container as set.
TEST_F(ProgressHUDTest, NoticeOverAnotherWindowLeavesTheContainerAsSet)
{
    QWidget other;
    other.resize(300, 200);
    other.show();
    hud->showNotice(QStringLiteral("已有翻译正在进行，请先结束"), &other);
    EXPECT_EQ(hud->parentWidget(), &other);
    EXPECT_EQ(hud->geometry(), other.rect());
    EXPECT_EQ(hud->containerView, window);
    hud->showNotice(QStringLiteral("网络连接失败"));
    EXPECT_EQ(hud->parentWidget(), window);
    EXPECT_EQ(hud->geometry(), window->rect());
    hud->hide(false);
}

TEST_F(ProgressHUDTest, SecondNoticeGetsItsOwnFullTime)
{
    hud->showNotice(QStringLiteral("first"));
    TestEnv::spin(1200);
    QElapsedTimer clock;
    clock.start();
    hud->showNotice(QStringLiteral("second"));
    EXPECT_EQ(hud->pendingDelayedHides(), 1);
    // The first notice's hide would have fired 0.8 s from here.
    TestEnv::spin(1500);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->status(), QStringLiteral("second"));
    ASSERT_TRUE(waitHidden(1500));
    EXPECT_GE(clock.elapsed(), 2000);
}

TEST_F(ProgressHUDTest, ShowDuringFadeOutStaysOnScreen)
{
    hud->show(QStringLiteral("登录中..."));
    ASSERT_TRUE(waitShown());
    hud->hide(true);
    TestEnv::spin(60);
    ASSERT_TRUE(hud->isFadingOut());
    hud->showNotice(QStringLiteral("请输入手机号"));
    TestEnv::spin(400);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->alpha(), 1.0);
    EXPECT_EQ(hud->status(), QStringLiteral("请输入手机号"));
}

TEST_F(ProgressHUDTest, NoticeReplacesTheSpinnerInPlace)
{
    hud->show(QStringLiteral("登录中..."));
    ProgressIndicatorLayer* spinner = hud->progressIndicator();
    hud->showNotice(QStringLiteral("登录失败"));
    EXPECT_EQ(hud->progressIndicator(), spinner);
    EXPECT_EQ(hud->indicator(), nullptr);
    EXPECT_EQ(hud->status(), QStringLiteral("登录失败"));
    // A hide that follows removes the notice with it.
    hud->hide(false);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->pendingDelayedHides(), 0);
}

TEST_F(ProgressHUDTest, HideDelayedFlag)
{
    hud->show(QStringLiteral("a"), ProgressHUDMode::Text);
    hud->hideDelayed(0.0);
    EXPECT_FALSE(hud->isShowing()); // at once

    hud->show(QStringLiteral("b"), ProgressHUDMode::Text);
    hud->hideDelayed(1.0);
    EXPECT_TRUE(hud->isShowing()); // fades
    EXPECT_TRUE(waitHidden(2000));

    hud->show(QStringLiteral("c"), ProgressHUDMode::Text);
    hud->hideDelayed();
    EXPECT_TRUE(hud->isFadingOut());
    EXPECT_TRUE(waitHidden(2000));
}

TEST_F(ProgressHUDTest, HidingANeverShownHudFinishesNormally)
{
    int completions = 0;
    hud->completionHandler = [&] { ++completions; };
    hud->hide(false);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(ProgressHUDTest, ClicksNeverReachTheViewsBeneath)
{
    hud->show(QStringLiteral("登录中..."));
    KitTest::click(window, QPoint(10, 10));
    KitTest::click(window, QPoint(500, 250));
    EXPECT_EQ(below->presses, 0);
    EXPECT_EQ(posted.count(QStringLiteral("ProgressHUD.didReceiveMouseDownEvent")), 2);
    hud->hide(false);
    KitTest::click(window, QPoint(10, 10));
    EXPECT_EQ(below->presses, 1);
}

TEST_F(ProgressHUDTest, StaysAboveViewsAddedToItsContainerWhileShown)
{
    // A screen switch adds the next screen to the window while a notice is
    // still up: the notice stays on top, and the clicks reach the new screen.
    hud->showNotice(QStringLiteral("网络连接失败"));
    auto* next = new KitTest::PressCounter(window);
    next->setGeometry(window->rect());
    next->show();
    EXPECT_EQ(window->children().last(), hud.data());
    KitTest::click(window, QPoint(500, 250));
    EXPECT_EQ(next->presses, 1);
    next->presses = 0;

    // A show while visible brings the HUD back above anything raised since.
    next->raise();
    hud->show(QStringLiteral("登录中..."));
    KitTest::click(window, QPoint(500, 250));
    EXPECT_EQ(next->presses, 0);
    EXPECT_EQ(below->presses, 0);
}

// Hidden, a loading panel no longer holds the window: while it fades out,
// clicks reach the views beneath it, the next screen too (added to the
// window meanwhile, beneath the fading panel), however long the fade takes;
// a show during the fade takes them again.
TEST_F(ProgressHUDTest, AFadingOutHudLetsClicksReachTheNextScreen)
{
    hud->show(QStringLiteral("登录中..."));
    ASSERT_TRUE(waitShown());
    hud->hide(true);
    ASSERT_TRUE(hud->isFadingOut());
    KitTest::click(window, QPoint(10, 10));
    EXPECT_EQ(below->presses, 1);

    auto* next = new KitTest::PressCounter(window);
    next->setGeometry(window->rect());
    next->show();
    ASSERT_TRUE(hud->isFadingOut());
    EXPECT_EQ(window->children().last(), hud.data()) << "it fades over the next screen";
    KitTest::click(window, QPoint(500, 250));
    EXPECT_EQ(next->presses, 1);
    EXPECT_EQ(posted.count(QStringLiteral("ProgressHUD.didReceiveMouseDownEvent")), 0);

    hud->show(QStringLiteral("登录中..."));
    KitTest::click(window, QPoint(500, 250));
    EXPECT_EQ(next->presses, 1);
    EXPECT_EQ(posted.count(QStringLiteral("ProgressHUD.didReceiveMouseDownEvent")), 1);
    hud->hide(false);
}

// A notice tells and takes nothing: clicks and typing made while it shows
// reach the window, in every mode a notice is shown in; the loading panel
// shown after it takes the clicks again. Input goes in through the window,
// as the window system delivers it.
TEST_F(ProgressHUDTest, NoticeLetsClicksAndTypingThrough)
{
    auto* field = new QLineEdit(window);
    field->setGeometry(100, 200, 800, 200);
    field->show();
    window->activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == window; }, 30000));
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    auto send = [&](QEvent* event) { QApplication::sendEvent(handle, event); };
    auto clickAt = [&](const QPointF& at) {
        QMouseEvent press(
            QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        send(&press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        send(&release);
    };
    for (const ProgressHUDMode mode : { ProgressHUDMode::Text, ProgressHUDMode::Error }) {
        field->clear();
        field->clearFocus();
        below->presses = 0;
        hud->showNotice(QStringLiteral("请输入反馈内容"), mode);
        ASSERT_TRUE(hud->isShowing());
        EXPECT_TRUE(hud->passesInput());
        // A click on the panel, which lies over the field.
        const QRectF panel = hud->layoutHUD().panel;
        ASSERT_TRUE(QRectF(field->geometry()).contains(panel.center()));
        clickAt(panel.center());
        ASSERT_TRUE(field->hasFocus());
        for (const QChar c : QStringLiteral("ok")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            send(&press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            send(&release);
        }
        EXPECT_EQ(field->text(), QStringLiteral("ok"));
        clickAt(QPointF(10, 10));
        EXPECT_EQ(below->presses, 1);
        EXPECT_TRUE(hud->isShowing());
    }
    hud->show(QStringLiteral("登录中..."));
    EXPECT_FALSE(hud->passesInput());
    clickAt(QPointF(10, 10));
    EXPECT_EQ(below->presses, 1);
    hud->hide(false);
}

// Without a container set, the HUD goes over the window the user is acting
// in (a tool window that may lie over the main window), and over the main
// window when no window of the program is active.
// Without a container the HUD goes over the main window, whichever window
// holds the focus: another of the program's windows, or a plain top-level.
TEST_F(ProgressHUDTest, WithoutAContainerTheMainWindowHoldsTheHudWhicheverWindowIsActive)
{
    WindowHost main;
    main.resize(1000, 500);
    WindowHost tool;
    tool.resize(900, 200);
    QPointer<WindowHost> previous = WindowHost::mainWindow();
    main.markAsMainWindow();
    hud->containerView = nullptr;
    main.show();
    tool.show();
    tool.activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == &tool; }, 30000));
    hud->showNotice(QStringLiteral("请先开始翻译功能"));
    EXPECT_EQ(hud->parentWidget(), &main);
    EXPECT_EQ(hud->geometry(), main.rect());

    window->activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == window; }, 30000));
    hud->show(QStringLiteral("登录中..."));
    EXPECT_EQ(hud->parentWidget(), &main);
    hud->hide(false);
    main.markAsMainWindow(false);
    if (previous)
        previous->markAsMainWindow();
}

TEST_F(ProgressHUDTest, DismissibleHudHidesOnClick)
{
    hud->dismissible = true;
    hud->maskType = ProgressHUDMaskType::Clear;
    hud->show(QStringLiteral("x"), ProgressHUDMode::Text);
    KitTest::click(window, QPoint(20, 20));
    EXPECT_TRUE(waitHidden(2000));
}

TEST_F(ProgressHUDTest, FollowsTheContainerSizeAndLaysOutTheLabel)
{
    hud->show(QStringLiteral("提示文字"), ProgressHUDMode::Text);
    window->resize(800, 400);
    EXPECT_EQ(hud->geometry(), QRect(0, 0, 800, 400));
    const auto layout = hud->layoutHUD();
    EXPECT_EQ(hud->statusLabel()->geometry(), layout.label.toRect());
    EXPECT_EQ(400 - layout.panel.bottom(), std::round((400 - layout.size.height()) / 2) - 80);
    EXPECT_EQ(hud->statusLabel()->font().pixelSize(), 18);
}

TEST_F(ProgressHUDTest, WithoutAContainerNothingIsShown)
{
    hud->containerView = nullptr;
    if (hud->container())
        GTEST_SKIP() << "a main window exists in this process";
    hud->show(QStringLiteral("x"));
    EXPECT_FALSE(hud->isShowing());
}

// Each window has its own HUD, found from any view in it: two windows show
// their notices at once, and a window's HUD goes with the window, shown or
// hidden.
TEST(ProgressHUDOfAWindow, EachWindowHasItsOwnHudThatGoesWithIt)
{
    auto* first = new QWidget();
    first->resize(600, 300);
    auto* inner = new QWidget(first);
    auto* second = new QWidget();
    second->resize(500, 200);
    first->show();
    second->show();

    ProgressHUD& firstHud = ProgressHUD::over(*inner);
    EXPECT_EQ(&ProgressHUD::over(*first), &firstHud);
    ProgressHUD& secondHud = ProgressHUD::over(*second);
    ASSERT_NE(&secondHud, &firstHud);

    firstHud.showNotice(QStringLiteral("复制成功"));
    secondHud.show(QStringLiteral("登录中..."));
    EXPECT_EQ(firstHud.parentWidget(), first);
    EXPECT_EQ(firstHud.geometry(), first->rect());
    EXPECT_EQ(secondHud.parentWidget(), second);
    EXPECT_EQ(firstHud.status(), QStringLiteral("复制成功"));
    EXPECT_EQ(secondHud.status(), QStringLiteral("登录中..."));

    // Hidden, the HUD is off the window but still the window's.
    secondHud.hide(false);
    EXPECT_EQ(secondHud.parentWidget(), nullptr);
    EXPECT_EQ(&ProgressHUD::over(*second), &secondHud);

    QPointer<ProgressHUD> shown(&firstHud);
    QPointer<ProgressHUD> hidden(&secondHud);
    delete first;
    delete second;
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull());
}

// A notice goes over the window of the view that asks for it, whichever
// window is active (another of the program's windows, one made ahead and
// kept out of sight, a plain top-level); a caller without a view gets the
// main window, and with no main window there is none.
TEST(ProgressHUDOfAWindow, ANoticeGoesOverTheAskersWindowElseTheMainWindow)
{
    QPointer<WindowHost> previous = WindowHost::mainWindow();
    if (previous)
        previous->markAsMainWindow(false);
    WindowHost main;
    main.resize(1000, 500);
    WindowHost screenWindow;
    screenWindow.resize(600, 400);
    auto* screen = new ViewController();
    screen->setPreferredContentSize(QSize(600, 400));
    screenWindow.setContentController(screen);
    auto* asker = new QWidget(screen);
    WindowHost tool;
    tool.resize(900, 200);
    WindowHost preparedAhead;
    preparedAhead.resize(300, 300);
    preparedAhead.show();
    preparedAhead.hide();
    screenWindow.show();
    tool.show();
    tool.activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == &tool; }, 30000));

    EXPECT_EQ(ProgressHUD::windowFor(asker), &screenWindow);
    EXPECT_EQ(ProgressHUD::forAsker(asker), &ProgressHUD::over(screenWindow));
    EXPECT_EQ(ProgressHUD::forAsker(&screenWindow), &ProgressHUD::over(screenWindow));
    EXPECT_EQ(ProgressHUD::forAsker(nullptr), nullptr);
    main.markAsMainWindow();
    EXPECT_EQ(ProgressHUD::forAsker(nullptr), &ProgressHUD::over(main));

    QWidget plain;
    plain.show();
    plain.activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == &plain; }, 30000));
    EXPECT_EQ(ProgressHUD::forAsker(asker), &ProgressHUD::over(screenWindow));
    EXPECT_EQ(ProgressHUD::forAsker(nullptr), &ProgressHUD::over(main));
    main.markAsMainWindow(false);
    if (previous)
        previous->markAsMainWindow();
}
