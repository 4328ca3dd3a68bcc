/*
 * Drives the interpreting window through the fixture's scripted language server and live engine. A
 * test scripts the two language lists, opens the window, and then acts through the option bar's
 * handlers or feeds results to the engine's delegate. Those results pass through the live session
 * to the window's rows and, at a stop, to the stored history. Replies, engine events and overlays
 * arrive through the event loop, so most steps wait for a state before the next one runs. The
 * settings, the live session and the stored choices belong to the program rather than to one
 * window, so loops reset what they need between cases.
 */
#include "LiveFixture.h"
#include "app/ScreenTable.h"
#include "kit/CustomButton.h"
#include "kit/SaveLocation.h"
#include "live/UnsavedSessionCard.h"
#include "platform/core/Defaults.h"
#include "records/PersistKeys.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserKeys.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/session/LiveSessionParts.h"
#include "support/ScreenInput.h"
#include "support/ShownHud.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLayout>
#include <QScreen>
#include <QWindow>

using namespace LiveTest;

using PXTranslatePagerVCTest = LiveFixture;

// Follows one load from its requests to the filled pop-ups. The overlay checks come straight after
// open(false), while the lists are still on their way, and the selection is only read once the
// overlay has gone.
TEST_F(PXTranslatePagerVCTest, LoadAsksForBothListsBehindTheOverlayAndFillsTheSavedPair)
{
    // The replies are scripted before the window opens, because opening is what sends the two list
    // requests.
    scriptLanguages(peer, sources(), targets());
    open(false);
    ASSERT_TRUE(vc->tipView()->isAttached());
    EXPECT_EQ(vc->tipView()->tipLab()->text(), "语言加载中...");
    EXPECT_TRUE(vc->tipView()->progressLab()->isRunning);
    ASSERT_TRUE(peer.waitForRequests(2));
    const auto requests = peer.requestsTo("/api/language/getlist");
    ASSERT_EQ(requests.size(), 2);
    // The two requests differ only in isOriginal: "1" asks for the source list and "2" for the
    // target list. The order matters here because the checks go by position.
    EXPECT_EQ(requests[0].query.queryItemValue("isOriginal"), "1");
    EXPECT_EQ(requests[1].query.queryItemValue("isOriginal"), "2");
    // The type on the wire is not the pop-up's index: index 0 asks with "4", while index 1 asks
    // with "1" in the engine type test below.
    for (const auto& r : requests)
        EXPECT_EQ(r.query.queryItemValue("type"), "4");
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->rightLanguages.size() == 4; }));
    EXPECT_TRUE(vc->tipView()->isAttached()) << "the overlay stays 0.7 s after the reply";
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));

    // Type 0 defaults: "英语（美国）" and "简体中文".
    EXPECT_EQ(vc->optionView()->sourceBtn()->currentText(), "英语（美国）");
    EXPECT_EQ(vc->optionView()->targetBtn()->currentText(), "简体中文");
    // Both models are optionals, so they are asserted before they are dereferenced. An ASSERT
    // leaves the test at once, where an EXPECT would go on to read an empty optional.
    ASSERT_TRUE(vc->leftModel && vc->rightModel);
    EXPECT_EQ(vc->leftModel->originalKey, "en-US");
    EXPECT_EQ(vc->rightModel->translationKey, "zh-Hans");
    EXPECT_EQ(vc->optionView()->equipmentLab()->text(), "系统声音");
    // The level is the view's own record and the flag is what the window system acts on. Both are
    // checked, as a change to one alone would leave the window's behaviour and its state apart.
    EXPECT_EQ(vc->windowLevel(), PXTranslatePagerVC::overlayLevel);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Runs each case in a new window over freshly reset settings. The title shown and the chosen model
// are checked separately, since a pop-up can show a title while no model is set.
TEST_F(PXTranslatePagerVCTest, FillRulesOfTheTwoLists)
{
    struct Case {
        const char* name;
        QJsonArray source;
        QJsonArray target;
        // nullopt stores nothing at all, which differs from storing a title that the list does not
        // hold.
        std::optional<QString> savedSource;
        QString expectedSourceTitle; // "" = nothing selected
        bool leftSet;
        bool rightSet;
    };
    const QList<Case> cases = {
        { "one source language leaves the source unset", { lang("英语（美国）", "en-US", "en") },
            { lang("简体中文", "zh-CN", "zh-Hans") }, std::nullopt, "英语（美国）", false, true },
        { "saved pair selected", sources(), targets(), QString("日语"), "日语", true, true },
        { "unknown saved title selects the list's default", sources(), targets(), QString("火星语"), "英语（美国）",
            true, true },
        { "empty lists", {}, {}, std::nullopt, "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the store below, which it would otherwise wipe, and keeps one case's saved
        // title from reaching the next: "火星语" of the third case must not be there for the empty
        // lists.
        TestEnv::resetDefaults(program().defaults());
        if (c.savedSource) {
            // Only the name is filled in. That is enough for "日语" to be found in the list, so the
            // saved choice is matched by its title and not by its language keys.
            LanguageListModel saved;
            saved.name = *c.savedSource;
            LanguageListModel::store(program().defaults(), PersistKeys::LanguageKeys::leftTcSModel, saved);
        }
        peer.clear();
        scriptLanguages(peer, c.source, c.target);
        open(false);
        // With empty lists no selection ever appears that could be waited for, so the wait is for
        // the two replies, and the short spin lets the window act on them.
        ASSERT_TRUE(waitForReplies(2));
        TestEnv::spin(100);
        EXPECT_EQ(vc->optionView()->sourceBtn()->count(), c.source.size());
        EXPECT_EQ(vc->optionView()->sourceBtn()->currentText(), c.expectedSourceTitle);
        // In the first case the pop-up shows "英语（美国）" as its only item, yet leftModel stays empty,
        // while the single target language does set rightModel. The title alone therefore does not
        // tell whether a start has its languages.
        EXPECT_EQ(vc->leftModel.has_value(), c.leftSet);
        EXPECT_EQ(vc->rightModel.has_value(), c.rightSet);
        // Destroys the window instead of closing it, since a closed window lives on with its
        // state. The next pass has to load its lists from the start.
        delete window.data();
    }
}

// Moves from engine type 0 to type 1 and back. Each type has its own request type, its own
// defaults and its own stored pair, so a choice made under one must not show up under the other.
TEST_F(PXTranslatePagerVCTest, EngineTypeChangeAsksAgainWithItsTypeAndRemembersChoicesPerType)
{
    // Stored before the window opens. With gjModel at 2 the second type runs on the operator's
    // recogniser, as TypeOneRunsTheOperatorOrTheCloudRecogniserByTheSwitch shows, and asks for its
    // list with type "1".
    SystemSysSwitchModel switches;
    switches.gjModel = 2;
    SystemSysSwitchModel::store(program().defaults(), switches);
    scriptLanguages(peer, sources(), targets());
    open();
    OptionPopUpButton* type = vc->optionView()->typeBtn();
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), "超精同传");
    EXPECT_EQ(type->itemText(1), "高精同传");
    EXPECT_EQ(type->currentIndex(), 0);

    // A choice is stored at once under the current type's key.
    vc->optionView()->sourceBtn()->setCurrentIndex(3);
    // The index is set first because the handler takes the language from the pop-up's current
    // item. Index 3 is "日语", which is then expected under the source key of type 0.
    vc->toSelctLeft();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
    ASSERT_TRUE(LanguageListModel::stored(program().defaults(), PersistKeys::LanguageKeys::leftTcSModel));
    EXPECT_EQ(LanguageListModel::stored(program().defaults(), PersistKeys::LanguageKeys::leftTcSModel)->name, "日语");

    type->setCurrentIndex(1);
    vc->toSelct();
    // Two requests came from opening the window and two more come from the type change, so four in
    // all, and the new ones sit at positions 2 and 3.
    ASSERT_TRUE(peer.waitForRequests(4));
    const auto requests = peer.requestsTo("/api/language/getlist");
    EXPECT_EQ(requests[2].query.queryItemValue("type"), "1");
    EXPECT_EQ(requests[3].query.queryItemValue("type"), "1");
    // Nothing has been stored for the second type yet, so its defaults "英语" and "中文" appear. They
    // differ from type 0's "英语（美国）" and "简体中文", which shows that the selection was really made
    // anew.
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->optionView()->sourceBtn()->currentText() == "英语"; }));
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->optionView()->targetBtn()->currentText() == "中文"; }));
    EXPECT_FALSE(vc->tipView()->isAttached()) << "no overlay for a type change";

    // Back to type 0: its remembered source comes back.
    type->setCurrentIndex(0);
    vc->toSelct();
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->optionView()->sourceBtn()->currentText() == "日语"; }));
    EXPECT_EQ(peer.requestsTo("/api/language/getlist").last().query.queryItemValue("type"), "4");
}

