/*
 * Checks the settings window as a whole: its menu, how its pages are created and swapped, and how
 * it closes. The fixture scripts an empty node list and registers the factory for the content;
 * openWindow then returns the controller that the tests click through. The window starts with one
 * page, and the first menu click creates the rest, so tests that look at hasPage or at request
 * counts depend on which clicks came before. Closing hides the window and keeps its state, while
 * resetting the options makes the next opening start anew.
 */
#include "settings/SettingMainVC.h"

#include "SettingsFixture.h"
#include "kit/ImageView.h"
#include "kit/ViewLayer.h"
#include "settings/SavedSessionActions.h"
#include "settings/SettingMainCustomView.h"
#include "settings/SettingMainLeftView.h"
#include "settings/SubtitleDetailAlertView.h"
#include "settings/SubtitleExportVC.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/TranslateSettingVC.h"
#include "settings/VoiceSettingVC.h"

using namespace SettingsTest;

class SettingWindow : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        peer.script(TranslateSettingVC::nodeListPath(), ScriptedReply::json(envelope(true, QJsonArray())));
        program().screens().settingContent = [this] { return new SettingMainVC(desktop, settingsServices()); };
    }

    // Can be called again after a close, and then hands back the same controller. The short spin
    // lets pending show and layout events run before geometry or focus is read. The result is null
    // when the content is not a SettingMainVC.
    SettingMainVC* openWindow()
    {
        WindowHost* window = globalOptions().settingWindow();
        window->deminiaturize();
        TestEnv::spin(20);
        return qobject_cast<SettingMainVC*>(window->contentController());
    }
};

TEST_F(SettingWindow, OpensOnTheInputPageWithTheFirstItemHighlightedAndNoOtherPage)
{
    SettingMainVC* main = openWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(globalOptions().settingWindow()->size(), QSize(900, 500));
    EXPECT_EQ(main->selectIndex(), 0);
    EXPECT_EQ(main->shownPage(), main->voiceVC());
    EXPECT_TRUE(main->hasPage(0));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(main->hasPage(i)) << i;
    // The node page requests its list when it loads, so a count of 0 confirms that it was not
    // loaded in the background.
    EXPECT_EQ(peer.count(TranslateSettingVC::nodeListPath()), 0);

    // The page area: right of the 200-point menu, below the 40-point header.
    EXPECT_EQ(main->voiceVC()->geometry(), QRect(200, 40, 700, 460));
    // The sizes follow from the 900 x 500 window: 900 - 200 = 700 wide for the page, 500 - 40 =
    // 460 high for both.
    EXPECT_EQ(main->leftView()->geometry(), QRect(0, 40, 200, 460));
    EXPECT_EQ(main->titleLab()->text(), "设置");
}

TEST_F(SettingWindow, MenuItemsShowTitlesAndTheHighlightedLook)
{
    SettingMainVC* main = openWindow();
    SettingMainLeftView* menu = main->leftView();
    const QStringList titles = { "声音设置", "字幕设置", "字幕导出", "翻译设置" };
    for (int highlighted = 0; highlighted < 4; ++highlighted) {
        // Moves the highlight step by step on one menu, and checks the four items after each step.
        // This also covers the item that lost the highlight: at step 1, item 0 must be transparent
        // and black again and show setting1_n.
        menu->setSelectIndex(highlighted);
        for (int i = 0; i < 4; ++i) {
            SettingMainCustomView* item = menu->item(i);
            const bool on = i == highlighted;
            EXPECT_EQ(item->titleLab()->text(), titles[i]);
            EXPECT_EQ(item->size(), QSize(148, 43));
            EXPECT_EQ(ViewLayer::of(item)->cornerRadius(), 10);
            EXPECT_EQ(ViewLayer::of(item)->backgroundColor(), on ? QColor(15, 227, 189) : QColor(Qt::transparent)) << i;
            EXPECT_EQ(textColor(item->titleLab()), on ? QColor(Qt::white) : QColor(Qt::black)) << i;
            // Image names count from 1 while items count from 0: item 0 is setting1_s when
            // highlighted, item 3 is setting4_n when not.
            EXPECT_EQ(item->iconImg()->imageName(), QString("setting%1%2").arg(i + 1).arg(on ? "_s" : "_n"));
        }
    }
    // Items stack 20 below the menu's top, 10 apart.
    EXPECT_EQ(menu->item(0)->y(), 20);
    EXPECT_EQ(menu->item(1)->y(), 20 + 43 + 10);
    // Centred in the menu: (200 - 148) / 2 = 26 on either side.
    EXPECT_EQ(menu->item(0)->x(), (200 - 148) / 2);
}

