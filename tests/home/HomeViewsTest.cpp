/*
 * Checks the home screen's item catalogue and the server version rule as plain data, then drives
 * the widgets through synthetic clicks and hover events. The widget tests share the HomeViews
 * fixture, whose visible 980 x 600 window parents or hosts what they build. A test typically
 * attaches a view, lets the event loop spin, sends input and reads back closures' reports,
 * geometry, label texts or the clipboard. The clipboard and the application version are
 * process-wide, so tests put known text in the former where a leftover could pass, and restore the
 * latter.
 */
#include "HomeFixture.h"
#include "home/HomeBannerCarousel.h"
#include "home/HomeBannerCell.h"
#include "home/HomeCardView.h"
#include "home/HomeHelpTexts.h"
#include "home/HomeLeftView.h"
#include "home/HomeLinks.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeTipView.h"
#include "home/TipVC.h"
#include "home/VersionModel.h"
#include "home/standalone/VersionAlertView.h"
#include "kit/CustomButton.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeItemStyle.h"
#include "kit/HomeLayerView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/HomeMainItemView.h"
#include "kit/HomeTipNoView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

using namespace HomeTest;

TEST(HomeCatalogue, RecordsOfTheItemsThatShareOrRenameIcons)
{
    struct Case {
        HomeItemStyle item;
        const char* icon;
        const char* title;
        int order;
        const char* bg;
    };
    // Orders are not unique: yysb and yjfk share 13, czsm and lsjl share 10. An empty last column
    // means the item has no background picture, and QString compares equal to "" even when it is
    // null.
    const Case cases[] = {
        { HomeItemStyle::ejfy, "home_yyssfy", "耳机翻译", 14, "" },
        { HomeItemStyle::yysb, "home_yythtc", "语音识别", 13, "" },
        { HomeItemStyle::yjfk, "me_yjfk1", "意见反馈", 13, "" },
        { HomeItemStyle::czsm, "home_czsm", "操作说明", 10, "" },
        { HomeItemStyle::lsjl, "home_lsjl", "历史记录", 10, "" },
        { HomeItemStyle::tpfy, "home_tpfy", "图片翻译(免费)", 6, "tpfy_bg" },
        { HomeItemStyle::spzmsc, "home_spzm", "视频字幕生成", 11, "spzm_bg" },
    };
    for (const Case& c : cases) {
        const HomeItemInfo info = HomeItemStyles::itemInfo(c.item);
        EXPECT_EQ(info.iconName, c.icon);
        EXPECT_EQ(info.title, QString::fromUtf8(c.title));
        EXPECT_EQ(info.order, c.order);
        EXPECT_EQ(info.bgImageName, c.bg);
    }
    // Every record draws: no empty value text, every named picture exists.
    for (HomeItemStyle item : HomeItemStyles::all()) {
        const HomeItemInfo info = HomeItemStyles::itemInfo(item);
        EXPECT_TRUE(info.valueText.isEmpty());
        // Records hold bare picture names, so the resource path is built here: "home_czsm" becomes
        // ":/img/home_czsm.svg". A name without such a file fails with that name in the message.
        EXPECT_TRUE(QFile::exists(":/img/" + info.iconName + ".svg")) << info.iconName.toStdString();
        if (!info.bgImageName.isEmpty()) {
            EXPECT_TRUE(QFile::exists(":/img/" + info.bgImageName + ".svg")) << info.bgImageName.toStdString();
        }
    }
}