// Records what the option bar reports while the window goes on reacting to it. The clicks build on
// each other: the keep-on-top state left by one step is the starting point of a later one.
TEST_F(PXTranslatePagerVCTest, OptionBarCodes)
{
    scriptLanguages(peer, sources(), targets());
    open();
    TranslateOptionView* bar = vc->optionView();
    QStringList events;
    // The window's own handler is copied before it is replaced, and the wrapper passes each code
    // on to it. Without that forwarding the events would be recorded but the level, the notice and
    // the settings window would not follow.
    const auto code = bar->didSelectItem;
    bar->didSelectItem = [&, code](int c) {
        events << QString::number(c);
        code(c);
    };
    const auto flag = bar->didSelectItem1;
    bar->didSelectItem1 = [&, flag](bool top) {
        events << (top ? "top" : "not-top");
        flag(top);
    };

    // Keep-on-top: the window is pinned a quarter second after loading; the
    // flag comes first, then code 9; two clicks restore the level.
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->windowLevel() == PXTranslatePagerVC::overlayLevel; }));
    // Read only after the wait above. Read earlier, it could still be the level from before the
    // pinning, and the comparison after the second click would be against the wrong value.
    const int level = vc->windowLevel();
    bar->didTap(bar->topImg());
    EXPECT_EQ(events, QStringList({ "not-top", "9" }));
    EXPECT_FALSE(bar->isTop);
    EXPECT_EQ(bar->topImg()->imageName(), "translate_up1");
    // The caption names what the next click does, so once the window is no longer on top it offers
    // to put it there.
    EXPECT_EQ(vc->tipLab()->text(), "置顶");
    EXPECT_EQ(vc->windowLevel(), PXTranslatePagerVC::normalLevel);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    bar->didTap(bar->topImg());
    EXPECT_TRUE(bar->isTop);
    EXPECT_EQ(bar->topImg()->imageName(), "translate_up");
    EXPECT_EQ(vc->windowLevel(), level);

    // Share while idle: the HUD asks to start first.
    bar->didTap(bar->shareImg());
    EXPECT_EQ(ShownHud::text(), "请先开始翻译功能");

    // Settings brings up the settings window.
    bar->didTap(bar->settingImg());
    EXPECT_TRUE(globalOptions().settingWindow()->isVisible());

    // The change icon reports 2 and changes nothing; the history icon never shows.
    const QString source = bar->sourceBtn()->currentText();
    bar->didTap(bar->changeImg());
    EXPECT_EQ(events.last(), "2");
    EXPECT_EQ(bar->sourceBtn()->currentText(), source);
    EXPECT_FALSE(bar->historyImg()->isVisible());

    // Code 0 shows the personal centre (and closes the settings window).
    bar->didTap(bar->headerImg());
    EXPECT_EQ(events.last(), "0");
    EXPECT_FALSE(globalOptions().settingWindow()->isVisible());

    // A callback left unset: the other one still fires.
    bar->didSelectItem = nullptr;
    events.clear();
    bar->didTap(bar->topImg());
    // The bar was on top again after the second click, so this click reports "not-top". The "9"
    // that followed it before is missing because its callback is gone.
    EXPECT_EQ(events, QStringList({ "not-top" }));
}

// Changes the global settings while a row is on screen and reads the row back at once, with no
// event loop turn in between.
TEST_F(PXTranslatePagerVCTest, SettingsChangeTheRowsAtOnce)
{
    scriptLanguages(peer, sources(), targets());
    open();
    // Hands the sentence to the rows directly. No session or engine is needed, as only the drawing
    // of a row is under test.
    vc->rows()->handleTranslationFinal("Hello there", "你好");
    TestEnv::spin(20);
    auto* cell = qobject_cast<TranslateCell*>(vc->mTableView()->viewAtRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sourceLab()->font().pixelSize(), 12);

    PXGlobalOptionManager& options = globalOptions();
    options.setFontSize(24);
    // The cell is fetched again after the setting instead of reusing the old pointer, which is
    // only good as long as the table keeps the same view for the row.
    cell = qobject_cast<TranslateCell*>(vc->mTableView()->viewAtRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sourceLab()->font().pixelSize(), 24);
    EXPECT_EQ(cell->targetLab()->font().pixelSize(), 24);

    options.setOriginalTextColor("#FF0000");
    // Display mode 0 shows the translation alone: the original is hidden and the translation
    // stays.
    options.setIsShowBilingual(SubtitleDisplay(0));
    cell = qobject_cast<TranslateCell*>(vc->mTableView()->viewAtRow(0));
    EXPECT_EQ(TranscriptCell::textColor(cell->sourceLab()), QColor("#FF0000"));
    EXPECT_TRUE(cell->sourceLab()->isHidden());
    EXPECT_FALSE(cell->targetLab()->isHidden());
    // The hidden original keeps its band: the translation stays below it.
    EXPECT_GT(cell->targetLab()->geometry().top(), 20);

    options.setIsMicRelay(true);
    EXPECT_EQ(vc->optionView()->equipmentLab()->text(), "麦克风声音");
}

