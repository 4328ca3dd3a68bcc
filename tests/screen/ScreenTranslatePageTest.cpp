/*
 * Drives the screen translation page and its two panels through their own widgets and handlers,
 * then checks what the labels show, what the defaults hold and which languages the screen tool was
 * given. Those three states are separate, so a test that changes one looks at the others as well.
 * The usual path is to prepare the defaults, call open(), reach the guide or the shortcut panel
 * through the page, act, and read back the result. The shortcut panel fills its pop-ups after a
 * delay, so tests wait for the entry count before choosing a key. The X11 test goes one step
 * further and checks which keys are grabbed.
 */
#include "app/AppDelegate.h"
#include "kit/CustomTipView.h"
#include "kit/ImageView.h"
#include "platform/core/Defaults.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "screen/ScreenPopUpButton.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateUsrView.h"
#include "screen/ScreenTranslateVC.h"
#include "support/Input.h"
#include "support/TestEnv.h"
#include "support/X11GrabProbe.h"
#include "support/program/ProgramHarness.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// The page of a fresh program.
class ScreenPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptying the defaults does not touch the language models held by the screen tool, so
        // both are put back here.
        TestEnv::resetDefaults(defaults());
        tool().setLeftModel(ScreenTool::defaultLeftModel());
        tool().setRightModel(ScreenTool::defaultRightModel());
    }
    // Runs before the harness member is destroyed, so the page goes while the program whose
    // services it was built with still exists. A test that opened no page deletes a null pointer,
    // which does nothing.
    void TearDown() override { delete window; }

    Program& program() { return harness.program(); }
    Defaults& defaults() { return program().defaults(); }
    ScreenTool& tool() { return program().screenTool(); }

    // Replaces the window of an earlier call, so page and panel pointers from before must be
    // fetched again. Anything the page should find stored has to be in the defaults before this
    // call.
    ScreenTranslateVC* open()
    {
        delete window;
        window = new WindowHost();
        window->setBackgroundColor(QColor(29, 30, 31));
        auto* page = new ScreenTranslateVC(ScreenPageServices { program().defaults(), program().notificationCenter(),
            program().portalShortcuts(), program().screenTool(), program().snips(), program().appDelegate() });
        window->setContentController(page);
        window->resize(800, 350);
        window->show();
        TestEnv::spin(50);
        return page;
    }

    // Checks only that the picture could be written; it is not compared with a reference.
    void save(const QString& name)
    {
        TestEnv::spin(100);
        const QImage image = window->grab().toImage();
        EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(name)));
    }

    // Keeps the order of the list, so comparing the names also checks each language's position.
    static QStringList names(const QList<LanguageListModel>& list)
    {
        QStringList out;
        for (const LanguageListModel& m : list)
            out.append(m.name);
        return out;
    }

    // A click where the window system would send it, then a moment for
    // what it starts.
    static void click(QWidget* view, QPoint at = {})
    {
        // QPoint(0, 0) counts as null, so asking for the exact top left corner clicks the middle
        // instead. Tests that want the corner pass (5, 5).
        TestInput::clickAt(view, at.isNull() ? view->rect().center() : at);
        TestEnv::spin(20);
    }

    ProgramHarness harness;
    // Owned by the fixture and null until open() has run.
    WindowHost* window = nullptr;
};

}