TEST(HomeVersionModel, ReaderIsLenientAndTheRuleComparesParts)
{
    // An empty reply yields a default model rather than an error, so callers need no separate path
    // for it.
    const VersionModel empty = parseVersionModel(Json());
    EXPECT_EQ(empty, VersionModel());
    // A field of the wrong JSON type falls back to its default and is not converted: the string
    // "7" gives code 0, the string "true" gives false, and the number 1.2 gives an empty version.
    const VersionModel typed
        = parseVersionModel(Json(QJsonObject { { "code", "7" }, { "enable", "true" }, { "version", 1.2 } }));
    EXPECT_EQ(typed.code, 0);
    EXPECT_FALSE(typed.enable);
    EXPECT_EQ(typed.version, "");

    // The running version is global to the process. It is saved here and put back after the loop,
    // which is reached even when an EXPECT fails, so later tests see the original value.
    const QString saved = QCoreApplication::applicationVersion();
    struct Case {
        const char* running;
        const char* server;
        bool newer;
        bool comparable;
    };
    // Parts compare as numbers from the left: in 1.2.9 against 1.2.10 the last parts decide, 10 >
    // 9, where a text comparison would say the opposite. Lengths may differ: 1.1.9 against 1.2 is
    // settled by the second part, 2 > 1. An empty version, a part such as "3b" or an empty part as
    // in "1..3" makes the pair not comparable, and then it does not count as newer either.
    const Case cases[] = {
        { "1.2.9", "1.2.10", true, true },
        { "1.3.0", "1.3.0", false, true },
        { "1.1.9", "1.2", true, true },
        { "1.9.9", "1.10.0", true, true },
        { "2.0.0", "1.10.0", false, true },
        { "1.2.0", "", false, false },
        { "1.2.0", "1.3b", false, false },
        { "1.2.0", "1..3", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " vs " + c.server);
        QCoreApplication::setApplicationVersion(c.running);
        VersionModel m;
        m.version = c.server;
        EXPECT_EQ(m.isNewerThanRunning(), c.newer);
        EXPECT_EQ(m.isComparable(), c.comparable);
    }
    QCoreApplication::setApplicationVersion(saved);
}

// Member order matters because members are destroyed in reverse. images is declared before top, so
// pages parented to top are deleted while the loader they were given still exists.
class HomeViews : public ::testing::Test {
protected:
    // Runs before each test: the settings are emptied, and secrets go to memory so that no real
    // keyring is touched. The window must be shown, because isVisible() on a child is false while
    // its window is hidden.
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults);
        secrets.setBackend(SecretStore::makeMemoryBackend());
        top.resize(980, 600);
        top.show();
    }
    // Where the tools page's banners come from.
    RemoteImageLoader images;
    QWidget top;
    // The test's settings file (read again once the set-up emptied it).
    Defaults defaults;
    // What the tip sheet is handed: a session over the test's settings file
    // and an in-memory keyring, and the build's addresses.
    SecretStore secrets;
    // Built from defaults and secrets, so it has to stay declared after both.
    UserSession users { defaults, secrets };
    const Endpoints endpoints = Endpoints::fromBuild();
};