// Takes the two refusals one after the other. Each must leave isPlaying false and give its own
// notice, and the first must not get as far as creating an engine.
TEST_F(PXTranslatePagerVCTest, StartIsRefusedWithoutLanguagesOrWhileAnotherSessionRuns)
{
    scriptLanguages(peer, {}, {});
    open(false);
    ASSERT_TRUE(waitForReplies(2));
    TestEnv::spin(100);
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(ShownHud::text(), "语言列表加载失败，请稍后重试");
    EXPECT_TRUE(engineKinds.isEmpty());

    holdAnotherSession();
    // Empty models are enough to get past the check for languages. Without them the start would be
    // refused for the missing lists again, and the check for another session would not be reached.
    vc->leftModel = LanguageListModel();
    vc->rightModel = LanguageListModel();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(ShownHud::text(), "已有翻译正在进行，请先结束");
    // The held session is the program's shared one, so it is ended here and not left running after
    // the test.
    liveSession().stop();
}

// Covers a whole session. The same option code starts and stops it, depending on whether the
// window is playing, so the order of the two calls decides what each one does.
TEST_F(PXTranslatePagerVCTest, SessionFromStartButtonToSavedRecord)
{
    scriptLanguages(peer, sources(), targets());
    open();
    TranslateOptionView* bar = vc->optionView();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_TRUE(vc->isPlaying);
    EXPECT_TRUE(globalOptions().isTranslate());
    EXPECT_EQ(bar->startBtn()->titleLab()->text(), "结束");
    // The button already reads "结束" but cannot be pressed while the start overlay is up. It is
    // enabled again once the overlay has gone, which is checked further down.
    EXPECT_FALSE(bar->startBtn()->titleLab()->isEnabled());
    EXPECT_FALSE(bar->sourceBtn()->isEnabled());
    EXPECT_TRUE(vc->tipView()->isAttached());
    EXPECT_EQ(vc->tipView()->host(), window.data());
    EXPECT_EQ(vc->tipView()->tipLab()->text(), "初始化中...");
    EXPECT_EQ(engineKinds, QList<int>({ 0 }));
    // The window counts as playing at once, but the session reaches running only later. Results
    // are fed in after this wait, so that they belong to a running session.
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    // Keeping the window on top (it re-shows the window) does not end the session.
    vc->handleOptionMenu(TranslateOptionView::Code::top);
    vc->handleOptionMenu(TranslateOptionView::Code::top);
    EXPECT_TRUE(liveSession().isActive());

    // A partial result followed by the final one of the same sentence. The final result takes over
    // the partial's row, so one row is expected and not two.
    engine->delegate->engineResult("Hello", "你好", false);
    engine->delegate->engineResult("Hello world", "你好世界", true);
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 1; }));
    liveSession().tickElapsedTime();
    EXPECT_EQ(bar->timeLab()->text(), "00:00:01");
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
    EXPECT_TRUE(bar->startBtn()->titleLab()->isEnabled());

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_FALSE(globalOptions().isTranslate());
    EXPECT_EQ(vc->tipView()->tipLab()->text(), "结束保存中...");
    EXPECT_EQ(bar->startBtn()->titleLab()->text(), "开始");
    EXPECT_TRUE(bar->sourceBtn()->isEnabled());
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(program().defaults()).read();
    ASSERT_EQ(records.size(), 1);
    // The title is put together from the sound source and the engine type: system sound gives
    // "(系统)" and type 0 gives "(超精)". The microphone with type 1 gives "(麦克风)(高精)" in the next
    // test.
    EXPECT_EQ(records[0].title, "同声传译(系统)(超精)");
    // One entry for the two results above: the partial text leaves no entry of its own in the
    // record.
    ASSERT_EQ(records[0].models.size(), 1);
    EXPECT_EQ(records[0].models[0].resultText, "你好世界");
    EXPECT_EQ(vc->dataArr().size(), 1) << "rows stay on screen after the stop";
}

TEST_F(PXTranslatePagerVCTest, TypeOneRunsTheOperatorOrTheCloudRecogniserByTheSwitch)
{
    for (int gj : { 2, 0 }) {
        SCOPED_TRACE(gj);
        SystemSysSwitchModel switches;
        switches.gjModel = gj;
        SystemSysSwitchModel::store(program().defaults(), switches);
        globalOptions().setIsMicRelay(true);
        scriptLanguages(peer, sources(), targets());
        open();
        // Drops the kinds noted in the pass before. Otherwise the second pass would compare a list
        // of two kinds, the operator's and the cloud's, with the single one it expects.
        engineKinds.clear();
        vc->optionView()->typeBtn()->setCurrentIndex(1);
        vc->toSelct();
        TestEnv::spin(100);
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        EXPECT_EQ(engineKinds,
            QList<int>({ gj == 2 ? int(LiveEngineKind::operatorRecognizer) : int(LiveEngineKind::cloudRecognition) }));
        EXPECT_EQ(vc->historyTitle(), "同声传译(麦克风)(高精)");
        // Lets the start settle before the same code is sent again, this time as the stop.
        TestEnv::spin(1600);
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        EXPECT_FALSE(liveSession().isActive());
        delete window.data();
    }
}

// The session ends from the engine's side, without a stop from the user. The window has to follow
// by itself, and the row it had received must be stored once.
TEST_F(PXTranslatePagerVCTest, LostConnectionReturnsTheWindowToIdleAndSavesOnce)
{
    scriptLanguages(peer, sources(), targets());
    open();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    engine->delegate->engineResult("One", "一", true);
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 1; }));
    // The loss is reported through the delegate, the way the engine's results come in, and the
    // window learns of it later. That is why isPlaying is waited for and not checked at once.
    engine->delegate->engineLost();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->isPlaying; }));
    EXPECT_EQ(vc->optionView()->startBtn()->titleLab()->text(), "开始");
    EXPECT_FALSE(globalOptions().isTranslate());
    TestEnv::spin(1600);
    vc->handleOptionMenu(TranslateOptionView::Code::start); // a new start, then its stop
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    // The lost session stored its one row. The second session received no result and adds no
    // record, so the count stays at 1 after its stop.
    EXPECT_EQ(PersistKeys::historyListKey(program().defaults()).read().size(), 1);
}

