#include "live/LiveWindowSession.h"

#include "LiveFixture.h"
#include "kit/CustomButton.h"
#include "kit/KitTestUtil.h"
#include "kit/SaveLocation.h"
#include "live/UnsavedSessionCard.h"
#include "platform/core/Defaults.h"
#include "platform/ui/ViewController.h"
#include "records/UserKeys.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "support/FakeDesktop.h"
#include "support/ShownHud.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>

using namespace LiveTest;

namespace {

// A bare window around the session side: a start button, a clock, the
// overlay and a row table, with hooks that record what the window was asked.
class LiveWindowSessionTest : public LiveFixture {
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        window = new WindowHost();
        view = new ViewController();
        window->setContentController(view);
        window->resize(400, 300);
        button = new CustomButton(view);
        clock = new QLabel(QStringLiteral("0s"), view);
        overlay = new LoadingView(view);
        overlay->removeFromSuperview();
        table = new SubtitleTableView(view);
        window->show();
        globalOptions().setIsMicRelay(true);
    }
    void TearDown() override
    {
        liveSession().stop();
        delete overlay.data();
        LiveFixture::TearDown();
    }

    LiveWindowSession* make(LiveWindowSession::Options options = {})
    {
        LiveWindowSession::Hooks hooks;
        hooks.languagesReady = [this] { return languagesReady; };
        hooks.begin = [this] {
            calls << "begin";
            LiveSessionConfig config;
            config.micRelay = globalOptions().isMicRelay();
            config.historyTitle = QStringLiteral("测试");
            return session->start(config);
        };
        hooks.drawn = [this](bool running) { calls << (running ? "drawn running" : "drawn idle"); };
        hooks.stopped = [this] { calls << "stopped"; };
        hooks.interrupted = [this] { calls << "interrupted"; };
        LiveServices withDesktop = services();
        withDesktop.desktop = &desktop;
        session = new LiveWindowSession(view, withDesktop, hooks, options);
        session->setStartButton(button, { "开始", "结束", Qt::white, Qt::red, Qt::black, Qt::white });
        session->setClock(clock);
        session->setOverlay(overlay);
        session->bindRows(table);
        session->watchSession();
        return session;
    }

    void waitForTransition()
    {
        ASSERT_TRUE(TestEnv::waitFor([this] { return !session->isTransitioning(); }, 30000));
    }

    QPointer<ViewController> view;
    QPointer<CustomButton> button;
    QPointer<QLabel> clock;
    QPointer<LoadingView> overlay;
    QPointer<SubtitleTableView> table;
    LiveWindowSession* session = nullptr;
    bool languagesReady = true;
    QStringList calls;
    FakeDesktop desktop;
};

}

// Each reason to refuse a start is told over the window and nothing starts.
TEST_F(LiveWindowSessionTest, ARefusedStartSaysWhyAndStartsNothing)
{
    struct Case {
        const char* what;
        bool anotherSession;
        bool languages;
        QString notice; // empty: the start goes ahead
    };
    const Case cases[] = {
        { "another session holds the audio", true, true, "已有翻译正在进行，请先结束" },
        { "the languages did not load", false, false, "语言列表加载失败，请稍后重试" },
        { "a session first, then the languages", true, false, "已有翻译正在进行，请先结束" },
        { "nothing in the way", false, true, QString() },
    };
    make();
    for (const Case& c : cases) {
        calls.clear();
        ShownHud::hideAll();
        if (c.anotherSession)
            holdAnotherSession();
        languagesReady = c.languages;

        session->press();
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(session->playing) << c.what;
            EXPECT_EQ(calls.value(1), "begin") << c.what;
            EXPECT_TRUE(session->isOwnSession()) << c.what;
            waitForTransition();
            session->press();
            waitForTransition();
        } else {
            EXPECT_FALSE(session->playing) << c.what;
            EXPECT_FALSE(calls.contains("begin")) << c.what;
            EXPECT_EQ(ShownHud::text(), c.notice) << c.what;
            EXPECT_EQ(ShownHud::over(), window.data()) << c.what;
            EXPECT_FALSE(session->isOwnSession()) << c.what;
        }
        liveSession().stop();
        EXPECT_FALSE(liveSession().isActive()) << c.what;
    }
}