TEST_F(HomeViews, RailReportsFixedIndexesAndRepaintsOnlyWhenTold)
{
    auto* rail = new HomeLeftView(&top);
    rail->setGeometry(0, 50, 180, 550);
    rail->show();
    TestEnv::spin(30);
    QList<int> reported;

    // Without a report closure clicks change nothing.
    click(rail->myBtn());
    // This colour marks the selected item. toolBtn has it before any selectIndex is set, so it is
    // the initial selection, and the click on myBtn did not move it.
    EXPECT_EQ(rail->toolBtn()->layerColor(), QColor(15, 227, 189));

    rail->didSelectItem = [&](int i) { reported << i; };
    // The reported number belongs to the item, not to its place in this list: settingBtn is third
    // and reports 3, activewBtn is fifth and reports 9.
    const QList<HomeLeftCustomView*> placed = { rail->toolBtn(), rail->myBtn(), rail->settingBtn(), rail->versionBtn(),
        rail->activewBtn(), rail->inviteBtn(), rail->loingouBtn(), rail->zhuxiaoBtn() };
    for (HomeLeftCustomView* item : placed)
        click(item);
    // toolBtn is still the selected item here, and clicking it reports 0 again; a repeated choice
    // is not filtered out.
    click(rail->toolBtn());
    EXPECT_EQ(reported, QList<int>({ 0, 1, 3, 5, 9, 6, 7, 8, 0 }));
    EXPECT_FALSE(rail->historyBtn()->isVisible());
    EXPECT_EQ(rail->activewBtn()->size(), QSize(150, 50));
    EXPECT_EQ(rail->myBtn()->size(), QSize(148, 43));
    // QRect::bottom() is y + height - 1, so the 1 gives the true lower edge: 535 in a rail 550
    // high, 15 clear of its end.
    EXPECT_EQ(rail->zhuxiaoBtn()->geometry().bottom() + 1, 550 - 15);

    // Before any repaint the unselected titles are black.
    EXPECT_EQ(rail->myBtn()->titleLab()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Selecting takes two steps, the assignment and then the refresh. The clicks above only
    // reported, which is why myBtn's title was still black. The refresh turns that title grey,
    // while loingouBtn's stays black.
    rail->selectIndex = 9;
    rail->refreshSelection();
    EXPECT_EQ(rail->activewBtn()->layerColor(), QColor(15, 227, 189));
    EXPECT_EQ(rail->activewBtn()->iconImg()->imageName(), "home_hd_s");
    EXPECT_EQ(rail->toolBtn()->layerColor().alpha(), 0);
    EXPECT_EQ(rail->toolBtn()->iconImg()->imageName(), "home_gj");
    EXPECT_EQ(rail->myBtn()->titleLab()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(rail->loingouBtn()->titleLab()->palette().color(QPalette::WindowText), QColor(Qt::black));

    // None of the placed items reports 2, so selecting it leaves them all without a highlight; an
    // index without a matching item here is not an error.
    rail->selectIndex = 2;
    rail->refreshSelection();
    for (HomeLeftCustomView* item : placed)
        EXPECT_EQ(item->layerColor().alpha(), 0);
}

TEST_F(HomeViews, ToolsPageGridsReportPositionsAndShowHelpOnHover)
{
    auto* page = new HomeMainView(images, &top);
    page->setGeometry(180, 50, 800, 550);
    page->show();
    TestEnv::spin(30);
    TestEnv::spin(350); // the help label moves onto the page's owner

    QList<int> common, more;
    // The two grids report separately, and each counts from 0 within itself, so a position means
    // nothing without knowing which grid sent it.
    page->cyView()->didSelectItem = [&](int i) { common << i; };
    page->moreView()->didSelectItem = [&](int i) { more << i; };
    const QList<HomeItemCell*> cells = page->cyView()->cells();
    ASSERT_EQ(cells.size(), 8);
    // The same cell is clicked twice in a row to show that a repeat is reported again, not
    // swallowed as an unchanged selection.
    click(cells[7]);
    click(cells[7]);
    click(cells[2]);
    click(page->moreView()->cells()[3]);
    EXPECT_EQ(common, QList<int>({ 7, 7, 2 }));
    EXPECT_EQ(more, QList<int>({ 3 }));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cells[i]->yiwenImg()->isVisible(), i < 7) << i;
    for (HomeItemCell* cell : page->moreView()->cells())
        EXPECT_FALSE(cell->yiwenImg()->isVisible());
    // Three columns of 240 x 55 cells, four of 165 x 45 below.
    EXPECT_EQ(cells[0]->size(), QSize(240, 55));
    // With three columns, cell 3 starts the second row. The step of 70 is the cell height of 55
    // plus a gap of 15.
    EXPECT_EQ(cells[3]->y(), cells[0]->y() + 70);
    EXPECT_EQ(page->moreView()->cells()[0]->size(), QSize(165, 45));

    QLabel* tip = page->cyView()->tipLab();
    // The label belongs to the page and not to the grid, so positions below are mapped to page
    // coordinates. This holds only after the 350 ms wait above.
    EXPECT_EQ(tip->parentWidget(), page);
    // Hover is simulated by sending the events straight to the icon; sendEvent delivers
    // synchronously, so the label can be checked on the next line.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(cells[2]->yiwenImg(), &enter);
    ASSERT_TRUE(tip->isVisible());
    const QPoint icon = cells[2]->yiwenImg()->mapTo(page, QPoint(0, 0));
    // The label's right edge lies 30 past the icon's left, so it opens leftwards: an icon at x 400
    // gives a label from 130 to 430. Its top is 25 below the icon's top.
    EXPECT_EQ(tip->geometry().topLeft(), QPoint(icon.x() + 30 - 300, icon.y() + 20 + 5));
    EXPECT_EQ(tip->width(), 300);
    EXPECT_GE(tip->height(), 65);
    // heightForWidth(300) is the height the wrapped text needs at the label's width; a smaller
    // label would cut off its last lines.
    EXPECT_GE(tip->height(), tip->heightForWidth(300)) << "the whole text fits";
    EXPECT_EQ(tip->text(), HomeHelpTexts::commonTools().at(2));
    EXPECT_TRUE(tip->text().endsWith(HomeLinks::serviceWeChat() + "咨询"));
    QApplication::sendEvent(cells[2]->yiwenImg(), &leave);
    EXPECT_FALSE(tip->isVisible());
    // Every help text fits its box (the CJK lines are taller than the
    // fixed heights allowed).
    for (int i = 0; i < 7; ++i) {
        QApplication::sendEvent(cells[i]->yiwenImg(), &enter);
        EXPECT_EQ(tip->text(), HomeHelpTexts::commonTools().at(i));
        EXPECT_GE(tip->height(), tip->heightForWidth(300)) << i;
        // The first text has a larger minimum height, 95 against 65 for the others. These are
        // lower bounds, so a label may grow beyond them to hold its text.
        EXPECT_GE(tip->height(), i == 0 ? 95 : 65) << i;
        const QImage shot = page->grab().toImage();
        EXPECT_TRUE(shot.save(QDir(TestEnv::outputDir()).filePath(QString("home-help-text-%1.png").arg(i))));
        QApplication::sendEvent(cells[i]->yiwenImg(), &leave);
    }
}

// Every tool card ends in its rounded corners, inside the page: nothing of
// a card, its artwork included, is cut off square at its edge.
TEST_F(HomeViews, ToolCardsKeepTheirRoundedCornersInsideThePage)
{
    auto* page = new HomeMainView(images, &top);
    page->setGeometry(180, 50, 800, 550);
    page->show();
    TestEnv::spin(50);
    // The whole window is grabbed, not just the page, so that cards mapped to top can be looked up
    // in the picture by the same coordinates.
    const QImage shot = top.grab().toImage();
    // The reference colour is read from the picture itself, 5 pixels in from the page's left edge,
    // so the test does not depend on a fixed background colour.
    const QColor background = shot.pixelColor(page->mapTo(&top, QPoint(5, 240)));
    // Colours match when no channel differs by more than 6, which leaves room for slight blending
    // at a smoothed corner: 238 against 232 passes, 238 against 231 does not.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
            && std::abs(a.blue() - b.blue()) <= 6;
    };
    const QList<HomeItemCell*> cells = page->cyView()->cells();
    ASSERT_EQ(cells.size(), 8);
    for (HomeItemCell* cell : cells) {
        const QRect card(cell->mapTo(&top, QPoint(0, 0)), cell->size());
        const QString name = cell->titleLab()->text();
        EXPECT_TRUE(page->geometry().contains(card)) << name.toStdString();
        // The page spans x 180 to 979 in the window, so a card's last pixel column may be at most
        // 969.
        EXPECT_LE(card.right(), page->geometry().right() - 10) << name.toStdString();
        // The outermost pixel of each corner shows the page behind the card.
        for (const QPoint& corner : { card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight() })
            EXPECT_TRUE(near(shot.pixelColor(corner), background))
                << name.toStdString() << " at " << corner.x() << "," << corner.y() << ": "
                << shot.pixelColor(corner).name().toStdString() << " on " << background.name().toStdString();
    }
    EXPECT_TRUE(shot.save(QDir(TestEnv::outputDir()).filePath("home-tool-cards.png")));
}