// When the engine says why it ended, the window shows it (over itself) as
// it goes back to idle; a later engine message of no running session shows
// nothing.
TEST_F(PXTranslatePagerVCTest, TheEnginesReasonIsShownAsTheWindowGoesIdle)
{
    scriptLanguages(peer, sources(), targets());
    open();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    ShownHud::hideAll();
    // Kept in a local so that the late message at the end can be sent without going through the
    // engine again after its session has ended.
    auto delegate = engine->delegate;
    // The reason is given first and the loss second, so the text is already known when the window
    // goes back to idle.
    delegate->engineFailed("语音识别服务连接已断开，翻译已结束");
    delegate->engineLost();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->isPlaying; }));
    ASSERT_TRUE(ShownHud::showing());
    EXPECT_EQ(ShownHud::text(), "语音识别服务连接已断开，翻译已结束");
    ASSERT_NE(ShownHud::over(), nullptr);
    // The notice may lie over a view inside the window, so the window that holds this view is
    // compared and not the view itself.
    EXPECT_EQ(ShownHud::over()->window(), window.data()) << "over the live window";
    EXPECT_EQ(vc->optionView()->startBtn()->titleLab()->text(), "开始");

    ShownHud::hideAll();
    delegate->engineFailed("late");
    TestEnv::spin(100);
    // Rules out only the late text. Another notice on screen, or none, passes as well.
    EXPECT_FALSE(ShownHud::showing() && ShownHud::text() == "late");
}

// A server that does not answer: the window says it is connecting with the
// clock back at zero, and when the engine gives up it goes idle with the
// reason and without announcing a save of a session that never ran.
TEST_F(PXTranslatePagerVCTest, AStalledStartShowsConnectingAndEndsWithoutTheSavingOverlay)
{
    scriptLanguages(peer, sources(), targets());
    open();
    TranslateOptionView* bar = vc->optionView();
    // The hint is read before the first start, so the later checks compare with whatever the idle
    // window really says and do not depend on its wording.
    const QString idleHint = vc->tipStrLab()->text();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    // Two ticks bring the clock to "00:00:02". Only a clock that has moved can show that the next
    // start sets it back to zero.
    liveSession().tickElapsedTime();
    liveSession().tickElapsedTime();
    EXPECT_EQ(bar->timeLab()->text(), "00:00:02");
    TestEnv::spin(1600);
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    TestEnv::spin(1600);
    // The session that ran may be saved; the ones that never ran are not.
    const auto savedBefore = PersistKeys::historyListKey(program().defaults()).read().size();

    // From here on the scripted engine does not report that it is ready, so a session stays in the
    // starting state until it fails or is stopped.
    engineReadyOnStart = false;
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    TestEnv::spin(100);
    EXPECT_EQ(liveSession().state(), LiveSessionState::starting);
    EXPECT_EQ(bar->timeLab()->text(), "00:00:00") << "the clock starts again at each start";
    // isVisibleTo() asks whether the label would show if the view itself did, so the answer does
    // not depend on whether the windows around it are on screen.
    EXPECT_TRUE(vc->tipStrLab()->isVisibleTo(vc));
    EXPECT_EQ(vc->tipStrLab()->text(), "连接中...");
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
    EXPECT_EQ(vc->tipStrLab()->text(), "连接中...") << "still said after the start overlay is gone";

    ShownHud::hideAll();
    engine->delegate->engineFailed("网络连接失败");
    engine->delegate->engineLost();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->isPlaying; }));
    // A session that ran ends with the overlay "结束保存中...". This one never reached running and has
    // nothing to save, so the window goes straight back to idle.
    EXPECT_FALSE(vc->tipView()->isAttached()) << "no saving overlay for a session that never ran";
    EXPECT_EQ(ShownHud::text(), "网络连接失败");
    EXPECT_EQ(bar->startBtn()->titleLab()->text(), "开始");
    EXPECT_TRUE(bar->startBtn()->titleLab()->isEnabled());
    EXPECT_EQ(vc->tipStrLab()->text(), idleHint);
    EXPECT_FALSE(liveSession().isActive());
    EXPECT_FALSE(globalOptions().isTranslate());

    // Stopped by the user while connecting: the same quiet way back.
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    TestEnv::spin(1600);
    ASSERT_EQ(liveSession().state(), LiveSessionState::starting);
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->tipView()->isAttached());
    EXPECT_FALSE(liveSession().isActive());
    EXPECT_EQ(vc->tipStrLab()->text(), idleHint);
    // Two sessions have ended since savedBefore was read, one by failure and one by the user, and
    // neither got past starting. Comparing with the earlier count keeps the check independent of
    // what the first session stored.
    EXPECT_EQ(PersistKeys::historyListKey(program().defaults()).read().size(), savedBefore);
}

TEST_F(PXTranslatePagerVCTest, ClosingTheWindowStopsAndSavesTheSession)
{
    scriptLanguages(peer, sources(), targets());
    open();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    engine->delegate->engineResult("One", "一", true);
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 1; }));
    // Closing counts as a stop, and it is done within the call: the checks below find the session
    // ended and its record stored without waiting.
    window->close();
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_FALSE(liveSession().isActive());
    EXPECT_EQ(PersistKeys::historyListKey(program().defaults()).read().size(), 1);
}

// Replaces the step that opens sharing and the one that sends a message, so the test sees what
// would be sent. Both are replaced before the session starts.
TEST_F(PXTranslatePagerVCTest, RowChangesAreSharedWhileSharingIsOn)
{
    QStringList sent;
    int opened = 0;
    // The hook must call done to tell how the opening went. Passing true turns sharing on, and the
    // counter shows that one press opens it once.
    pagerHooks.liveShare = [&](std::function<void(bool)> done) {
        ++opened;
        done(true);
    };
    changeParts([&](LiveSession::Parts& parts) { parts.share = [&](const QString& m) { sent << m; }; });
    scriptLanguages(peer, sources(), targets());
    open();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    // Sent after the start, because sharing while idle is turned down with a notice, as
    // OptionBarCodes shows.
    vc->handleOptionMenu(TranslateOptionView::Code::share);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    engine->delegate->engineResult("Hi", "嗨", false);
    engine->delegate->engineResult("Hi you", "你好", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sent.size() == 2; }));
    // The whole text can be compared because a JSON object of Qt writes its keys in sorted order.
    // Both changes of the one row are sent, the partial with isSentence false and the final with
    // true.
    EXPECT_EQ(
        sent[1], R"({"isSentence":true,"originalText":"Hi you","sendTo":"u7","shareId":"u7","translatedText":"你好"})");
    EXPECT_TRUE(sent[0].contains(R"("isSentence":false)"));
}

