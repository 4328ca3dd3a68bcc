/*
 * Checks how the options object keeps subtitle settings, posts notices and manages the subtitle
 * and settings windows. A setter changes one field in the record held by the settings file and,
 * depending on the field, posts one of two notifications, which Posts counts. The record's key
 * follows the signed-in user, so tests that call signIn do it before they touch the settings.
 * Values travel back from the file into the object when openTranslateWindow runs. Windows are
 * built on first use, so several tests ask whether one exists before they request it.
 */
#include "app/PXGlobalOptionManager.h"

#include "app/HomePageSelector.h"
#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/LiveFakes.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/TestEnv.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Counts the two settings notifications.
struct Posts : QObject {
    int setting = 0;
    int mic = 0;
    explicit Posts(NotificationCenter& notices)
    {
        // The observer counts deliveries only and ignores the object that comes with the notice.
        notices.observe(PXGlobalOptionManager::changTranslateSetting, this, [this](QObject*) { ++setting; });
        notices.observe(PXGlobalOptionManager::changTranslateSettingMic, this, [this](QObject*) { ++mic; });
    }
};

// Serves as the main window's content and as the page selector at once, recording each requested
// index in order so that repeated requests show up too.
class FakeHome : public ViewController, public HomePageSelector {
public:
    QList<int> pages;
    void selectHomePage(int index) override { pages.append(index); }
};
}

class GlobalOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is emptied before the options object is reset, so a test starts with no stored
        // record and no window from earlier use.
        TestEnv::resetDefaults(defaults());
        options().reset();
    }
    // Drops the windows a test had built while the screen table and session they may depend on are
    // still alive.
    void TearDown() override { options().reset(); }
    ScreenTable& screens() { return m_screens; }
    LiveSession& session() { return m_session; }
    PXGlobalOptionManager& options() { return m_options; }
    Defaults& defaults() { return m_defaults; }
    NotificationCenter& notices() { return m_notices; }
    // Writes only the user record. That is enough to move the settings key: id "42" gives
    // "translateSetting42", while no user gives the bare "translateSetting".
    void signIn(const QString& id)
    {
        UserBaseModel user;
        user.userId = id;
        UserBaseModel::store(defaults(), user);
    }
    // Gives an empty optional when the key has no record. An empty optional equals no model, so
    // comparing the result with an expected record also fails if nothing was saved.
    std::optional<TranslateSettingModel> stored(const QString& key)
    {
        return defaults().record<TranslateSettingModel>(key);
    }

private:
    // The settings the options object is handed, read again after each
    // reset of the file.
    Defaults m_defaults;
    ScreenTable m_screens;
    LiveSession m_session { m_defaults };
    NotificationCenter m_notices;
    // Declared last because it is built from the four members above; members are destroyed in
    // reverse order, so it also goes before them.
    PXGlobalOptionManager m_options { m_screens, m_session, m_defaults, m_notices };
};

TEST_F(GlobalOptions, StartsWithTheDefaults)
{
    EXPECT_FALSE(options().isTranslate());
    EXPECT_FALSE(options().isMicRelay());
    EXPECT_EQ(options().fontSize(), 12);
    EXPECT_EQ(options().isShowBilingual(), SubtitleDisplay(2));
    EXPECT_EQ(options().subtitleLines(), 1);
    EXPECT_EQ(options().backgroundColor(), "#1D1E1F");
    EXPECT_EQ(options().originalTextColor(), "#DEDEDE");
    EXPECT_EQ(options().translationTextColor(), "#DEDEDE");
    EXPECT_EQ(options().settings(), TranslateSettingModel());
    // These questions must not build the windows they ask about, and neither may the getters
    // above.
    EXPECT_FALSE(options().hasTranslateWindow());
    EXPECT_FALSE(options().hasSettingWindow());
}