TEST_F(ScreenPage, BuiltInLanguageTables)
{
    // Kind 1 is the source side and kind 2 the target side. The order is part of what is checked,
    // because other tests pick entries by index.
    const QList<LanguageListModel> source = ScreenTranslateVC::buildScreenLanguageList(1);
    const QList<LanguageListModel> target = ScreenTranslateVC::buildScreenLanguageList(2);
    EXPECT_EQ(names(source),
        QStringList({ "英文", "日语", "韩语", "法语", "意大利语", "德语", "西班牙", "葡萄牙语", "中文", "中文繁体",
            "粤语", "粤语繁体", "俄语", "乌克兰语" }));
    EXPECT_EQ(names(target),
        QStringList(
            { "英文", "中文", "日语", "韩语", "葡萄牙语", "法语", "德语", "意大利语", "西班牙", "俄语", "荷兰语",
                "马来语", "丹麦语", "瑞典语", "印尼语", "波兰语", "罗马尼亚语", "土耳其语", "希腊语", "匈牙利语" }));
    // The two keys of an entry may differ: source entry 11, 粤语繁体, has the original key yue-Hant
    // but the translation key zh. Swapping them would hand the engine the wrong code.
    EXPECT_EQ(source[11].originalKey, "yue-Hant");
    EXPECT_EQ(source[11].translationKey, "zh");
    EXPECT_EQ(source[13].originalKey, "uk-UA");
    EXPECT_EQ(target[3].originalKey, "kor");
    EXPECT_EQ(target[3].translationKey, "ko");
    EXPECT_EQ(target[11].translationKey, "may");
    // 0 and 3 lie on either side of the two valid kinds. They give a list of one entry rather than
    // an empty one, so index 0 still exists.
    EXPECT_EQ(names(ScreenTranslateVC::buildScreenLanguageList(0)), QStringList { "英文" });
    EXPECT_EQ(names(ScreenTranslateVC::buildScreenLanguageList(3)), QStringList { "英文" });
}

TEST_F(ScreenPage, StoredPairReachesTheEngineAndUnknownNamesFallBack)
{
    ScreenTranslateVC* page = open();
    EXPECT_EQ(page->sourceBtn()->currentText(), "英文");
    EXPECT_EQ(page->targetBtn()->currentText(), "中文");
    EXPECT_EQ(tool().leftModel().originalKey, "en-US");
    EXPECT_EQ(tool().rightModel().translationKey, "zh");
    EXPECT_FALSE(defaults().contains(PersistKeys::LanguageKeys::leftModel)); // filling stores nothing

    // The entry is selected first because toSelct stores whatever the pop-up currently shows.
    page->sourceBtn()->setCurrentIndex(page->sourceBtn()->findText("粤语繁体"));
    page->toSelct();
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftModel), page->leftLanguages[11]);
    // Each handler writes only its own side: the right model is still absent after toSelct, and
    // the left one is still 粤语繁体 after toSelct1.
    EXPECT_FALSE(defaults().contains(PersistKeys::LanguageKeys::rightModel));
    EXPECT_EQ(tool().leftModel().originalKey, "yue-Hant");
    EXPECT_EQ(tool().leftModel().translationKey, "zh");
    page->targetBtn()->setCurrentIndex(page->targetBtn()->findText("日语"));
    page->toSelct1();
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::rightModel)->translationKey, "ja");
    EXPECT_EQ(LanguageListModel::stored(defaults(), PersistKeys::LanguageKeys::leftModel)->name, "粤语繁体");

    // The swap icon changes nothing.
    page->didTap1();
    EXPECT_EQ(page->sourceBtn()->currentText(), "粤语繁体");

    // A new page preselects the stored pair and hands it to the engine.
    tool().setLeftModel(ScreenTool::defaultLeftModel());
    page = open();
    EXPECT_EQ(page->sourceBtn()->currentText(), "粤语繁体");
    EXPECT_EQ(page->targetBtn()->currentText(), "日语");
    EXPECT_EQ(tool().leftModel().originalKey, "yue-Hant");

    // Names another build stored: the first entry is put to use.
    LanguageListModel stranger = page->leftLanguages[0];
    // Only the name is changed; the keys remain those of the first source entry. The pair is
    // looked up by name, and this one is in neither table.
    stranger.name = "克林贡语";
    LanguageListModel::store(defaults(), PersistKeys::LanguageKeys::leftModel, stranger);
    LanguageListModel::store(defaults(), PersistKeys::LanguageKeys::rightModel, stranger);
    page = open();
    EXPECT_EQ(page->sourceBtn()->currentIndex(), 0);
    EXPECT_EQ(page->targetBtn()->currentIndex(), 0);
    // With nothing stored the right side shows 中文 at index 1 with key zh. Index 0 and key en
    // therefore show that an unknown name falls back to the first entry, not to the default pair.
    EXPECT_EQ(tool().rightModel().translationKey, "en");
}