TEST_F(PXTranslatePagerVCTest, OptionBarToggleAndHoverCaptions)
{
    scriptLanguages(peer, sources(), targets());
    open();
    vc->didTap();
    EXPECT_TRUE(vc->optionView()->isHidden());
    EXPECT_EQ(vc->openImg()->imageName(), "translate_right");
    EXPECT_EQ(vc->tipLab()->text(), "展开");
    // With the bar hidden the rows move up to the top edge and take over its place.
    EXPECT_EQ(vc->mTableView()->geometry().top(), 0);
    vc->didTap();
    EXPECT_FALSE(vc->optionView()->isHidden());
    EXPECT_EQ(vc->openImg()->imageName(), "translate_left");

    // The last argument is the gap in pixels between the caption and the icon, checked below, and
    // the one before it shows or hides the caption.
    vc->showIconTip(vc->optionView()->settingImg(), "翻译设置", true, 2);
    EXPECT_TRUE(vc->tipLab()->isVisible());
    EXPECT_EQ(vc->tipLab()->text(), "翻译设置");
    const QRect icon(vc->optionView()->settingImg()->mapTo(vc, QPoint(0, 0)), vc->optionView()->settingImg()->size());
    // QRect::bottom() is the last row inside the rectangle, one less than its edge. A caption with
    // top 10 and height 20 has bottom() 29, so its edge is at 30 and, with a gap of 2, the icon
    // starts at 32.
    EXPECT_EQ(vc->tipLab()->geometry().bottom() + 1, icon.top() - 2);
    // Centres are whole pixels, so an odd and an even width can differ by one even when the
    // caption is centred.
    EXPECT_NEAR(vc->tipLab()->geometry().center().x(), icon.center().x(), 1);
    vc->showIconTip(vc->optionView()->settingImg(), "翻译设置", false, 2);
    EXPECT_FALSE(vc->tipLab()->isVisible());
}

// A stored language missing from the list asked for (a pair chosen under the
// other engine type, or one the server no longer offers) gives way to the
// list's default, which is shown, stored and used by the next session.
TEST_F(PXTranslatePagerVCTest, AStoredLanguageMissingFromTheListGivesWayToTheListsDefault)
{
    struct Case {
        const char* name;
        // The index in the engine type pop-up. The window opens on 0, so any other value has to be
        // chosen after opening.
        int type;
        QJsonArray source;
        QJsonArray target;
        QString expectedSource;
        QString expectedTarget;
    };
    // The expected default is second in both cloud lists. Were it first, the test could not tell
    // the list's default from the fallback to the first language.
    const QJsonArray cloudSources
        = { lang("中文(简体)", "zh-CN", "zh-Hans"), lang("英语（美国）", "en-US", "en"), lang("日语", "ja-JP", "ja") };
    const QJsonArray cloudTargets
        = { lang("日语", "ja-JP", "ja"), lang("简体中文", "zh-CN", "zh-Hans"), lang("英语", "en-US", "en") };
    const QList<Case> cases = {
        { "super precision: its own defaults", 0, cloudSources, cloudTargets, "英语（美国）", "简体中文" },
        { "high precision on the cloud list: the cloud list's defaults", 1, cloudSources, cloudTargets, "英语（美国）",
            "简体中文" },
        { "high precision: its own defaults where the list has them", 1, sources(), targets(), "英语", "中文" },
        { "no default in the list: the first language", 1, { lang("德语", "de-DE", "de"), lang("法语", "fr-FR", "fr") },
            { lang("韩语", "ko-KR", "ko") }, "德语", "韩语" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetDefaults(program().defaults());
        // Fresh settings, the same signed-in user.
        signInUser(QStringLiteral("u7"));
        // A title that none of the lists holds is stored under all four keys, source and target
        // for both types. Whichever type a case uses, it starts from a choice that cannot be
        // found.
        LanguageListModel gone;
        gone.name = "火星语";
        for (const QString& key : { PersistKeys::LanguageKeys::leftTcSModel, PersistKeys::LanguageKeys::rightTcSModel,
                 PersistKeys::LanguageKeys::leftTcHModel, PersistKeys::LanguageKeys::rightTcHModel })
            LanguageListModel::store(program().defaults(), key, gone);
        peer.clear();
        scriptLanguages(peer, c.source, c.target);
        open();
        if (c.type != 0) {
            vc->optionView()->typeBtn()->setCurrentIndex(c.type);
            vc->toSelct();
            // Two requests from opening and two for the new type. Until these have been sent, the
            // pop-ups may still hold the lists of type 0.
            ASSERT_TRUE(peer.waitForRequests(4));
        }
        // Waits for the stored pair and not for the titles, as the default must also replace the
        // missing choice in the settings. sourceKey() and targetKey() name the keys to read for
        // the type now chosen, and each optional is tested before its name is used.
        ASSERT_TRUE(TestEnv::waitFor([&] {
            const std::optional<LanguageListModel> source
                = LanguageListModel::stored(program().defaults(), vc->sourceKey());
            const std::optional<LanguageListModel> target
                = LanguageListModel::stored(program().defaults(), vc->targetKey());
            return source && source->name == c.expectedSource && target && target->name == c.expectedTarget;
        }));
        EXPECT_EQ(vc->optionView()->sourceBtn()->currentText(), c.expectedSource);
        EXPECT_EQ(vc->optionView()->targetBtn()->currentText(), c.expectedTarget);
        EXPECT_EQ(LanguageListModel::stored(program().defaults(), vc->sourceKey())->name, c.expectedSource);
        EXPECT_EQ(LanguageListModel::stored(program().defaults(), vc->targetKey())->name, c.expectedTarget);
        ASSERT_TRUE(vc->leftModel && vc->rightModel);
        EXPECT_EQ(vc->leftModel->name, c.expectedSource);
        EXPECT_EQ(vc->rightModel->name, c.expectedTarget);

        // The session runs with the pair on show.
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        ASSERT_TRUE(vc->isPlaying);
        // Checked again after the start, which must use the pair on show and not put another one
        // in its place.
        EXPECT_EQ(vc->leftModel->name, c.expectedSource);
        EXPECT_EQ(vc->rightModel->name, c.expectedTarget);
        TestEnv::spin(1600);
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        delete window.data();
    }
}

// A notice of the interpreting window shows over it (it is kept above the
// main window, which would hide a notice shown there), whichever window is
// active.
TEST_F(PXTranslatePagerVCTest, NoticesShowOverTheInterpretingWindow)
{
    scriptLanguages(peer, sources(), targets());
    mainWindow->show();
    open();
    mainWindow->activateWindow();
    // The result is left unchecked on purpose: a window manager may refuse the activation, and the
    // notices have to appear over the interpreting window in either case.
    TestEnv::waitFor([this] { return QApplication::activeWindow() == mainWindow.data(); }, 1000);
    vc->optionView()->didTap(vc->optionView()->shareImg());
    EXPECT_EQ(ShownHud::text(), "请先开始翻译功能");
    EXPECT_TRUE(ShownHud::showing());
    EXPECT_EQ(ShownHud::over(), window.data());
    // The notice covers the whole window. rect() starts at 0,0, which fits a child's geometry,
    // since that is given in its parent's coordinates.
    EXPECT_EQ(ShownHud::find()->geometry(), window->rect());
    ShownHud::hideAll();

    holdAnotherSession();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_EQ(ShownHud::text(), "已有翻译正在进行，请先结束");
    EXPECT_EQ(ShownHud::over(), window.data());
    liveSession().stop();
}

// "高精同传" on the cloud recogniser with the operator's text translation:
// each sentence shows as it is recognised; sentences whose translation
// fails (a server error, a connection that ends without an answer) keep
// their text marked "（未翻译）", and the user is told once, over the
// interpreting window; the translation calls raise no notice of the
// client's own (which would go over the home window). The stop saves the
// marks with the session.
TEST_F(PXTranslatePagerVCTest, FailedTranslationsAreMarkedAndToldOnceOverTheWindow)
{
    const QString path = QStringLiteral("/translation_en_zh");
    // Sends the translation calls to the scripted server, so the failures below are real replies
    // and broken connections handled by the program's own client.
    program().endpoints().translateURL = peer.origin();
    program().network().setTimeouts(5000, 5000);
    changeParts([&](LiveSession::Parts& parts) {
        parts.translator
            = LiveSessionParts::textTranslator(program().endpoints(), program().defaults(), program().network());
    });
    // Chooses the reply by how the sentence begins, so each kind of failure stays tied to its
    // sentence whatever order the calls arrive in. Returning nullopt leaves the request to the
    // reply scripted for the path, which is how "Fine." gets its translation.
    peer.setResponder([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        const QString text = QJsonDocument::fromJson(r.body).object().value("text").toString();
        if (text.startsWith("Broken"))
            return ScriptedReply::text("upstream error", 500);
        if (text.startsWith("Cut"))
            return ScriptedReply::dropped();
        if (text.startsWith("Refused"))
            return ScriptedReply::json(QJsonObject { { "isSucceed", "false" }, { "message", "额度已用完" } });
        return std::nullopt;
    });
    peer.script(path, ScriptedReply::json(QJsonObject { { "text", "Fine." }, { "translated_text", "好。" } }));
    // Collects the notices the network client raises itself. The list has to be empty at the end,
    // since the user is told by the interpreting window instead.
    QStringList clientNotices;
    QObject::connect(&program().network(), &FNetworkTool::notice, mainWindow.data(),
        [&](const QString& text) { clientNotices << text; });
    scriptLanguages(peer, sources(), targets());
    mainWindow->show();
    open();
    // The pair of the second type: 英语 (en) to 中文 (zh).
    vc->optionView()->typeBtn()->setCurrentIndex(1);
    vc->toSelct();
    // Four replies: two lists from opening and two from the change to the second type. The pair
    // that decides the translation path must be in place before the start.
    ASSERT_TRUE(waitForReplies(4));
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    ASSERT_EQ(engineKinds.last(), int(LiveEngineKind::cloudRecognition));
    ShownHud::hideAll();

    // engineText() brings recognised text alone. The rows therefore appear first, and each
    // translation or its mark follows when the call for that sentence ends.
    for (const char* sentence : { "Broken one.", "Cut two.", "Refused three.", "Fine." })
        engine->delegate->engineText(sentence, true);
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 4; }));
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr()[3].resultText == "好。"; }, 30000));
    // The three failures come back at different times, so the wait is for all the marks together
    // before the notice is read.
    ASSERT_TRUE(TestEnv::waitFor(
        [this] {
            const auto& rows = vc->dataArr();
            return rows[0].untranslated() && rows[1].untranslated() && rows[2].untranslated();
        },
        30000));
    EXPECT_TRUE(ShownHud::text().contains(QStringLiteral("未翻译"))) << ShownHud::text().toStdString();
    EXPECT_EQ(ShownHud::over(), window.data());
    // A last sentence that fails in the same session is not told again; the
    // row on screen says it has no translation.
    ShownHud::hideAll();
    engine->delegate->engineText("Broken again.", true);
    ASSERT_TRUE(
        TestEnv::waitFor([this] { return vc->dataArr().size() == 5 && vc->dataArr()[4].untranslated(); }, 30000));
    // The table is scrolled first so that row 4 is on screen and has a view that can be read.
    vc->mTableView()->scrollToEnd();
    auto* cell = qobject_cast<TranslateCell*>(vc->mTableView()->viewAtRow(4));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->targetLab()->text(), TranscriptCell::untranslatedMark());
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }));
    // Notices were cleared after the first failure, so any notice here would mean that the later
    // failure or the stop had raised another.
    EXPECT_FALSE(ShownHud::showing()) << ShownHud::text().toStdString();
    EXPECT_TRUE(clientNotices.isEmpty()) << clientNotices.join(" | ").toStdString();

    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(program().defaults()).read();
    ASSERT_EQ(records.size(), 1);
    ASSERT_EQ(records[0].models.size(), 5);
    // In the order the sentences were fed in: only index 3, "Fine.", has a translation, and index
    // 4 is the "Broken again." added later.
    const QList<bool> marked = { true, true, true, false, true };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(records[0].models[i].untranslated(), marked[i]) << i;
    EXPECT_EQ(records[0].models[3].resultText, "好。");
}

