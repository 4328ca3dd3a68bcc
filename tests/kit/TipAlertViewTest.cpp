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
        TipAlertView::shared().sureTip();
        TipAlertView::shared().sureTip1();
        delete window;
    }
    static void settle(QWidget* w)
    {
        QApplication::sendPostedEvents();
        if (w->layout())
            w->layout()->activate();
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->layout())
                child->layout()->activate();
    }
    QWidget* window = nullptr;
    KitTest::PressCounter* screen = nullptr;
};

TEST_F(TipAlertViewTest, CardCoversTheScreensParentWithTheBoxCentred)
{
    TipAlertView::shared().showMessage(screen, QStringLiteral("请输入手机号"), QStringLiteral("确定"));
    HomeTipNoView* card = TipAlertView::shared().tipView();
    settle(card);
    EXPECT_EQ(card->parentWidget(), window);
    EXPECT_EQ(card->geometry(), window->rect());
    EXPECT_EQ(card->bgView()->geometry(), QRect(252, 173, 397, 255)); // centres round half away from zero
    EXPECT_EQ(card->closeImg()->geometry(), QRect(397 - 10 - 20, 20, 20, 20));
    EXPECT_EQ(card->iconImg()->geometry().center().y() + 1, 255 / 2 - 40 + 1);
    EXPECT_EQ(card->tipLab()->geometry().top(), card->iconImg()->geometry().bottom() + 1 + 20);
    EXPECT_EQ(card->sureBtn()->size(), QSize(268, 40));
    EXPECT_EQ(card->sureBtn()->geometry().top(), card->tipLab()->geometry().bottom() + 1 + 40);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(card->sureBtn()->titleLab()->text(), QStringLiteral("确定"));
    EXPECT_EQ(card->tip1Lab()->text(), QStringLiteral("提示"));
}

TEST_F(TipAlertViewTest, TwoMessagesLeaveOneCardAndOneClickClosesIt)
{
    TipAlertView::shared().showMessage(screen, QStringLiteral("first"));
    TipAlertView::shared().showMessage(QStringLiteral("两次密码不一致"), screen);
    EXPECT_EQ(window->findChildren<HomeTipNoView*>().size(), 1);
    HomeTipNoView* card = TipAlertView::shared().tipView();
    settle(card);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("两次密码不一致"));
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);

    // Shown again with new texts, still one recogniser.
    TipAlertView::shared().showMessage(screen, QStringLiteral("复制成功"));
    settle(card);
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("复制成功"));
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
}

TEST_F(TipAlertViewTest, ClicksInsideTheBoxDoNothingOutsideCloseTheCard)
{
    TipAlertView::shared().showMessage(screen, QStringLiteral("x"));
    HomeTipNoView* card = TipAlertView::shared().tipView();
    settle(card);
    const QRect box = card->bgView()->geometry();
    KitTest::click(window, box.topLeft() + QPoint(100, 100)); // inside, away from icon and button
    EXPECT_TRUE(card->isAttached());
    KitTest::click(window, QPoint(10, 10)); // dimmed area
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);

    TipAlertView::shared().showMessage(screen, QStringLiteral("x"));
    settle(card);
    KitTest::clickCenter(card->closeImg());
    EXPECT_FALSE(card->isAttached());
}

TEST_F(TipAlertViewTest, AViewWithoutParentHostsTheCardItself)
{
    QWidget lonely;
    lonely.resize(500, 400);
    lonely.show();
    TipAlertView::shared().showMessage(&lonely, QStringLiteral("x"));
    EXPECT_EQ(TipAlertView::shared().tipView()->parentWidget(), &lonely);
    EXPECT_EQ(TipAlertView::shared().tipView()->geometry(), lonely.rect());
    TipAlertView::shared().sureTip();
}

TEST_F(TipAlertViewTest, CardDestroyedWithItsHostIsMadeAgain)
{
    auto* other = new QWidget();
    auto* child = new QWidget(other);
    TipAlertView::shared().showMessage(child, QStringLiteral("x"));
    delete other;
    TipAlertView::shared().showMessage(screen, QStringLiteral("again"));
    HomeTipNoView* card = TipAlertView::shared().tipView();
    EXPECT_EQ(card->parentWidget(), window);
    EXPECT_EQ(ClickRecognizer::countOn(card->sureBtn()), 1);
}