TEST_F(ScreenPage, ShortcutTipFollowsTheStoredKeys)
{
    ScreenTranslateVC* page = open();
    // Nothing is stored yet, so the second combination is the default Super+T. The stored keys
    // change only that one; Super+J stays the same for each word tried in the next test.
    EXPECT_EQ(page->tipLab()->text(),
        "翻译前请先设置好屏幕翻译区域，设置快捷键为:Super+J\n\n实时翻译选中区域快捷键为: Super+T");
    EXPECT_EQ(page->tip1Lab()->text(), "温馨提示:截图大小限制在5M以内，截图区域大小最大为4000*4000");
    save("screen-translate-page.png");

    // A save on the shortcut panel rewrites the tip without reopening.
    page->settingTap();
    ScreenTranslateSettingView* panel = page->settingView();
    // Must be an ASSERT: on an empty pop-up findText gives -1, and a save without a letter stores
    // nothing, so the checks below would fail for a misleading reason.
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightBtn()->count() == 26; }, 30000));
    panel->leftBtn()->setCurrentIndex(panel->leftBtn()->findText("Alt"));
    panel->rightBtn()->setCurrentIndex(panel->rightBtn()->findText("K"));
    panel->saveTap();
    EXPECT_TRUE(page->tipLab()->text().endsWith("Alt+K"));
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyOne), "option");
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyTwo), "K");
}

TEST_F(ScreenPage, KeysAreNamedAsOnAPcKeyboardAndStoredAsBefore)
{
    // What a stored word shows on the page and selects in the panel.
    const QList<std::pair<std::optional<QString>, QString>> shown = {
        { std::nullopt, "Super" },
        { QString("command"), "Super" },
        { QString("control"), "Ctrl" },
        { QString("contorl"), "Ctrl" },
        { QString("option"), "Alt" },
        { QString("Option"), "Super" }, // any other word is the Super key
        { QString("hyper"), "Super" },
    };
    // Words are matched exactly, including case: "option" gives Alt, but "Option" falls through to
    // Super. The misspelt "contorl" is accepted as Ctrl, so settings holding it keep their key.
    for (const auto& [word, name] : shown) {
        SCOPED_TRACE(word.value_or("(none)").toStdString());
        // Each round starts from empty defaults, and the words are stored before open(), which
        // builds the page that shows them.
        TestEnv::resetDefaults(defaults());
        if (word)
            defaults().setString(PersistKeys::screenKeyOne, *word);
        defaults().setString(PersistKeys::screenKeyTwo, "K");
        ScreenTranslateVC* page = open();
        EXPECT_EQ(page->tipLab()->text(),
            "翻译前请先设置好屏幕翻译区域，设置快捷键为:Super+J\n\n实时翻译选中区域快捷键为: " + name + "+K");
        page->settingTap();
        ScreenTranslateSettingView* panel = page->settingView();
        ASSERT_TRUE(TestEnv::waitFor([&] { return panel->leftBtn()->count() == 3; }, 30000));
        EXPECT_EQ(panel->leftBtn()->currentText(), name);
    }

    // What a saved name stores: the words stored settings have always held.
    const QList<std::pair<QString, QString>> stored
        = { { "Ctrl", "control" }, { "Alt", "option" }, { "Super", "command" } };
    ScreenTranslateVC* page = open();
    page->settingTap();
    ScreenTranslateSettingView* panel = page->settingView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->leftBtn()->count() == 3; }, 30000));
    QStringList offered;
    for (int i = 0; i < panel->leftBtn()->count(); ++i)
        offered.append(panel->leftBtn()->itemText(i));
    EXPECT_EQ(offered, QStringList({ "Ctrl", "Alt", "Super" }));
    // One panel serves all three rounds, so a save must leave it usable and must update the page's
    // tip each time.
    for (const auto& [name, word] : stored) {
        panel->leftBtn()->setCurrentIndex(panel->leftBtn()->findText(name));
        panel->rightBtn()->setCurrentIndex(panel->rightBtn()->findText("Q"));
        panel->saveTap();
        EXPECT_EQ(defaults().string(PersistKeys::screenKeyOne), word);
        EXPECT_TRUE(page->tipLab()->text().endsWith(name + "+Q"));
    }
}