// Whether the computer's own sound can be captured the sound server tells
// the start (it may take a while): one that cannot returns the control to
// idle with the reason, and no engine starts; the microphone needs no
// loopback.
TEST_F(LiveWindowSessionTest, ASystemSoundStartTheServerCannotRouteEndsWithTheReason)
{
    const QString noSound = PXAudioDeviceManager::messageFor(PXAudioDeviceManager::RoutingResult::noSoundServer);
    struct Case {
        const char* what;
        bool micRelay;
        QString notice; // empty: the session runs
    };
    const Case cases[] = {
        { "the computer's own sound cannot be captured", false, noSound },
        { "the microphone needs no loopback", true, QString() },
    };
    setSystemSoundProblem(noSound);
    make();
    for (const Case& c : cases) {
        log.calls.clear();
        ShownHud::hideAll();
        globalOptions().setIsMicRelay(c.micRelay);
        session->press();
        waitForTransition();
        if (c.notice.isEmpty()) {
            ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }))
                << c.what;
            EXPECT_TRUE(session->playing) << c.what;
            session->press();
            waitForTransition();
        } else {
            ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000)) << c.what;
            EXPECT_FALSE(session->playing) << c.what;
            EXPECT_EQ(button->titleLab()->text(), "开始") << c.what;
            EXPECT_EQ(ShownHud::text(), c.notice) << c.what;
            EXPECT_EQ(ShownHud::over(), window.data()) << c.what;
            EXPECT_FALSE(log.calls.join(' ').contains("engine.start")) << c.what;
            EXPECT_TRUE(log.calls.contains("route.restore")) << c.what;
        }
        EXPECT_FALSE(liveSession().isActive()) << c.what;
    }
}

// Start: the button turns to "结束" behind the "初始化中..." overlay, its
// title disabled until the overlay goes; presses during the transition do
// nothing; the clock starts at zero and ticks. Stop: the same overlay says
// "结束保存中..." and the session is stopped and saved.
TEST_F(LiveWindowSessionTest, StartAndStopRunBehindTheTransition)
{
    make();
    clock->setText("00:09:09");
    session->press();
    EXPECT_TRUE(session->playing);
    EXPECT_EQ(calls, QStringList({ "drawn running", "begin" }));
    EXPECT_EQ(button->titleLab()->text(), "结束");
    EXPECT_FALSE(button->titleLab()->isEnabled());
    EXPECT_TRUE(overlay->isAttached());
    EXPECT_EQ(overlay->tipLab()->text(), "初始化中...");
    EXPECT_EQ(clock->text(), "00:00:00");
    EXPECT_TRUE(globalOptions().isTranslate());

    session->press(); // during the transition: nothing
    EXPECT_TRUE(session->playing);
    EXPECT_TRUE(liveSession().isActive());

    waitForTransition();
    EXPECT_FALSE(overlay->isAttached());
    EXPECT_TRUE(button->titleLab()->isEnabled());
    liveSession().tickElapsedTime();
    EXPECT_GE(session->elapsedSeconds(), 1);
    EXPECT_EQ(session->elapsedSeconds(), liveSession().timeStr());
    EXPECT_EQ(clock->text(), LiveSession::clockText(session->elapsedSeconds()));

    session->rows()->appendRow(SubtitleRows::makeRow("Hello", "你好"));
    EXPECT_EQ(table->numberOfRows(), 1);

    calls.clear();
    session->press();
    EXPECT_FALSE(session->playing);
    EXPECT_EQ(calls, QStringList({ "drawn idle", "stopped" }));
    EXPECT_EQ(button->titleLab()->text(), "开始");
    EXPECT_EQ(overlay->tipLab()->text(), "结束保存中...");
    ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000));
    EXPECT_FALSE(globalOptions().isTranslate());
    waitForTransition();
    EXPECT_EQ(PersistKeys::historyListKey(program().defaults()).read().size(), 1);
}

// A stop while the service still owes its last answers: "结束保存中..."
// stays, and the control stays closed, until the session is saved.
TEST_F(LiveWindowSessionTest, TheSavingOverlayStaysUntilTheLastAnswersAreIn)
{
    make();
    session->press();
    waitForTransition();
    engine->waitsAtFinish = true;
    session->press();
    EXPECT_EQ(overlay->tipLab()->text(), "结束保存中...");
    TestEnv::spin(2000);
    EXPECT_TRUE(session->isTransitioning());
    EXPECT_TRUE(overlay->isAttached());
    EXPECT_FALSE(button->titleLab()->isEnabled());
    session->press(); // no new start while the last one is saved
    EXPECT_FALSE(session->playing);
    EXPECT_EQ(PersistKeys::historyListKey(program().defaults()).read().size(), 0);

    engine->delegate->engineResult("Last", "最后", true);
    engine->delegate->engineStopped();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000));
    waitForTransition();
    EXPECT_FALSE(overlay->isAttached());
    EXPECT_TRUE(button->titleLab()->isEnabled());
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(program().defaults()).read();
    ASSERT_EQ(records.size(), 1);
    ASSERT_EQ(records[0].models.size(), 1);
    EXPECT_EQ(records[0].models[0].sourceText, "Last");
}