TEST_F(GlobalOptions, EachFieldSavesOnlyItselfIntoTheUsersRecordAndPostsItsNotification)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void(TranslateSettingModel&)> expect;
        int settingPosts;
        // Expected number of posts for one call of the setter. The microphone field posts only its
        // own notification, and the background colour posts neither.
        int micPosts;
    };
    const QList<Case> cases = {
        { "fontSize", [this] { options().setFontSize(16); }, [](TranslateSettingModel& m) { m.fontSize = 16; }, 1, 0 },
        { "isMicRelay", [this] { options().setIsMicRelay(true); },
            [](TranslateSettingModel& m) { m.isMicRelay = true; }, 0, 1 },
        { "isShowBilingual", [this] { options().setIsShowBilingual(SubtitleDisplay(0)); },
            [](TranslateSettingModel& m) { m.isShowBilingual = SubtitleDisplay(0); }, 1, 0 },
        { "subtitleLines", [this] { options().setSubtitleLines(3); },
            [](TranslateSettingModel& m) { m.subtitleLines = 3; }, 1, 0 },
        { "originalTextColor", [this] { options().setOriginalTextColor("#77B971"); },
            [](TranslateSettingModel& m) { m.originalTextColor = "#77B971"; }, 1, 0 },
        { "translationTextColor", [this] { options().setTranslationTextColor("#785FE2"); },
            [](TranslateSettingModel& m) { m.translationTextColor = "#785FE2"; }, 1, 0 },
        { "backgroundColor", [this] { options().setBackgroundColor("#E8E8E8"); },
            [](TranslateSettingModel& m) { m.backgroundColor = "#E8E8E8"; }, 0, 0 },
    };
    for (const Case& c : cases) {
        // Only the file is emptied between cases, not the options object. After the first case the
        // object still holds font size 16, yet the second case's record must show the default 12,
        // which proves that a setter does not write the object's other values.
        TestEnv::resetDefaults(defaults());
        signIn("42");
        Posts posts(notices());
        c.set();
        // A default model with the one field changed, so a stray change to another field breaks
        // the comparison.
        TranslateSettingModel expected;
        c.expect(expected);
        EXPECT_EQ(stored("translateSetting42"), expected) << c.name;
        EXPECT_FALSE(defaults().contains("translateSetting")) << c.name;
        EXPECT_EQ(posts.setting, c.settingPosts) << c.name;
        EXPECT_EQ(posts.mic, c.micPosts) << c.name;
    }
}

TEST_F(GlobalOptions, OtherStoredFieldsKeepTheirStoredValuesNotTheObjects)
{
    TranslateSettingModel record;
    record.subtitleLines = 2;
    record.originalTextColor = "#E9C686";
    // Written behind the object's back, so file and object now disagree: 2 lines in the file, 1 in
    // the object.
    PersistKeys::translateSettingKey(defaults()).write(record);
    options().setFontSize(20);
    record.fontSize = 20;
    EXPECT_EQ(stored("translateSetting"), record);
    // Saving merges into the stored record but does not load it, so the object keeps its own 1
    // line.
    EXPECT_EQ(options().subtitleLines(), 1);
}

TEST_F(GlobalOptions, SameValueStillSavesAndPostsWhileTheLiveFlagSavesNothing)
{
    Posts posts(notices());
    // 12 is already the default, so neither call changes the value, yet each one saves and posts.
    options().setFontSize(12);
    options().setFontSize(12);
    EXPECT_EQ(posts.setting, 2);
    EXPECT_EQ(stored("translateSetting"), TranslateSettingModel());

    // Removes the record the two calls above saved; otherwise the check after the session's start
    // could not tell whether the start wrote one.
    TestEnv::resetDefaults(defaults());
    // isTranslate follows the live session; its start saves and posts none
    // of the settings.
    LiveFakes::Log log;
    LiveSession::Parts parts;
    parts.engines = [&log](LiveEngineKind kind) { return std::make_unique<LiveFakes::Engine>(kind, &log); };
    session().setParts(parts);
    SubtitleRows rows;
    ASSERT_TRUE(session().start(LiveSessionConfig(), &rows));
    EXPECT_TRUE(options().isTranslate());
    EXPECT_FALSE(defaults().contains("translateSetting"));
    // Still the two posts from the font size calls; the session added none.
    EXPECT_EQ(posts.setting + posts.mic, 2);
    session().stop();
    EXPECT_FALSE(options().isTranslate());
    // The engine factory refers to the local log, while the session belongs to the fixture and
    // outlives this body, so the factory is taken out first.
    session().setParts({});
}

TEST_F(GlobalOptions, BackgroundCreatesTheHiddenSubtitleWindowAtAlphaSevenTenths)
{
    options().setBackgroundColor("#E8E8E8");
    ASSERT_TRUE(options().hasTranslateWindow());
    WindowHost* window = options().translateWindow();
    EXPECT_FALSE(window->isVisible());
    const QColor color = window->backgroundColor();
    // rgb() leaves the alpha out, hence the separate check below, with a tolerance because QColor
    // stores its channels as integers.
    EXPECT_EQ(color.rgb(), QColor("#E8E8E8").rgb());
    EXPECT_NEAR(color.alphaF(), 0.7, 0.01);

    // A text that is not a hex colour is saved but keeps the window's colour.
    options().setBackgroundColor("nonsense");
    EXPECT_EQ(window->backgroundColor().rgb(), QColor("#E8E8E8").rgb());
    EXPECT_EQ(stored("translateSetting")->backgroundColor, "nonsense");
}