TEST_F(TipAlertViewTest, SuccessCardClosesOnlyByItsButton)
{
    TipAlertView::shared().showSuccess(screen, QStringLiteral("导出成功"), QStringLiteral("确定"));
    CustomSuccessTipView* card = TipAlertView::shared().suceessView();
    settle(card);
    EXPECT_EQ(card->bgView()->size(), QSize(300, 200));
    EXPECT_EQ(card->bgImg()->geometry(), QRect(120, 40, 60, 60));
    EXPECT_EQ(card->sureBtn()->geometry(), QRect(40, 200 - 20 - 40, 220, 40));
    EXPECT_EQ(card->tipLab()->text(), QStringLiteral("导出成功"));
    EXPECT_FALSE(card->tip1Lab()->isVisible());
    KitTest::click(window, QPoint(10, 10));
    EXPECT_TRUE(card->isAttached());
    KitTest::clickCenter(card->sureBtn());
    EXPECT_FALSE(card->isAttached());
    EXPECT_EQ(screen->presses, 0);
}

TEST_F(TipAlertViewTest, MessageAndSuccessCardsAreIndependent)
{
    TipAlertView::shared().showMessage(screen, QStringLiteral("a"));
    TipAlertView::shared().showSuccess(screen, QStringLiteral("b"));
    EXPECT_TRUE(TipAlertView::shared().tipView()->isAttached());
    EXPECT_TRUE(TipAlertView::shared().suceessView()->isAttached());
    // The later one lies on top.
    const QList<QObject*> children = window->children();
    EXPECT_GT(
        children.indexOf(TipAlertView::shared().suceessView()), children.indexOf(TipAlertView::shared().tipView()));
}

TEST_F(TipAlertViewTest, SuccessCardPathLiesBetweenTheMessageAndTheButton)
{
    TipAlertView::shared().showSuccess(screen, QStringLiteral("导出成功"));
    CustomSuccessTipView* card = TipAlertView::shared().suceessView();
    card->showPath(QStringLiteral("路径：/home/user/Desktop/picture.png"));
    settle(window);
    ASSERT_TRUE(card->tip1Lab()->isVisible());
    const QRect path = card->tip1Lab()->geometry();
    EXPECT_GE(path.top(), card->tipLab()->geometry().bottom());
    EXPECT_LE(path.bottom(), card->sureBtn()->geometry().top());
    EXPECT_TRUE(card->bgView()->rect().contains(path));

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
    const QString deep
        = QStringLiteral("/home/someone/Pictures/") + QStringLiteral("very-long-folder-name/").repeated(12);
    const QList<Case> cases = {
        { "short", QStringLiteral("路径：file:///tmp/a.png"), false },
        { "the picture folder", QStringLiteral("路径：file:///home/someone/Pictures/Screenshots/") + name, false },
        { "a name without slashes wider than the card",
            QStringLiteral("路径：file:///tmp/") + QStringLiteral("x").repeated(60) + QStringLiteral(".png"), false },
        { "deep folders", QStringLiteral("路径：file://") + deep + name, true },
    };
    TipAlertView::shared().showSuccess(screen, QStringLiteral("保存成功"));
    CustomSuccessTipView* card = TipAlertView::shared().suceessView();
    for (const Case& c : cases) {
        card->showPath(c.path);
        settle(window);
        QLabel* label = card->tip1Lab();
        const QStringList lines = label->text().split('\n');
        const QString shown = lines.join(QString());
        EXPECT_LE(lines.size(), CustomSuccessTipView::kPathLines) << c.what;
        EXPECT_EQ(label->toolTip(), c.path) << c.what;
        if (c.shortened) {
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
    card->showPath(cases.at(1).path);
    settle(window);
    EXPECT_TRUE(window->grab().toImage().save(
        QDir(TestEnv::outputDir()).filePath(QStringLiteral("kit-success-card-path.png"))));
}
