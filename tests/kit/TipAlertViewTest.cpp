/*
 * Checks the message card and the success card that TipAlertView lays over a window.
 * TipAlertView::of() finds the presenter of the window a view lies in, and showMessage() and
 * showSuccess() put a card on the parent of the view they are given, or on the view itself when it
 * has none. A card that is closed comes off but can be shown again through the same pointer. Tests
 * call settle() before reading positions or clicking on parts of a card, and a press counter
 * beneath shows whether a click got through.
 */
#include "kit/TipAlertView.h"

#include "KitTestUtil.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/CustomSuccessTipView.h"
#include "kit/HomeTipNoView.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QLayout>
#include <gtest/gtest.h>

// Each test gets a new window, and with it a new presenter. The counter fills the window, so a
// press anywhere that slips past a card is counted.
class TipAlertViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new QWidget();
        window->resize(900, 600);
        screen = new KitTest::PressCounter(window);
        screen->setGeometry(0, 0, 900, 600);
        window->show();
    }
    void TearDown() override
    {
        // Both cards are taken off while the window still exists, because of() needs it. Some
        // tests show one card or none here, so both calls must also work with nothing on screen.
        TipAlertView::of(*window).sureTip();
        TipAlertView::of(*window).sureTip1();
        delete window;
    }
    // Brings the layouts of a widget and its descendants up to date. Posted events go first, since
    // Qt queues layout requests; then the widget's own layout runs, then those below it. Without
    // this, geometry() could still give the places from before a text was set.
    static void settle(QWidget* w)
    {
        QApplication::sendPostedEvents();
        if (w->layout())
            w->layout()->activate();
        // The search goes down through all levels, so the layout inside a card's box is run as
        // well.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->layout())
                child->layout()->activate();
    }
    QWidget* window = nullptr;
    KitTest::PressCounter* screen = nullptr;
};

TEST_F(TipAlertViewTest, CardCoversTheScreensParentWithTheBoxCentred)
{
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("请输入手机号"), QStringLiteral("确定"));
    HomeTipNoView* card = TipAlertView::of(*window).tipView();
    settle(card);
    EXPECT_EQ(card->parentWidget(), window);
    EXPECT_EQ(card->geometry(), window->rect());
    // (900 - 397) / 2 = 251.5 gives 252, and (600 - 255) / 2 = 172.5 gives 173.
    EXPECT_EQ(card->bgView()->geometry(), QRect(252, 173, 397, 255)); // centres round half away from zero
    EXPECT_EQ(card->closeImg()->geometry(), QRect(397 - 10 - 20, 20, 20, 20));
    // 255 / 2 is 127 in integers, so the right side is 88: the icon's centre lies about 40 pixels
    // above the middle of the box.
    EXPECT_EQ(card->iconImg()->geometry().center().y() + 1, 255 / 2 - 40 + 1);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge from
    // which the gap of 20 is counted.
    EXPECT_EQ(card->tipLab()->geometry().top(), card->iconImg()->geometry().bottom() + 1 + 20);
    EXPECT_EQ(card->sureBtn()->size(), QSize(268, 40));
    EXPECT_EQ(card->sureBtn()->geometry().top(), card->tipLab()->geometry().bottom() + 1 + 40);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(card->sureBtn()->titleLab()->text(), QStringLiteral("确定"));
    EXPECT_EQ(card->tip1Lab()->text(), QStringLiteral("提示"));
}

TEST_F(TipAlertViewTest, TwoMessagesLeaveOneCardAndOneClickClosesIt)
{
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("first"));
    // The text may also come before the view; both forms must end up at the same card.
    TipAlertView::of(*window).showMessage(QStringLiteral("两次密码不一致"), screen);
    EXPECT_EQ(window->findChildren<HomeTipNoView*>().size(), 1);
    HomeTipNoView* card = TipAlertView::of(*window).tipView();
    settle(card);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("两次密码不一致"));
    // The card has been shown twice by now. A recogniser added at each showing would make one
    // click count more than once.
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);

    // Shown again with new texts, still one recogniser.
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("复制成功"));
    settle(card);
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("复制成功"));
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
}

TEST_F(TipAlertViewTest, ClicksInsideTheBoxDoNothingOutsideCloseTheCard)
{
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("x"));
    HomeTipNoView* card = TipAlertView::of(*window).tipView();
    settle(card);
    const QRect box = card->bgView()->geometry();
    // The offset is from the box's corner, so with the box at (252, 173) the click lands at (352,
    // 273) in the window.
    KitTest::click(window, box.topLeft() + QPoint(100, 100)); // inside, away from icon and button
    EXPECT_TRUE(card->isAttached());
    KitTest::click(window, QPoint(10, 10)); // dimmed area
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);

    // The card closed above is shown again, now to be closed by its icon.
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("x"));
    settle(card);
    KitTest::clickCenter(card->closeImg());
    EXPECT_FALSE(card->isAttached());
}

