/*
 * Checks the document views one at a time on a bare host widget: the language bar's geometry and
 * clicks, the guide's scrolling and closing, and the result card for each record status. The card
 * is not given a record directly: the test writes one to the settings and calls updateResult(),
 * which makes the panel show it. Several expectations depend on what the same widget showed
 * before, so the order of steps inside a test matters. Pictures of some states are saved to the
 * output folder along the way.
 */
#include "DocumentFixture.h"
#include "document/DocTranslateAlertView.h"
#include "document/DocTranslateResView.h"
#include "document/DocTranslateTopView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/PopUpButton.h"
#include "platform/core/Defaults.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

using namespace DocTest;

namespace {
QColor textColor(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// The pause lets pending layout and painting finish before the grab. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void saveShot(QWidget* view, const QString& name)
{
    TestEnv::spin(80);
    const QImage image = view->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(name)));
}
}

using DocumentViews = DocumentFixture;

TEST_F(DocumentViews, LanguageBarSplitsIntoTwoBoxesAroundTheSwapPicture)
{
    QWidget host;
    host.resize(400, 100);
    auto* bar = new DocTranslateTopView(&host);
    bar->setGeometry(50, 30, 300, 40);
    host.show();
    TestEnv::spin(20);
    // Of the 300 pixels each box takes 130, which leaves a gap of 40 from x 130 to 169. The 25
    // pixel picture is centred in the bar with halves rounded up: (300 - 25) / 2 = 137.5 gives
    // 138, and (40 - 25) / 2 = 7.5 gives 8.
    EXPECT_EQ(bar->bg1View()->geometry(), QRect(0, 0, 130, 40));
    EXPECT_EQ(bar->bg2View()->geometry(), QRect(170, 0, 130, 40));
    EXPECT_EQ(bar->changeImg()->geometry(), QRect(138, 8, 25, 25));
    EXPECT_EQ(bar->sourceBtn()->count(), 0);
    EXPECT_EQ(bar->downImg()->imageName(), "down");
    EXPECT_EQ(bar->changeImg()->imageName(), "translate_change2");

    // The swap picture and the gap between the boxes take clicks and do
    // nothing; the pop-ups send nothing on their own.
    int activations = 0;
    // Qt emits activated only when the user picks an entry, not when code changes the box, so the
    // counter would show a click that got through to a pop-up.
    QObject::connect(bar->sourceBtn(), &QComboBox::activated, [&] { ++activations; });
    QObject::connect(bar->targetBtn(), &QComboBox::activated, [&] { ++activations; });
    bar->sourceBtn()->setTitles({ "A", "B" });
    click(bar->changeImg());
    // This point is in the gap but above the picture, which starts at y 8, so the bar itself takes
    // the click.
    clickAt(bar, QPoint(150, 3));
    EXPECT_EQ(activations, 0);
    // Filling the list selects nothing; an entry is current only after a separate choice.
    EXPECT_EQ(bar->sourceBtn()->currentIndex(), -1);
}

TEST_F(DocumentViews, GuideOpensOnTheUpperPartAndKeepsTheUsersPlace)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    DocTranslateUsrView guide;
    guide.attachTo(&host);
    TestEnv::spin(60);
    QScrollBar* bar = guide.scrollView()->verticalScrollBar();
    const int visible = guide.scrollView()->viewport()->height();
    EXPECT_GT(visible, 300);
    // The picture is as wide as the visible area, nothing of it under the
    // bar, and keeps its shape.
    const QSize picture = guide.pictureSize();
    EXPECT_EQ(picture.width(), guide.scrollView()->viewport()->width());
    // The expected shape is 600 wide by 1000 high, with one pixel allowed for rounding.
    EXPECT_NEAR(picture.height(), 1000.0 * picture.width() / 600, 1);
    EXPECT_EQ(guide.useImg()->size(), picture);
    EXPECT_LT(guide.scrollView()->viewport()->geometry().right(), bar->mapTo(guide.scrollView(), QPoint(0, 0)).x());
    // The point 550 up from the picture's bottom (at its scale) ends the
    // view, or the view starts at the picture's top when that is lower.
    EXPECT_NEAR(bar->value(), std::max(0.0, picture.height() - 550.0 * picture.height() / 1000 - visible), 1);
    EXPECT_EQ(guide.scrollView()->widget(), guide.contentView());
    // A slim bar with no arrow buttons.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), 10);
    // The option is filled by hand because QScrollBar's own initStyleOption() is protected. The
    // style needs the range, position and page step to work out the parts of the bar.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.pageStep = bar->pageStep();
    option.rect = bar->rect();
    for (QStyle::SubControl arrow : { QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine })
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    saveShot(&host, "document-guide.png");

    // The card keeps its clicks; the dimmed area and the close icon close it.
    click(guide.scrollView()->viewport());
    click(guide.bgView());
    EXPECT_TRUE(guide.isAttached());
    // Moves away from the opening position, so that finding 300 after the guide is attached again
    // proves the place was kept and not worked out anew.
    bar->setValue(300);
    clickAt(&guide, QPoint(5, 5));
    EXPECT_FALSE(guide.isAttached());
    guide.attachTo(&host);
    TestEnv::spin(40);
    EXPECT_EQ(bar->value(), 300);
    click(guide.closeImg());
    EXPECT_FALSE(guide.isAttached());
}