// A start that does not go through (no engine) returns the control to idle
// with the reason; the overlay still runs its course.
TEST_F(LiveWindowSessionTest, AStartWithoutAnEngineReturnsToIdle)
{
    changeParts([](LiveSession::Parts& parts) { parts.engines = {}; });
    make();
    session->press();
    EXPECT_FALSE(session->playing);
    EXPECT_EQ(button->titleLab()->text(), "开始");
    EXPECT_EQ(ShownHud::text(), "翻译引擎不可用");
    EXPECT_EQ(calls.last(), "drawn idle");
    EXPECT_FALSE(session->isOwnSession());
    waitForTransition();
    EXPECT_FALSE(overlay->isAttached());
}

// The engine ends the session on its own: the control returns to idle and
// the reason is told, with or without the stop transition as the window
// asks; a session stopped from elsewhere returns the control to idle too.
TEST_F(LiveWindowSessionTest, TheControlFollowsASessionThatEndsWithoutItsButton)
{
    struct Case {
        const char* what;
        bool transition;
        bool fromElsewhere;
        QStringList calls;
    };
    const Case cases[] = {
        { "engine lost, no transition", false, false, { "drawn idle", "interrupted", "stopped" } },
        { "engine lost, through the transition", true, false, { "drawn idle", "stopped" } },
        { "stopped from elsewhere", false, true, { "drawn idle", "stopped" } },
    };
    for (const Case& c : cases) {
        delete session;
        make({ .transitionOnInterruption = c.transition, .quietUnstartedStop = false });
        session->press();
        waitForTransition();
        ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; })) << c.what;
        calls.clear();
        ShownHud::hideAll();
        if (c.fromElsewhere) {
            liveSession().stop();
        } else {
            engine->delegate->engineFailed(QStringLiteral("连接已断开"));
            engine->delegate->engineLost();
        }
        ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000)) << c.what;
        EXPECT_FALSE(session->playing) << c.what;
        EXPECT_EQ(button->titleLab()->text(), "开始") << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(overlay->isAttached(), c.transition) << c.what;
        if (!c.fromElsewhere) {
            EXPECT_EQ(ShownHud::text(), "连接已断开") << c.what;
        }
        waitForTransition();
    }
}

// A stop while the engine is still connecting: nothing was recorded, so a
// window that asks for it goes back to idle without the saving overlay.
TEST_F(LiveWindowSessionTest, AStopBeforeTheEngineIsReadySkipsTheSavingOverlayWhenAsked)
{
    engineReadyOnStart = false;
    for (const bool quiet : { true, false }) {
        delete session;
        make({ .transitionOnInterruption = false, .quietUnstartedStop = quiet });
        session->press();
        waitForTransition();
        ASSERT_EQ(liveSession().state(), LiveSessionState::starting);
        session->press();
        EXPECT_FALSE(session->playing);
        EXPECT_EQ(overlay->isAttached(), !quiet) << quiet;
        EXPECT_EQ(session->isTransitioning(), !quiet) << quiet;
        EXPECT_TRUE(button->titleLab()->isEnabled() == quiet) << quiet;
        ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000));
        waitForTransition();
    }
}