// The settings window opened from the interpreting window comes up above
// it: kept on top while the interpreting window is, a plain window when the
// interpreting window is not.
TEST_F(PXTranslatePagerVCTest, SettingsWindowComesUpAboveTheWindowItIsOpenedFrom)
{
    scriptLanguages(peer, sources(), targets());
    open();
    // The pinning comes a moment after loading. Without this wait it could arrive during the loop
    // and overwrite the level a case has just set.
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->windowLevel() == PXTranslatePagerVC::overlayLevel; }));
    WindowHost* settings = globalOptions().settingWindow();
    // The overlay level comes up twice so that the way back is covered too: the settings window
    // must regain its on-top flag after having been a plain window.
    const QList<QPair<int, bool>> cases = { { PXTranslatePagerVC::overlayLevel, true },
        { PXTranslatePagerVC::normalLevel, false }, { PXTranslatePagerVC::overlayLevel, true } };
    for (const auto& [level, above] : cases) {
        SCOPED_TRACE(level);
        vc->setWindowLevel(level);
        // Closed before each click, so that its being visible afterwards is the work of that click
        // and not left over from the case before.
        settings->close();
        vc->optionView()->didTap(vc->optionView()->settingImg());
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint), above);
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), above);
        EXPECT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == settings; }, 30000));
    }
}

// The clock's readings change its text while the bar shows; the controls
// after it keep their place.
TEST_F(PXTranslatePagerVCTest, ClockReadingsLeaveTheBarInPlace)
{
    scriptLanguages(peer, sources(), targets());
    open();
    TranslateOptionView* bar = vc->optionView();
    QList<int> lefts;
    // Goes from the short "0s" to readings of eight characters, so a label that took its width
    // from its text would push the controls after it along.
    for (const QString reading : { "0s", "00:00:03", "00:59:59", "01:00:00", "23:59:59" }) {
        SCOPED_TRACE(reading.toStdString());
        bar->timeLab()->setText(reading);
        // Carries out a pending layout now. Otherwise the positions read below could still be
        // those of the previous reading.
        bar->layout()->activate();
        lefts << bar->bgView()->geometry().left();
        EXPECT_GE(bar->timeLab()->width(), bar->timeLab()->fontMetrics().horizontalAdvance(reading));
        EXPECT_LE(bar->timeLab()->geometry().right(), bar->bgView()->geometry().left());
        // For whole pixels, more than the text's width less one means at least the text's width: a
        // caption of 48 pixels passes from 48 on and is not cut off.
        EXPECT_GT(bar->equipmentLab()->width(), bar->equipmentLab()->fontMetrics().horizontalAdvance("系统声音") - 1);
    }
    // If the first position occurs as often as there are entries, all positions are the same.
    EXPECT_EQ(lefts.count(lefts.first()), lefts.size()) << "the pop-ups moved as the clock changed";
}