TEST_F(TipAlertViewTest, AViewWithoutParentHostsTheCardItself)
{
    QWidget lonely;
    lonely.resize(500, 400);
    lonely.show();
    TipAlertView& alerts = TipAlertView::of(lonely);
    alerts.showMessage(&lonely, QStringLiteral("x"));
    // With no parent to cover, the card becomes a child of the view it was asked for.
    EXPECT_EQ(alerts.tipView()->parentWidget(), &lonely);
    EXPECT_EQ(alerts.tipView()->geometry(), lonely.rect());
    // TearDown() clears only the cards of the fixture's window, so this one is taken off here.
    alerts.sureTip();
}

TEST_F(TipAlertViewTest, CardDestroyedWithItsHostIsMadeAgain)
{
    auto* other = new QWidget(window);
    auto* child = new QWidget(other);
    // The card goes on the child's parent, which is not the window, while the presenter is still
    // the window's. Deleting that parent therefore destroys the card but leaves the presenter
    // alive.
    TipAlertView::of(*window).showMessage(child, QStringLiteral("x"));
    QPointer<HomeTipNoView> first = TipAlertView::of(*window).tipView();
    delete other;
    EXPECT_TRUE(first.isNull());
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("again"));
    HomeTipNoView* card = TipAlertView::of(*window).tipView();
    EXPECT_EQ(card->parentWidget(), window);
    // The new card must be connected afresh, and only once, or its button would do nothing.
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
}

TEST_F(TipAlertViewTest, SuccessCardClosesOnlyByItsButton)
{
    TipAlertView::of(*window).showSuccess(screen, QStringLiteral("导出成功"), QStringLiteral("确定"));
    CustomSuccessTipView* card = TipAlertView::of(*window).suceessView();
    settle(card);
    EXPECT_EQ(card->bgView()->size(), QSize(300, 200));
    // The picture is centred across the box: (300 - 60) / 2 = 120.
    EXPECT_EQ(card->bgImg()->geometry(), QRect(120, 40, 60, 60));
    // Margins of 40 on both sides leave 300 - 80 = 220 for the button, and its top is at 140.
    EXPECT_EQ(card->sureBtn()->geometry(), QRect(40, 200 - 20 - 40, 220, 40));
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("导出成功"));
    EXPECT_FALSE(card->tip1Lab()->isVisible());
    // The same click on the dimmed area closes a message card, but must leave this one on.
    KitTest::click(window, QPoint(10, 10));
    EXPECT_TRUE(card->isAttached());
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);
}

TEST_F(TipAlertViewTest, MessageAndSuccessCardsAreIndependent)
{
    TipAlertView::of(*window).showMessage(screen, QStringLiteral("a"));
    TipAlertView::of(*window).showSuccess(screen, QStringLiteral("b"));
    EXPECT_TRUE(TipAlertView::of(*window).tipView()->isAttached());
    EXPECT_TRUE(TipAlertView::of(*window).suceessView()->isAttached());
    // The later one lies on top.
    const QList<QObject*> children = window->children();
    // Qt keeps sibling widgets in children() from the bottom to the top, so the larger index is
    // the one drawn later.
    EXPECT_GT(children.indexOf(TipAlertView::of(*window).suceessView()),
        children.indexOf(TipAlertView::of(*window).tipView()));
}

TEST_F(TipAlertViewTest, SuccessCardPathLiesBetweenTheMessageAndTheButton)
{
    TipAlertView::of(*window).showSuccess(screen, QStringLiteral("导出成功"));
    CustomSuccessTipView* card = TipAlertView::of(*window).suceessView();
    card->showPath(QStringLiteral("路径：/home/user/Desktop/picture.png"));
    // Settling the window reaches the card too, as the card is among its descendants.
    settle(window);
    ASSERT_TRUE(card->tip1Lab()->isVisible());
    const QRect path = card->tip1Lab()->geometry();
    EXPECT_GE(path.top(), card->tipLab()->geometry().bottom());
    EXPECT_LE(path.bottom(), card->sureBtn()->geometry().top());
    EXPECT_TRUE(card->bgView()->rect().contains(path));

    // An empty path hides the label again, and the box has its plain size.
    card->showPath(QString());
    settle(window);
    EXPECT_FALSE(card->tip1Lab()->isVisible());
    EXPECT_EQ(card->bgView()->size(), QSize(300, 200));
}