TEST_F(HomeViews, HelpNeverShowsForAGridWithoutAnOwner)
{
    // The grid has no parent, so there is no page to take its help label. The wait is as long as
    // the one the tools page needs, and hovering afterwards must still leave the label hidden.
    HomeMainItemView grid;
    grid.dataArr = { HomeItemStyle::tscy };
    grid.reloadData();
    TestEnv::spin(350);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(grid.cells()[0]->yiwenImg(), &enter);
    EXPECT_FALSE(grid.tipLab()->isVisible());
}

TEST_F(HomeViews, CarouselArrowsWrapAndAlignTheSectionStart)
{
    auto* page = new HomeMainView(images, &top);
    page->setGeometry(180, 50, 800, 550);
    page->show();
    TestEnv::spin(30);
    HomeBannerCarousel* strip = page->collectionView();

    // No banners: the arrows still count, nothing scrolls or fails.
    page->didTapl();
    // The index starts at 50 and drops to 49 although there is nothing to scroll. The right arrow
    // after it restores 50, which the steps below count from.
    EXPECT_EQ(page->scrollIndex(), 49);
    EXPECT_EQ(strip->offset(), 0);
    page->didTapr();

    page->setBannerArr({ "a", "b", "c" });
    // Setting banners scrolls at once to the first banner of the current section, 50, aligned to
    // the strip's left edge.
    EXPECT_EQ(strip->offset(), strip->itemX(50, 0));
    for (int i = 0; i < 10; ++i)
        click(page->leftImg());
    EXPECT_EQ(page->scrollIndex(), 40);
    EXPECT_EQ(strip->offset(), strip->itemX(40, 0));
    click(page->rightImg());
    EXPECT_EQ(page->scrollIndex(), 41);
    // Moving right aligns the other way: the section's first banner, 240 wide, ends at the strip's
    // right edge, so the offset is its right edge minus the strip's width. Moving left puts its
    // left edge at the strip's left.
    EXPECT_EQ(strip->offset(), strip->itemX(41, 0) + 240 - strip->width());

    for (int i = 0; i < 41; ++i)
        page->didTapl();
    EXPECT_EQ(page->scrollIndex(), 0);
    // Sections run from 0 to 99, and a step past either end returns to the middle, 50, not to the
    // opposite end: 0 goes to 50 here, and 99 goes to 50 below.
    page->didTapl();
    EXPECT_EQ(page->scrollIndex(), 50);
    for (int i = 0; i < 49; ++i)
        page->didTapr();
    EXPECT_EQ(page->scrollIndex(), 99);
    page->didTapr();
    EXPECT_EQ(page->scrollIndex(), 50);

    // The third banner of any section reports 2, again and again.
    QList<int> clicked;
    page->didSelectItem = [&](int i) { clicked << i; };
    strip->scrollToSection(50, HomeBannerCarousel::AlignLeft);
    // itemX is a position in the scrolled content; subtracting the offset turns it into a position
    // in the strip, and the extra 100 lands well inside the 240-wide banner.
    const int x = strip->itemX(50, 2) - strip->offset() + 100;
    clickAt(strip, QPoint(x, 50));
    clickAt(strip, QPoint(x, 50));
    EXPECT_EQ(clicked, QList<int>({ 2, 2 }));
}