TEST_F(DocumentViews, ResultCardFollowsTheRecordsStatus)
{
    QWidget host;
    host.resize(980, 600);
    host.show();
    auto* panel = new DocTranslateAlertView(desktop, defaults(), nullptr, pollClocks());
    panel->attachTo(&host);
    DocTranslateResView* card = panel->resView();
    TestEnv::spin(20);
    EXPECT_FALSE(card->bgView()->isVisible());
    EXPECT_TRUE(card->iconImg()->isVisible());
    EXPECT_EQ(card->tipLab()->text(), "暂无文件");
    EXPECT_EQ(card->useBtn()->titleLab()->text(), "使用教程");
    EXPECT_EQ(card->uploadBtn()->titleLab()->text(), "上传文件");
    saveShot(&host, "document-panel-empty.png");

    DocumentTranslationModel record;
    record.title = "年度报告.docx";
    record.time = "2024-05-06 07:08:09";
    record.to = "中文";
    record.orginPath = "job-9";
    // The rows run in order on one card, and the last depends on the row before it: status "7"
    // expects the failure text only because "-1" was shown just before. Its colour does change, to
    // grey.
    const struct {
        const char* status;
        const char* text;
        QColor colour;
        bool icon;
        const char* iconName;
        bool refresh;
        bool copy;
        const char* shot;
    } cases[] = {
        { "0", "文件翻译中", QColor(15, 227, 189), true, "loading", true, false, "document-panel-translating.png" },
        { "1", "文件翻译成功", QColor(26, 176, 13), true, "success", false, true, "document-panel-done.png" },
        { "-1", "文件翻译失败", QColor(236, 39, 39), false, "", false, false, "document-panel-failed.png" },
        // Any other status keeps the text and the copy button as they were.
        { "7", "文件翻译失败", QColor(0x33, 0x33, 0x33), false, "", false, false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        record.status = c.status;
        PersistKeys::documentHistoryKey(defaults()).write(record);
        // Writing the record alone is not relied on to change the card; this call brings the
        // stored state onto it.
        panel->updateResult();
        TestEnv::spin(10);
        EXPECT_TRUE(card->bgView()->isVisible());
        EXPECT_FALSE(card->tipLab()->isVisible());
        EXPECT_EQ(card->res1Lab()->text(), "文件名称:年度报告.docx");
        EXPECT_EQ(card->res2Lab()->text(), "时间:2024-05-06 07:08:09");
        EXPECT_EQ(card->res3Lab()->text(), "翻译语言：中文");
        EXPECT_EQ(card->res5Lab()->text(), "状态:");
        EXPECT_EQ(card->resLab()->text(), c.text);
        EXPECT_EQ(textColor(card->resLab()), c.colour);
        EXPECT_EQ(card->statusImg()->isVisible(), c.icon);
        if (c.icon) {
            EXPECT_EQ(card->statusImg()->imageName(), c.iconName);
            // QRect::right() is the last column inside the rectangle, so adding 2 leaves one free
            // pixel. An icon at x 10 and 20 wide ends at column 29, and the text starts at 31.
            EXPECT_EQ(card->resLab()->x(), card->statusImg()->geometry().right() + 2);
        } else {
            // Without an icon the text moves left, to the same distance from the "状态:" label.
            EXPECT_EQ(card->resLab()->x(), card->res5Lab()->geometry().right() + 2);
        }
        EXPECT_EQ(card->reflshImg()->isVisible(), c.refresh);
        EXPECT_EQ(card->sureLab()->isVisible(), c.copy);
        EXPECT_FALSE(card->reflshImg()->isVisible() && card->sureLab()->isVisible());
        if (c.shot)
            saveShot(&host, c.shot);
    }

    // A record shown for the first time with an unknown status keeps the
    // placeholder text in grey and the copy button visible.
    auto* fresh = new DocTranslateAlertView(desktop, defaults(), nullptr, pollClocks());
    fresh->attachTo(&host);
    record.status = "2";
    PersistKeys::documentHistoryKey(defaults()).write(record);
    fresh->updateResult();
    TestEnv::spin(10);
    EXPECT_EQ(fresh->resView()->resLab()->text(), "文件翻译成功");
    EXPECT_EQ(textColor(fresh->resView()->resLab()), QColor(0x33, 0x33, 0x33));
    EXPECT_TRUE(fresh->resView()->sureLab()->isVisible());

    // The guide over the panel.
    fresh->removeFromSuperview();
    delete fresh;
    click(card->useBtn());
    EXPECT_TRUE(panel->useView()->isAttached());
    // The guide is a child of the panel and not of the host, so it lies over the panel and goes
    // away with it.
    EXPECT_EQ(panel->useView()->parentWidget(), panel);
    // Deleting a child widget takes it off its parent's list, so the host does not delete it again
    // when it leaves scope.
    delete panel;
}