TEST_F(GlobalOptions, OpenTranslateWindowLoadsTheStoredRecordAndShowsTheWindow)
{
    signIn("9");
    TranslateSettingModel record;
    record.fontSize = 20;
    record.subtitleLines = 2;
    record.originalTextColor = "#77B971";
    record.isMicRelay = true;
    PersistKeys::translateSettingKey(defaults()).write(record);

    Posts posts(notices());
    options().openTranslateWindow();
    EXPECT_EQ(options().fontSize(), 20);
    EXPECT_EQ(options().subtitleLines(), 2);
    EXPECT_EQ(options().originalTextColor(), "#77B971");
    EXPECT_TRUE(options().isMicRelay());
    // Loading posts once for each field, changed or not: only three of these five fields differ
    // from the defaults here. The microphone field adds its own post and the background colour
    // none.
    EXPECT_EQ(posts.setting, 5);
    EXPECT_EQ(posts.mic, 1);
    EXPECT_EQ(stored("translateSetting9"), record);
    // The object holds the record as it was read, every field of it.
    EXPECT_EQ(options().settings(), record);

    WindowHost* window = options().translateWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(900, 200));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Centred 100 points above the bottom, kept inside the available area
    // (a screen narrower than the window keeps its left edge on it).
    const QRect area = screen->availableGeometry();
    // On a screen 1920 wide the left edge is (1920 - 900) / 2 = 510. On one 800 wide it would be
    // -50, left of an available area starting at 0, so the frame is held at that area's edge.
    if ((screen->geometry().width() - 900) / 2 >= area.x()) {
        EXPECT_EQ(window->geometry().x(), (screen->geometry().width() - 900) / 2);
    } else {
        EXPECT_EQ(window->frameGeometry().x(), area.x());
    }
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1. With a screen height of 1080 the window spans rows 780 to 979.
    EXPECT_EQ(window->geometry().bottom() + 1, screen->geometry().height() - 100);
}

// With no record there is nothing to load, so no field is posted and no defaults are saved, but
// the window still opens.
TEST_F(GlobalOptions, OpenTranslateWindowWithoutARecordWritesNothing)
{
    Posts posts(notices());
    options().openTranslateWindow();
    EXPECT_EQ(posts.setting + posts.mic, 0);
    EXPECT_FALSE(defaults().contains("translateSetting"));
    EXPECT_TRUE(options().translateWindow()->isVisible());
}

TEST_F(GlobalOptions, ClosingForSignOutNeverCreatesTheSubtitleWindow)
{
    options().closeTranslateWindowIfCreated();
    EXPECT_FALSE(options().hasTranslateWindow());
    options().openTranslateWindow();
    options().closeTranslateWindowIfCreated();
    // Closing hides the window and keeps it, so the object can show it again.
    EXPECT_TRUE(options().hasTranslateWindow());
    EXPECT_FALSE(options().translateWindow()->isVisible());
}

TEST_F(GlobalOptions, WindowsTakeTheirContentFromTheRegisteredFactories)
{
    EXPECT_EQ(options().translateWindow()->contentController()->objectName(), "translateWindow");
    EXPECT_EQ(options().settingWindow()->contentController()->objectName(), "settingWindow");
    // A window keeps the content it was built with, so the existing ones must go before a new
    // factory can take effect.
    options().reset();

    screens().settingContent = [] {
        auto* vc = new ViewController();
        vc->setObjectName("settings");
        return vc;
    };
    WindowHost* settings = options().settingWindow();
    EXPECT_EQ(settings->contentController()->objectName(), "settings");
    EXPECT_EQ(settings->size(), QSize(900, 500));
    EXPECT_EQ(settings->backgroundColor(), QColor(240, 248, 246));
    EXPECT_EQ(options().settingWindow(), settings);
}

TEST_F(GlobalOptions, ShowHomePageClosesSettingsAndSelectsThePersonalCentre)
{
    WindowHost main;
    // The options object is never handed this window; the mark is what lets it find the main one.
    main.markAsMainWindow();
    auto* home = new FakeHome();
    main.setContentController(home);

    options().showHomePage();
    // With no settings window yet, there is nothing to close, and the call must not build one for
    // that.
    EXPECT_FALSE(options().hasSettingWindow());
    EXPECT_EQ(home->pages, QList<int> { 1 });
    EXPECT_TRUE(main.isVisible());

    options().settingWindow()->deminiaturize();
    options().showHomePage();
    EXPECT_FALSE(options().settingWindow()->isVisible());
    // The page is requested again although it was the last one selected.
    EXPECT_EQ(home->pages, (QList<int> { 1, 1 }));

    // Another screen in the main window: nothing to select, nothing breaks.
    main.hide();
    main.setContentController(new ViewController());
    // A plain ViewController is no HomePageSelector. The window was hidden just before, so staying
    // hidden shows that the call leaves it alone in this case.
    options().showHomePage();
    EXPECT_FALSE(main.isVisible());
    main.markAsMainWindow(false);
}