// The language pill keeps its round right end (the arrow sits inside it),
// and the size note is large and light enough to read on the dark page.
TEST_F(ScreenPage, ThePillKeepsItsRoundEndAndTheNoteReads)
{
    ScreenTranslateVC* page = open();
    TestEnv::spin(50);
    const QImage image = page->grab().toImage();
    // The picture covers the whole page, so the pill's corner is mapped into page coordinates.
    // These are used directly as pixel positions, which holds at a device scale of 1.
    const QRect pill(page->bgView()->mapTo(page, QPoint(0, 0)), page->bgView()->size());
    // Just inside the right end, above the middle: outside the round end.
    const QColor end = image.pixelColor(pill.right(), pill.center().y() - 8);
    EXPECT_NE(end, QColor(Qt::white)) << "the right end is cut flat";
    // The counterpart at the same height, 20 pixels further in, must be white; otherwise the check
    // above would also pass if the pill were not drawn at all.
    EXPECT_EQ(image.pixelColor(pill.right() - 20, pill.center().y() - 8), QColor(Qt::white));
    // A font sized in points reports a pixel size of -1, so the note's size has to be set in
    // pixels to pass.
    EXPECT_GE(page->tip1Lab()->font().pixelSize(), 14);
    const QColor note = page->tip1Lab()->palette().color(page->tip1Lab()->foregroundRole());
    EXPECT_EQ(note, ScreenTranslateVC::tipColor());
    // Lightness runs from 0 to 1. The window background (29, 30, 31) has about 0.12, so 0.6 leaves
    // a clear contrast.
    EXPECT_GT(note.lightnessF(), 0.6);
    save("screen-page.png");
}

TEST_F(ScreenPage, HoverTipsSitTwoPointsAboveTheirIcon)
{
    ScreenTranslateVC* page = open();
    EXPECT_FALSE(page->tipHoverLab()->isVisible());
    page->showHoverTip(true, page->lookImg(), "操作说明");
    TestEnv::spin(20);
    EXPECT_TRUE(page->tipHoverLab()->isVisible());
    EXPECT_EQ(page->tipHoverLab()->text(), "操作说明");
    // QRect::bottom() is top + height - 1, hence the + 1. A tip with top 10 and height 20 has
    // bottom 29 and ends at 30, so the icon's top must be 32.
    EXPECT_EQ(page->tipHoverLab()->geometry().bottom() + 1, page->lookImg()->geometry().top() - 2);
    // center() rounds to whole pixels, so a tip and an icon with odd and even widths can differ by
    // one.
    EXPECT_NEAR(page->tipHoverLab()->geometry().center().x(), page->lookImg()->geometry().center().x(), 1);
    save("screen-translate-page-hover.png");
    // The same label is reused without being hidden in between, so it has to take both the new
    // text and the new position.
    page->showHoverTip(true, page->settingImg(), "快捷键设置");
    TestEnv::spin(20);
    EXPECT_NEAR(page->tipHoverLab()->geometry().center().x(), page->settingImg()->geometry().center().x(), 1);
    EXPECT_EQ(page->tipHoverLab()->text(), "快捷键设置");
    page->showHoverTip(false, page->settingImg(), "快捷键设置");
    EXPECT_FALSE(page->tipHoverLab()->isVisible());
}