// The disk fills during a session: the recording stops taking sound and the
// window says so at once, while the session goes on. At the stop nothing
// can be written (the saved-session folder and the recording's folder are
// full): the rows stay on the window and a card offers to save them again.
// "重试" with the disk still full says so and keeps the card; once space was
// freed it saves the session with every row. "另存为…" first writes a copy of
// the record to the file the user chose, and the session still waits for
// "重试".
TEST_F(LiveWindowSessionTest, ASessionTheFullDiskCouldNotSaveIsSavedAgainWithAllItsRows)
{
    for (const bool saveAs : { false, true }) {
        SCOPED_TRACE(saveAs ? "another file" : "again in its list");
        ShownHud::hideAll();
        make();
        auto* recorder = static_cast<LiveFakes::Recorder*>(liveSession().parts().recorder.get());
        recorder->diskFull = false;
        session->press();
        waitForTransition();
        ASSERT_EQ(liveSession().state(), LiveSessionState::running);
        const QString fileName = liveSession().fileName();
        for (int i = 1; i <= 6; ++i)
            engine->delegate->engineResult(QStringLiteral("Sentence %1").arg(i), QStringLiteral("第%1句").arg(i), true);
        ASSERT_TRUE(TestEnv::waitFor([this] { return session->rows()->count() == 6; }));

        recorder->diskFull = true;
        ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::text() == LiveSession::recordingStoppedMessage(); }, 30000))
            << ShownHud::text().toStdString();
        EXPECT_EQ(ShownHud::over(), window.data());
        EXPECT_EQ(liveSession().state(), LiveSessionState::running);

        QDir(SavedSessionStore::rootFolder()).removeRecursively();
        blockSessionStore();
        session->press();
        ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }, 30000));
        waitForTransition();
        UnsavedSessionCard* card = session->unsavedCard();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(card->tipLab()->text().contains("会话未能保存")) << card->tipLab()->text().toStdString();
        EXPECT_EQ(card->retryBtn()->titleLab()->text(), "重试");
        EXPECT_EQ(card->saveAsBtn()->titleLab()->text(), "另存为…");
        EXPECT_FALSE(card->retryBtn()->geometry().intersects(card->saveAsBtn()->geometry()));
        EXPECT_EQ(session->rows()->count(), 6) << "the rows stay on the window";
        EXPECT_EQ(liveSession().unsavedSessionId(), session->sessionId());

        // Still full: said, and the card stays.
        KitTest::clickCenter(card->retryBtn());
        EXPECT_TRUE(ShownHud::text().contains("仍无法保存")) << ShownHud::text().toStdString();
        EXPECT_EQ(session->unsavedCard(), card);

        QFile::remove(SavedSessionStore::rootFolder());
        recorder->diskFull = false;
        QList<PXHistoryListModel> saved;
        if (saveAs) {
            // The panel opens where the exports' do, proposing a name of its
            // own; the copy is written where the user chose, the card says
            // where (the link copied, as an export does) and that the
            // session still waits for its save, which "重试" then makes.
            const QString target = QDir(dir.path()).filePath("elsewhere.json");
            desktop.answer(target);
            const int panels = int(desktop.panels.size());
            KitTest::clickCenter(card->saveAsBtn());
            ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(target); }, 30000));
            ASSERT_EQ(desktop.panels.size(), panels + 1);
            EXPECT_TRUE(desktop.panels.last().save);
            EXPECT_EQ(desktop.panels.last().choice.folder, SaveLocation::startFolder());
            EXPECT_EQ(desktop.panels.last().choice.suggestedName, "会话记录-" + fileName + ".json");
            EXPECT_EQ(session->unsavedCard(), card);
            EXPECT_EQ(card->tipLab()->text(), UnsavedSessionCard::copyWrittenMessage(target));
            QString shown = card->tipLab()->text();
            shown.remove(QChar(0x200B));
            EXPECT_TRUE(shown.contains("“" + QDir::toNativeSeparators(dir.path()) + "”")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("重试")) << shown.toStdString();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), SaveLocation::fileUrlText(target));
            EXPECT_EQ(liveSession().unsavedSessionId(), session->sessionId());
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::optional<PXHistoryListModel> record
                = PXHistoryListModel::fromJson(QJsonDocument::fromJson(file.readAll()).object());
            ASSERT_TRUE(record.has_value());
            EXPECT_EQ(record->fileName, fileName);
            EXPECT_EQ(record->models.size(), 6);
            EXPECT_TRUE(PersistKeys::historyListKey(program().defaults()).read().isEmpty());
        }
        {
            KitTest::clickCenter(card->retryBtn());
            EXPECT_EQ(session->unsavedCard(), nullptr);
            EXPECT_EQ(liveSession().unsavedSessionId(), 0u);
            saved = PersistKeys::historyListKey(program().defaults()).read();
        }
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0].fileName, fileName);
        ASSERT_EQ(saved[0].models.size(), 6);
        EXPECT_EQ(saved[0].models[5].resultText, "第6句");
        delete session;
        session = nullptr;
        QFile::remove(SavedSessionStore::rootFolder());
        QDir(SavedSessionStore::rootFolder()).removeRecursively();
    }
}