// A saved picture's path is shown whole: broken into lines that fit the
// card, or, when too long even so, shortened in the middle of its folders;
// the file name is never cut.
TEST_F(TipAlertViewTest, SuccessCardShowsTheWholeSavedPath)
{
    struct Case {
        const char* what;
        QString path;
        bool shortened;
    };
    const QString name = QStringLiteral("1797290324.443648.png");
    // The repeated folder has 22 characters with its slash, so twelve of them add 264, far more
    // than the card's lines can hold.
    const QString deep
        = QStringLiteral("/home/someone/Pictures/") + QStringLiteral("very-long-folder-name/").repeated(12);
    const QList<Case> cases = {
        { "short", QStringLiteral("路径：file:///tmp/a.png"), false },
        { "the picture folder", QStringLiteral("路径：file:///home/someone/Pictures/Screenshots/") + name, false },
        { "a name without slashes wider than the card",
            QStringLiteral("路径：file:///tmp/") + QStringLiteral("x").repeated(60) + QStringLiteral(".png"), false },
        { "deep folders", QStringLiteral("路径：file://") + deep + name, true },
    };
    TipAlertView::of(*window).showSuccess(screen, QStringLiteral("保存成功"));
    CustomSuccessTipView* card = TipAlertView::of(*window).suceessView();
    // One card goes through all the cases, so each path must fully replace the text, line breaks
    // and tool tip of the one before.
    for (const Case& c : cases) {
        card->showPath(c.path);
        settle(window);
        QLabel* label = card->tip1Lab();
        const QStringList lines = label->text().split('\n');
        // Joining the lines with nothing between them must give the path back, which shows that
        // wrapping neither drops nor adds a character.
        const QString shown = lines.join(QString());
        EXPECT_LE(lines.size(), CustomSuccessTipView::kPathLines) << c.what;
        // The tool tip holds the full path even when the label shows a shortened one.
        EXPECT_EQ(label->toolTip(), c.path) << c.what;
        if (c.shortened) {
            // The start and the whole file name survive, and U+2026, the ellipsis, marks where
            // folders were left out.
            EXPECT_TRUE(shown.endsWith(QStringLiteral("/") + name)) << c.what;
            EXPECT_TRUE(shown.startsWith(QStringLiteral("路径：file:///home/"))) << c.what;
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << c.what;
        } else {
            EXPECT_EQ(shown, c.path) << c.what;
        }
        // Every line is drawn whole inside the label, the label inside the
        // card, between the message and the button.
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << c.what << ": " << line.toStdString();
        EXPECT_GE(label->height(), lines.size() * metrics.lineSpacing()) << c.what;
        const QRect path = label->geometry();
        EXPECT_TRUE(card->bgView()->rect().contains(path)) << c.what;
        EXPECT_GE(path.top(), card->tipLab()->geometry().bottom()) << c.what;
        EXPECT_LE(path.bottom(), card->sureBtn()->geometry().top()) << c.what;
    }
    // The last case left a shortened path, so an unshortened one is set again for the picture.
    // Only the saving is checked; the picture itself is for looking at.
    card->showPath(cases.at(1).path);
    settle(window);
    EXPECT_TRUE(window->grab().toImage().save(
        QDir(TestEnv::outputDir()).filePath(QStringLiteral("kit-success-card-path.png"))));
}

// The cards belong to the window the view lies in: another window has cards
// of its own, and a window's cards go with the window, on it or taken off.
TEST_F(TipAlertViewTest, EachWindowHasItsOwnCardsThatGoWithIt)
{
    // This window has no parent, so the test deletes it itself, further down.
    auto* other = new QWidget();
    other->resize(500, 400);
    auto* otherScreen = new QWidget(other);
    otherScreen->setGeometry(other->rect());
    other->show();

    TipAlertView& here = TipAlertView::of(*screen);
    TipAlertView& there = TipAlertView::of(*otherScreen);
    ASSERT_NE(&here, &there);
    // Any view in a window leads to the same presenter as the window itself.
    EXPECT_EQ(&TipAlertView::of(*window), &here);

    here.showMessage(screen, QStringLiteral("a"));
    there.showMessage(otherScreen, QStringLiteral("b"));
    there.showSuccess(otherScreen, QStringLiteral("导出成功"));
    EXPECT_EQ(here.tipView()->parentWidget(), window);
    EXPECT_EQ(there.tipView()->parentWidget(), other);
    EXPECT_EQ(here.tipView()->tipLab()->text(), QStringLiteral("a"));

    // Guarded pointers turn null when their object is destroyed, so they can still be asked after
    // the window is gone.
    QPointer<HomeTipNoView> onIt = there.tipView();
    QPointer<CustomSuccessTipView> takenOff = there.suceessView();
    // One card is now on the window and one is off it, so the deletion below covers both states.
    there.sureTip1();
    EXPECT_FALSE(takenOff->isAttached());
    QPointer<TipAlertView> presenter(&there);
    // The presenter goes with its window, so the reference to it must not be used after this.
    delete other;
    EXPECT_TRUE(presenter.isNull());
    EXPECT_TRUE(onIt.isNull());
    EXPECT_TRUE(takenOff.isNull());
    EXPECT_TRUE(here.tipView()->isAttached());
}