// Each banner is a HomeBannerCell: grey until its picture loads, then the
// picture, both with rounded corners over the clear background.
TEST_F(HomeViews, BannerCellsDrawTheirPictureWithRoundedCorners)
{
    HomeBannerCarousel strip;
    strip.setItemCount(2);
    QPixmap red(240, 160);
    red.fill(Qt::red);
    strip.setPixmap(1, red);
    strip.setPixmap(5, red); // outside the list: ignored
    EXPECT_TRUE(strip.cell(0).bannerImg().isNull());
    // QPixmap has no equality operator; equal cache keys show that the cell holds the very picture
    // it was given.
    EXPECT_EQ(strip.cell(1).bannerImg().cacheKey(), red.cacheKey());

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QImage image(240, 160, QImage::Format_ARGB32);
        // The image starts fully transparent, so an alpha of 0 at pixel (0, 0) proves that the
        // cell painted nothing in its corner.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        strip.cell(i).draw(painter, QRectF(0, 0, 240, 160));
        painter.end();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
        EXPECT_EQ(image.pixelColor(120, 80), i == 0 ? colorEEEEEE() : QColor(Qt::red));
    }
}

TEST_F(HomeViews, SiteLineCopiesTheHostAsShown)
{
    auto* page = new HomeMainView(images, &top);
    page->setGeometry(180, 50, 800, 550);
    page->show();
    TestEnv::spin(30);
    // A known text goes in first, so that an address left on the clipboard by another test cannot
    // make the check pass.
    QGuiApplication::clipboard()->setText("before");
    click(page->tip1Lab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->tip1Lab()->text());
    EXPECT_FALSE(page->tip1Lab()->text().contains("://"));
    EXPECT_EQ(TipAlertView::of(top).tipView()->tipLab()->text(), "复制成功");
    TipAlertView::of(top).sureTip();
}

TEST_F(HomeViews, CardsCancelFromTheBackdropButNotFromThePanel)
{
    for (HomeCardView* card :
        std::initializer_list<HomeCardView*> { new HomeTip1View(), new HomeTipView(), new HomeTip2View() }) {
        SCOPED_TRACE(card->metaObject()->className());
        card->attachTo(&top);
        // A point 60 above the centre lies on the panel, so this click must be taken by the card
        // without closing it.
        clickAt(card, card->rect().center() + QPoint(0, -60));
        EXPECT_TRUE(card->isVisible());
        clickBackdrop(card);
        EXPECT_FALSE(card->isVisible());
        // Closing only hides a card and does not delete it, so the same object can be attached
        // again; the test deletes it itself at the end of the round.
        card->attachTo(&top);
        click(card->closeImg());
        EXPECT_FALSE(card->isVisible());
        delete card;
    }

    // The mobile-app card copies the site address and stays.
    HomeTip2View app;
    app.attachTo(&top);
    click(app.sureBtn());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), HomeLinks::siteURL());
    // The card copies the full address with its scheme, unlike the tools page's site line, which
    // copies the bare host.
    EXPECT_TRUE(HomeLinks::siteURL().startsWith("http://"));
    EXPECT_TRUE(app.tipLab()->text().endsWith("\n" + HomeLinks::siteURL()));
    EXPECT_TRUE(app.isVisible());
    TipAlertView::of(top).sureTip();

    VersionAlertView latest;
    // One card is attached three times and closed a different way each time: by the backdrop, by
    // closeImg, then by sureBtn.
    for (int i = 0; i < 3; ++i) {
        latest.attachTo(&top);
        if (i == 0)
            clickBackdrop(&latest);
        else
            click(i == 1 ? static_cast<QWidget*>(latest.closeImg()) : latest.sureBtn());
        EXPECT_FALSE(latest.isVisible()) << i;
    }
}