TEST_F(ScreenPage, UsageGuideScrollsItsPictureAndClosesFromTheBackdrop)
{
    ScreenTranslateVC* page = open();
    page->lookTap();
    // A second tap while the guide is open must not add another one, which the count of the page's
    // direct children confirms.
    page->lookTap();
    int guides = 0;
    for (QObject* child : page->children())
        guides += qobject_cast<ScreenTranslateUsrView*>(child) ? 1 : 0;
    EXPECT_EQ(guides, 1);
    ScreenTranslateUsrView* guide = page->useView();
    TestEnv::spin(50);
    EXPECT_EQ(guide->geometry(), page->rect());
    EXPECT_EQ(guide->bgView()->size(), QSize(600, 300));
    EXPECT_EQ(guide->tip1Lab()->text(), "使用教程");
    EXPECT_EQ(guide->useImg()->imageName(), "use_img");
    QScrollBar* bar = guide->scrollView()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(guide->scrollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    save("screen-translate-guide.png");
    bar->setValue(bar->maximum());
    // With the bar at its end, content height 360 must meet the lower edge of the viewport. The
    // scroll range is then 360 minus the viewport height, with no part cut off and no empty strip.
    EXPECT_EQ(guide->contentView()->mapTo(guide->scrollView()->viewport(), QPoint(0, 360)).y(),
        guide->scrollView()->viewport()->height());
    save("screen-translate-guide-scrolled.png");

    click(guide->bgView(), QPoint(300, 150)); // the card keeps it open
    EXPECT_EQ(guide->parentWidget(), page);
    // The corner is given because a 600 by 300 card inside an 800 by 350 page covers the middle
    // wherever it sits.
    click(guide->sharedView(), QPoint(5, 5));
    // Closing only detaches the guide from the page. The object lives on, and the next lookTap
    // shows the same one again, so the pointer stays usable.
    EXPECT_EQ(guide->parentWidget(), nullptr);
    page->lookTap();
    EXPECT_EQ(page->useView(), guide);
    click(guide->closeImg());
    EXPECT_EQ(guide->parentWidget(), nullptr);
}

TEST_F(ScreenPage, ShortcutPanelFillsLateAndNeverStoresAnEmptyLetter)
{
    ScreenTranslateVC* page = open();
    page->settingTap();
    ScreenTranslateSettingView* panel = page->settingView();
    EXPECT_EQ(panel->bgView()->size(), QSize(450, 200));
    // Saved before the pop-ups are filled: nothing is stored.
    panel->saveTap();
    EXPECT_FALSE(defaults().contains(PersistKeys::screenKeyTwo));
    EXPECT_FALSE(defaults().contains(PersistKeys::screenKeyOne));
    TestEnv::spin(100);
    EXPECT_EQ(panel->rightBtn()->count(), 0); // 0.25 s have not passed
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightBtn()->count() == 26; }, 30000));
    // With nothing stored the panel preselects Super and T, the same pair the page's tip names.
    EXPECT_EQ(panel->leftBtn()->currentText(), "Super");
    EXPECT_EQ(panel->rightBtn()->currentText(), "T");
    save("screen-translate-shortcut.png");

    // A stored letter the pop-up does not offer leaves no selection, and a
    // save then stores nothing.
    defaults().setString(PersistKeys::screenKeyTwo, "é");
    // Called directly to refill at once instead of waiting for the delayed fill.
    panel->fillKeyButtons();
    EXPECT_EQ(panel->rightBtn()->currentIndex(), -1);
    panel->saveTap();
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyTwo), "é");

    // Reopening several times keeps one of each letter.
    for (int i = 0; i < 3; ++i) {
        // No events run between these steps, so delayed fills can pile up. The 400 ms wait below
        // outlasts the delay; fills that appended instead of replacing would push the count past
        // 26.
        panel->didTap1();
        page->settingTap();
    }
    TestEnv::spin(400);
    EXPECT_EQ(panel->rightBtn()->count(), 26);
    EXPECT_EQ(panel->leftBtn()->count(), 3);

    // Restore default stores command and T, with the success tip.
    panel->look1Tap();
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyOne), "command");
    // The stored "é" left the letter pop-up without a selection, so restoring cannot depend on the
    // selection as saveTap does.
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyTwo), "T");
    EXPECT_EQ(panel->errorView()->parentWidget(), panel);
    EXPECT_EQ(panel->errorView()->tipLab()->text(), "设置成功");
    save("screen-translate-shortcut-saved.png");
    // The tip detaches itself after a while; waiting keeps it out of the clicks that follow.
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->errorView()->parentWidget() == nullptr; }, 30000));

    // The card keeps the panel; the backdrop closes it without storing.
    panel->leftBtn()->setCurrentIndex(panel->leftBtn()->findText("Alt"));
    click(panel->bgView(), QPoint(200, 20));
    EXPECT_EQ(panel->parentWidget(), page);
    click(panel->sharedView(), QPoint(5, 5));
    EXPECT_EQ(panel->parentWidget(), nullptr);
    // Alt was selected but not saved, so the command stored by the restore remains.
    EXPECT_EQ(defaults().string(PersistKeys::screenKeyOne), "command");
}