TEST_F(SettingWindow, FirstClickOnAnyItemCreatesAndLoadsAllFourPages)
{
    // Two rounds with different items show that the outcome does not depend on which item is
    // clicked first.
    for (int clicked : { 1, 3 }) {
        // The reset makes openWindow build a new controller with one page again. The peer is
        // cleared so that the request count below starts from 0 in the second round too, and the
        // reply is scripted anew after that.
        globalOptions().reset();
        peer.clear();
        peer.script(TranslateSettingVC::nodeListPath(), ScriptedReply::json(envelope(true, QJsonArray())));
        SettingMainVC* main = openWindow();
        click(main->leftView()->item(clicked));
        EXPECT_EQ(main->selectIndex(), clicked);
        EXPECT_EQ(main->leftView()->selectIndex(), clicked);
        for (int i = 0; i < 4; ++i) {
            // Fatal, because the next lines dereference page(i).
            ASSERT_TRUE(main->hasPage(i)) << clicked << " " << i;
            EXPECT_TRUE(main->page(i)->isViewLoaded()) << clicked << " " << i;
            EXPECT_EQ(main->page(i)->isVisible(), i == clicked) << clicked << " " << i;
        }
        EXPECT_EQ(main->shownPage(), main->page(clicked));
        EXPECT_EQ(main->page(clicked)->geometry(), QRect(200, 40, 700, 460));
        // The node page sent its list request when it loaded.
        EXPECT_TRUE(TestEnv::waitFor([&] { return peer.count(TranslateSettingVC::nodeListPath()) == 1; }));
    }
}

TEST_F(SettingWindow, ClickingTheShownItemKeepsItsPage)
{
    SettingMainVC* main = openWindow();
    click(main->leftView()->item(2));
    ViewController* page = main->shownPage();
    // Compares page pointers around the second click: a page built again would be a different
    // object, even if it looked the same.
    click(main->leftView()->item(2));
    EXPECT_EQ(main->shownPage(), page);
    EXPECT_EQ(main->selectIndex(), 2);
    EXPECT_TRUE(page->isVisible());
}

TEST_F(SettingWindow, ClosingAndReopeningKeepsTheChosenPage)
{
    SettingMainVC* main = openWindow();
    click(main->leftView()->item(1));
    // close() leaves the controller alive, which is why main can still be compared with the
    // reopened content below.
    globalOptions().settingWindow()->close();
    EXPECT_FALSE(globalOptions().settingWindow()->isVisible());
    SettingMainVC* again = openWindow();
    EXPECT_EQ(again, main);
    EXPECT_EQ(again->selectIndex(), 1);
    EXPECT_EQ(again->leftView()->selectIndex(), 1);
    EXPECT_EQ(again->shownPage(), again->subtitleVC());
    EXPECT_TRUE(again->subtitleVC()->isVisible());
}

// Esc closes the settings window wherever the keyboard is in it: on a view
// with the focus, or on the window itself. An overlay over the page takes
// Esc first; other keys close nothing.
TEST_F(SettingWindow, EscClosesTheWindowOnceNothingInItTakesEsc)
{
    SettingMainVC* main = openWindow();
    ASSERT_NE(main, nullptr);
    WindowHost* window = globalOptions().settingWindow();
    ASSERT_TRUE(window->isVisible());

    TestInput::pressKey(window, Qt::Key_A);
    // Esc with Shift counts as another key here; plain Esc is what closes the window.
    TestInput::pressKey(window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible());

    // The focus on a view of the page.
    QWidget* focus = main->leftView()->item(2);
    focus->setFocusPolicy(Qt::StrongFocus);
    focus->setFocus();
    // Makes sure the key press below really meets a focused view. Without it the case could pass
    // through the window's own handling, which is tested next.
    ASSERT_EQ(window->focusWidget(), focus);
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // Opened again with no focus anywhere: the window itself gets the key.
    main = openWindow();
    ASSERT_TRUE(window->isVisible());
    // A window remembers its focus widget while it is hidden, so the item focused above may still
    // hold the focus after reopening.
    if (QWidget* held = window->focusWidget())
        held->clearFocus();
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // A session's detail over the export page: Esc closes the detail, the
    // next Esc the window.
    PXHistoryListModel stored;
    stored.time = "2024-01-01 10:00:00";
    stored.title = "T";
    stored.fileName = "f";
    // Stored before the first menu click of this test, which is the click that creates the export
    // page. Row 0 then has a session to open.
    PersistKeys::historyListKey(defaults()).write({ stored });
    main = openWindow();
    click(main->leftView()->item(2));
    ASSERT_EQ(main->shownPage(), main->subtitleExportVC());
    main->subtitleExportVC()->actions()->handleRowAction(0, 2);
    // A QPointer, since the overlay may delete itself on Esc. The check after the key press
    // accepts both outcomes: deleted, or alive but detached.
    QPointer<OverlayView> detail = main->findChild<SubtitleDetailAlertView*>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->isAttached());
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(detail.isNull() || !detail->isAttached());
    // The first Esc must stop at the overlay. If it also reached the window, one key press would
    // close both.
    EXPECT_TRUE(window->isVisible());
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingWindow, MenuClicksReportTheirIndexOnlyToTheOwner)
{
    SettingMainLeftView menu;
    menu.resize(200, 460);
    menu.show();
    QList<int> reported;
    // Runs before didSelectItem is set, so the menu has to cope with an empty callback. The list
    // compared below would also show a stray report, as it would hold five entries.
    click(menu.item(3)); // no callback: nothing happens
    menu.didSelectItem = [&](int i) { reported << i; };
    for (int i = 0; i < 4; ++i)
        click(menu.item(i));
    EXPECT_EQ(reported, QList<int>({ 0, 1, 2, 3 }));
    // The menu leaves its highlight to its owner.
    EXPECT_EQ(menu.selectIndex(), 0);
}