// Rows keep their indent through settings changes and show whole between
// the bar and the version label, whatever font size, line count and display
// mode is chosen; the window's height follows the line count.
TEST_F(PXTranslatePagerVCTest, RowsKeepTheirIndentAndFitBelowTheBar)
{
    scriptLanguages(peer, sources(), targets());
    open();
    vc->tipStrLab()->hide();
    const QList<QPair<QString, QString>> sentences = {
        { "Good morning everyone.", "大家早上好。" },
        { "Welcome to today's lecture on machine learning.", "欢迎来到今天的机器学习讲座。" },
        { "Let's start with a short review.", "让我们先简短回顾一下。" },
        { "Any questions so far?", "到目前为止有问题吗？" },
        { "Then we go on with linear models and their training.", "那么我们继续讲线性模型及其训练。" },
    };
    for (const auto& [text, translation] : sentences)
        vc->rows()->handleTranslationFinal(text, translation);
    // Adds an unfinished sentence after the five final ones, so the rows number six and the
    // newest, which has to stay in sight, is a partial one.
    vc->rows()->handleTranslationPartial("And now the next part", "现在是下一部分");
    TestEnv::spin(50);
    EXPECT_EQ(vc->mTableView()->geometry().left(), PXTranslatePagerVC::kTableLeft);

    PXGlobalOptionManager& options = globalOptions();
    // The bar, the version label and the rows are all mapped into the window's coordinates,
    // because geometry() is relative to each view's own parent and could not be compared.
    const QRect bar(vc->optionView()->mapTo(window, QPoint(0, 0)), vc->optionView()->size());
    for (const qint64 mode : { 2, 0, 1 }) {
        for (const qint64 size : { 12, 16, 20, 24 }) {
            for (const qint64 lines : { 1, 2, 3 }) {
                SCOPED_TRACE(QString("mode %1, %2 px, %3 lines").arg(mode).arg(size).arg(lines).toStdString());
                options.setIsShowBilingual(SubtitleDisplay(mode));
                options.setFontSize(size);
                options.setSubtitleLines(lines);
                TestEnv::spin(10);
                // One line gives a height of 200, two give 300 and three give 400.
                EXPECT_EQ(window->height(), 100 * (lines + 1));
                SubtitleTableView* table = vc->mTableView();
                EXPECT_EQ(table->geometry().left(), PXTranslatePagerVC::kTableLeft);
                // Measured anew in each pass, since the window's height changes with the line
                // count and the label can move with it.
                const QRect version(vc->versionLab()->mapTo(window, QPoint(0, 0)), vc->versionLab()->size());
                const QList<int> shown = table->visibleRows();
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_EQ(shown.last(), vc->rows()->count() - 1) << "the newest row shows";
                EXPECT_GE(table->geometry().height(), 100 * int(lines));
                for (int row : shown) {
                    QWidget* view = table->viewAtRow(row);
                    ASSERT_NE(view, nullptr);
                    const QRect frame(view->mapTo(window, QPoint(0, 0)), view->size());
                    EXPECT_GE(frame.top(), bar.bottom()) << "row " << row << " under the bar";
                    EXPECT_LT(frame.bottom(), version.top()) << "row " << row << " over the version label";
                    EXPECT_LE(frame.bottom(), window->height()) << "row " << row << " cut at the bottom";
                    EXPECT_GE(frame.left(), PXTranslatePagerVC::kTableLeft);
                }
                if (mode == 2 && (size == 24 || size == 20) && lines == 1)
                    window->grab().save(QDir(TestEnv::outputDir()).filePath(QString("live-rows-%1px.png").arg(size)));
            }
        }
    }
    options.setIsShowBilingual(SubtitleDisplay(2));
    // The font size is still 24 here, the last one the loop set, which is what the picture's name
    // says.
    options.setSubtitleLines(2);
    window->grab().save(QDir(TestEnv::outputDir()).filePath("live-rows-24px-2-lines.png"));

    // Once the bar has been toggled the rows sit 50 from the edge, and a
    // settings change keeps them there.
    vc->didTap();
    vc->didTap();
    EXPECT_EQ(vc->mTableView()->geometry().left(), PXTranslatePagerVC::kTableLeftAfterToggle);
    options.setFontSize(16);
    EXPECT_EQ(vc->mTableView()->geometry().left(), PXTranslatePagerVC::kTableLeftAfterToggle);

    // The window grows and shrinks upwards: its bottom edge stays put.
    const int bottom = window->geometry().bottom();
    // Going from two lines to three makes the window 100 pixels taller, so its top edge has to
    // move up by as much for the bottom to stay. The change to one line then takes the height from
    // 400 down to 200.
    options.setSubtitleLines(3);
    EXPECT_EQ(window->geometry().bottom(), bottom);
    options.setSubtitleLines(1);
    EXPECT_EQ(window->geometry().bottom(), bottom);
    EXPECT_EQ(window->height(), 200);
}

// The interpreting window opens with the stored number of lines inside the
// screen's available area: its newest row is never below the screen's edge.
TEST_F(PXTranslatePagerVCTest, OpensInsideTheScreenWithTheStoredLines)
{
    scriptLanguages(peer, sources(), targets());
    // Tells the program how to build the window's content, because this test opens the window
    // through the global options and not through the fixture's open().
    program().screens().translateContent = [this] { return new PXTranslatePagerVC(services(), program().screens()); };
    PXGlobalOptionManager& options = globalOptions();
    // The choice of an earlier run: 24 points and three lines.
    options.setFontSize(24);
    options.setSubtitleLines(3);
    // Comes between the choices and the opening. The height of three lines is still expected
    // afterwards, so it has to come from what was stored.
    options.reset();
    options.openTranslateWindow();
    window = options.translateWindow();
    TestEnv::spin(50);
    // The available area leaves out panels and docks, and the frame includes the title bar.
    // Comparing these two covers the whole window as the user sees it.
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(window->height(), PXTranslatePagerVC::windowHeightForLines(3));
    EXPECT_GE(frame.top(), area.top());
    EXPECT_LE(frame.bottom(), area.bottom());
    EXPECT_GE(frame.left(), area.left());
    // The function captures this test object and so must not stay behind in the program once the
    // test is over.
    program().screens().translateContent = {};
}