// The deletion card's buttons stand clear of its panel's bottom edge, one
// above the other, under the warning text.
TEST_F(HomeViews, TheDeletionCardsButtonsStandClearOfThePanelsEdge)
{
    HomeTipView card;
    card.attachTo(&top);
    TestEnv::spin(30);
    // The panel's own rect() is used because the children's geometry is relative to the panel, not
    // to the window.
    const QRect panel = card.bgView()->rect();
    const QRect sure = card.sureBtn()->geometry();
    const QRect no = card.noBtn()->geometry();
    // Both bottoms are inclusive, so their difference is the gap itself; the 1 allows a pixel of
    // rounding.
    EXPECT_GE(panel.bottom() - sure.bottom(), HomeTipView::kBottomMargin - 1);
    EXPECT_LT(no.bottom(), sure.top());
    EXPECT_LE(card.tipLab()->geometry().bottom(), no.top());
    EXPECT_TRUE(panel.contains(no) && panel.contains(sure));
}

TEST_F(HomeViews, TipSheetTypesAndTheShareLink)
{
    struct Case {
        int type;
        bool button;
        bool close;
        const char* text;
    };
    const Case cases[] = {
        { 0, true, false, "请下载移动端App\n下载官网http://" },
        { 2, false, true, "当前已是最新版本" },
        { 3, true, true, "当前不是最新版本" },
        { 6, true, true, "分享弹幕成功" },
        { 4, false, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TipVC sheet(users, endpoints);
        // The type has to be set before configureTip(), which derives the texts and the buttons
        // from it.
        sheet.type = TipType(c.type);
        sheet.configureTip();
        // isHidden() reads the widget's own flag. isVisible() would be false for everything here,
        // since the sheet is not shown.
        EXPECT_EQ(sheet.sureBtn()->isHidden(), !c.button);
        EXPECT_EQ(sheet.closeImg()->isHidden(), !c.close);
        // startsWith("") is true for any text, so a type that expects no text needs the stricter
        // check.
        if (QString(c.text).isEmpty()) {
            EXPECT_TRUE(sheet.tipLab()->text().isEmpty());
        } else {
            EXPECT_TRUE(sheet.tipLab()->text().startsWith(QString::fromUtf8(c.text)));
        }
    }

    // Type 6 copies the share link of the stored user, then closes its window.
    UserBaseModel::store(defaults, user("42"));
    WindowHost holder;
    // The pointer is used again after the window has closed, so closing must not delete the sheet;
    // the second half shows the same window again.
    auto* sheet = new TipVC(users, endpoints);
    sheet->type = TipType(6);
    sheet->configureTip();
    holder.setContentController(sheet);
    holder.show();
    click(sheet->sureBtn());
    // The stored user's id ends up in the query: user "42" gives the share page address followed
    // by "?id=42".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), HomeLinks::sharePageURL(endpoints) + "?id=42");
    EXPECT_TRUE(HomeLinks::sharePageURL(endpoints).startsWith("http://"));
    EXPECT_TRUE(HomeLinks::sharePageURL(endpoints).endsWith("/index"));
    EXPECT_FALSE(holder.isVisible());
    TipAlertView::of(holder).sureTip();

    // Without a user there is no link: nothing copied, no success claimed.
    UserBaseModel::store(defaults, std::nullopt);
    QGuiApplication::clipboard()->setText("untouched");
    holder.show();
    click(sheet->sureBtn());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_FALSE(TipAlertView::of(holder).tipView()->isVisible());
    EXPECT_FALSE(holder.isVisible());
}