using X11_ScreenPage = ScreenPage;

// The alias gives this test a suite name of its own on the same fixture, so it can be selected or
// left out by name where no X server is available.
TEST_F(X11_ScreenPage, SavedKeyIsGrabbedAtOnceAndTheOldOneReleased)
{
    UserBaseModel user;
    user.userId = "7";
    user.account = "keys";
    UserBaseModel::store(defaults(), user);
    int presses = 0;
    // Context object of the connection. It is declared after presses and so destroyed first, which
    // ends the connection before the counter the lambda refers to goes away.
    QObject counter;
    QObject::connect(
        &program().appDelegate(), &AppDelegate::screenTranslateHotKeyActivated, &counter, [&] { ++presses; });
    program().appDelegate().registerScreenTranslateHotKey();
    // The second argument is the X11 modifier mask: 64 is Mod4, the Super key here, and 4 is
    // Control.
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("t", 64)); // Super+T

    ScreenTranslateVC* page = open();
    page->settingTap();
    ScreenTranslateSettingView* panel = page->settingView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->rightBtn()->count() == 26; }, 30000));
    panel->leftBtn()->setCurrentIndex(panel->leftBtn()->findText("Ctrl"));
    panel->rightBtn()->setCurrentIndex(panel->rightBtn()->findText("K"));
    panel->saveTap();
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("k", 4)); // Control+K
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("t", 64)); // Super+T released
    // Sends a real key press through the X server and blocks until xdotool ends, so the press is
    // counted while waitFor runs. Without xdotool installed the wait runs out.
    QProcess::execute("xdotool", { "key", "ctrl+k" });
    EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 1; }, 30000));

    // Saving the same combination again keeps it grabbed.
    panel->saveTap();
    // Releasing the old key and grabbing the new one concern the same key here, so a release done
    // last would leave it free.
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("k", 4));

    // Restoring the default must move the grab as a save does: Super+T is taken again and
    // Control+K is let go.
    panel->look1Tap();
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("t", 64));
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("k", 4));
}

// Needs no fixture, window or page, because shortcutTip is static and gets the defaults and portal
// shortcuts as arguments.
TEST(ScreenTranslatePageOnX11, TheShortcutTipNamesNoCommandsToBind)
{
    ProgramHarness harness;
    Program& program = harness.program();
    EXPECT_FALSE(ScreenTranslateVC::shortcutTip(program.defaults(), program.portalShortcuts()).contains("--snip"));
}