// A session that cannot be saved says so in the window (the card that
// offers to save it again), naming where its record was kept; its rows stay on screen, and the window is idle again.
TEST_F(PXTranslatePagerVCTest, ASessionThatCannotBeSavedSaysSoAndKeepsItsRows)
{
    scriptLanguages(peer, sources(), targets());
    open();
    blockSessionStore();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    // Read while the session is running, since the name is needed after the stop to find the kept
    // record and to check that the notice mentions it.
    const QString fileName = liveSession().fileName();
    engine->delegate->engineResult("Hello world", "你好世界", true);
    ASSERT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 1; }));
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->isPlaying);
    // Nothing reaches the history, and the record is found instead as a file of its own, named
    // after the session, which is checked below.
    EXPECT_TRUE(PersistKeys::historyListKey(program().defaults()).read().isEmpty());
    auto* card = window->findChild<UnsavedSessionCard*>();
    ASSERT_NE(card, nullptr);
    const QString notice = card->tipLab()->text();
    EXPECT_TRUE(notice.contains("会话未能保存")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(fileName + ".json")) << notice.toStdString();
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(fileName + ".json")));
    EXPECT_EQ(vc->dataArr().size(), 1) << "the rows stay on screen";
}

namespace {

// The middle of a view on the screen, checked to lie in its window's
// visible area (where a user can click it).
QPoint placeToClick(QWidget* view)
{
    const QPoint at = view->mapToGlobal(view->rect().center());
    const QRect shown = view->window()->geometry();
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    // geometry() leaves out the window's frame, so a point on the title bar would not count as
    // inside.
    EXPECT_TRUE(shown.contains(at)) << view->objectName().toStdString() << " at " << at.x() << "," << at.y()
                                    << " outside the window " << shown.x() << "," << shown.y() << " " << shown.width()
                                    << "x" << shown.height();
    return at;
}

}

// In the interpreting window as it is (900 x 200), the card of a session
// that could not be saved shows every control inside the window, and each
// answers a click of the pointer: "重试" on a store that still cannot be
// written says so and keeps the card, "另存为…" opens the save panel and
// writes the session where the user chose, and the close cross closes the
// card.
TEST_F(PXTranslatePagerVCTest, X11_TheUnsavedSessionCardsControlsLieInTheWindowAndAnswerTheirClicks)
{
    scriptLanguages(peer, sources(), targets());
    open();
    ASSERT_EQ(window->size(), QSize(900, 200));
    blockSessionStore();
    // Runs one session to its failed save and returns the card then on show. It is called twice,
    // so it first waits for the overlay of an earlier stop to go.
    const auto runUnsavedSession = [this]() -> UnsavedSessionCard* {
        // The last stop's overlay has gone.
        EXPECT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        EXPECT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
        engine->delegate->engineResult("Hello world", "你好世界", true);
        EXPECT_TRUE(TestEnv::waitFor([this] { return vc->dataArr().size() == 1; }));
        EXPECT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, 30000));
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        auto* card = window->findChild<UnsavedSessionCard*>();
        EXPECT_TRUE(TestEnv::waitFor(
            [&] {
                // Looked up again on each try, since the card may not exist yet when the wait
                // begins. The window must also be exposed, that is really on the screen, or a
                // pointer click would have nothing to hit.
                card = window->findChild<UnsavedSessionCard*>();
                return card && card->isVisible() && window->windowHandle()->isExposed();
            },
            30000));
        TestEnv::spin(100);
        return card;
    };
    UnsavedSessionCard* card = runUnsavedSession();
    ASSERT_NE(card, nullptr);
    const QString fileName = liveSession().unsavedRecord()->fileName;

    ShownHud::hideAll();
    ASSERT_TRUE(ScreenInput::clickAt(placeToClick(card->retryBtn())));
    ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::text().contains("仍无法保存"); }, 30000))
        << ShownHud::text().toStdString();
    // The same object is expected: a failed retry keeps the card and does not put a new one in its
    // place.
    EXPECT_EQ(window->findChild<UnsavedSessionCard*>(), card);

    ASSERT_TRUE(ScreenInput::clickAt(placeToClick(card->saveAsBtn())));
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            panel = window->findChild<QFileDialog*>();
            return panel && panel->isVisible();
        },
        30000));
    // The panel opens where the exports' do.
    EXPECT_EQ(panel->directory().absolutePath(), QDir(SaveLocation::startFolder()).absolutePath());
    const QString target = QDir(dir.path()).filePath("elsewhere.json");
    panel->selectFile(target);
    // The panel's own 保存.
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(target); }, 30000));
    // The copy is written; the session still waits for its save, and the
    // card says so.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return card->tipLab()->text() == UnsavedSessionCard::copyWrittenMessage(target); }, 30000))
        << card->tipLab()->text().toStdString();
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(liveSession().unsavedRecord().has_value());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the copy back with the program's own reader, which shows that it is a complete record
    // and not merely a file that exists.
    const std::optional<PXHistoryListModel> record
        = PXHistoryListModel::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->fileName, fileName);
    ASSERT_EQ(record->models.size(), 1);
    EXPECT_EQ(record->models[0].resultText, "你好世界");

    // The next session that cannot be saved, its card shown afresh: its
    // close cross.
    card->removeFromSuperview();
    // Makes sure the old card is out of sight. Otherwise the wait for a visible card in the next
    // run could be satisfied by this one.
    ASSERT_FALSE(card->isVisible());
    card = runUnsavedSession();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(ScreenInput::clickAt(placeToClick(card->closeImg())));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !card->isVisible(); }, 30000));
}

// As in the two tool windows: a start on the computer's own sound ends,
// with the reason, when the sound server cannot route it, and a capture
// that fails during the session is told.
TEST_F(PXTranslatePagerVCTest, SystemSoundThatCannotBeCapturedEndsTheStartAndCaptureFailuresAreTold)
{
    scriptLanguages(peer, sources(), targets());
    open();
    globalOptions().setIsMicRelay(false);
    setSystemSoundProblem(PXAudioDeviceManager::messageFor(PXAudioDeviceManager::RoutingResult::noSoundServer));
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    // Both are waited for, because the window's state and the session's are separate and the start
    // has to be undone in each.
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->isPlaying && !liveSession().isActive(); }));
    EXPECT_EQ(ShownHud::text(), "未检测到声音服务，无法使用系统声音");
    // The calls are joined into one text so that an entry which merely contains "engine.start" is
    // found too. The routing was tried, but the engine was not started.
    EXPECT_FALSE(log.calls.join(' ').contains("engine.start"));
    EXPECT_TRUE(log.calls.contains("route.system"));

    // The microphone needs no sound check.
    globalOptions().setIsMicRelay(true);
    // The sound problem set above is still in place, so this start succeeds only because the
    // microphone does not go through the routing check.
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    ShownHud::hideAll();
    // The failure comes from the recorders and not from the engine, and its text reaches the user
    // unchanged.
    program().recorders().voiceDidFail(1, "麦克风无法录音");
    EXPECT_EQ(ShownHud::text(), "麦克风无法录音");
}
