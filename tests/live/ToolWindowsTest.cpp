/*
 * Opens the speech recognition and headphones windows on the fixture's scripted peer and takes
 * them through start, results, stop and saving. The language lists are scripted on peer before
 * openTool, because opening a window requests them. After a start the test plays the speech
 * service by calling engine->delegate, then reads rows, labels, shared messages, settings and the
 * stored history. Results reach the window with a delay, so a check on them waits with
 * TestEnv::waitFor, and a short spin gives an unwanted extra result time to appear.
 */
#include "LiveFixture.h"
#include "kit/CustomButton.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "live/UnsavedSessionCard.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateEjCell.h"
#include "live/rows/TranslateSbCell.h"
#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/UserKeys.h"
#include "speech/LiveFakes.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "support/Input.h"
#include "support/ShownHud.h"

#include <QImage>
#include <QJsonDocument>
#include <QMutex>
#include <QThread>
#include <type_traits>

using namespace LiveTest;

namespace {

// Holds what the tests of both tool windows share: opening a window, pressing its button, and
// swapping single parts of the live session for callbacks the test can watch.
class ToolWindows : public LiveFixture {
protected:
    // The sessions saved in the program's settings.
    QList<PXHistoryListModel> storedHistory() { return PersistKeys::historyListKey(program().defaults()).read(); }
    void SetUp() override { LiveFixture::SetUp(); }
    void TearDown() override { LiveFixture::TearDown(); }

    // Replaces only the session's speaker part, so the text to be spoken goes to the test's
    // function. The tests call it before they start a session.
    void setSpeaker(std::function<void(const QString&)> speak)
    {
        // The lambda borrows speak by reference and moves it out, so it has to run once, before
        // setSpeaker returns.
        changeParts([&](LiveSession::Parts& parts) { parts.speaker = std::move(speak); });
    }

    // Opens a tool window and returns its controller once the lists' loading overlay is gone. The
    // argument counts the requests the peer has had in the whole test, not those of this window:
    // speech recognition asks for 1 list and headphones for 2, so headphones opened second pass 3.
    template <typename VC> VC* openTool(int lists)
    {
        window = new WindowHost();
        window->setStyleMask(15);
        window->setBackgroundColor(Qt::white);
        VC* content = nullptr;
        // The headphones controller takes a speech manager as well. The choice is made at compile
        // time because an ordinary if would need both constructor calls to compile for each
        // controller type.
        if constexpr (std::is_same_v<VC, HeadphonesTranslateVC>)
            content = new VC(services(), program().headphonesSpeechManager());
        else
            content = new VC(services());
        window->setContentController(content);
        window->show();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. After a failed wait the controller is still returned.
        EXPECT_TRUE(peer.waitForRequests(lists));
        EXPECT_TRUE(TestEnv::waitFor([content] { return !content->tipView()->isAttached(); }, 30000));
        return content;
    }

    // Presses start (or stop) and lets the overlay go.
    void press(LiveToolVC* vc)
    {
        // The same call starts an idle session and stops a running one. The result of the wait is
        // dropped, so an overlay that stays longer than 3 seconds does not fail here; the tests
        // check isPlaying or the session afterwards.
        vc->didTap1();
        TestEnv::waitFor([vc] { return !vc->isTransitioning(); }, 3000);
    }

    // The messages the session shared, in order; it stays empty unless captureShares was called.
    QStringList shared;
    void captureShares()
    {
        // The callback keeps a pointer to the fixture and appends to shared, in place of the share
        // part the session had.
        changeParts(
            [this](LiveSession::Parts& parts) { parts.share = [this](const QString& message) { shared << message; }; });
    }
    // Text that is not a JSON object gives an empty object, whose fields read as "" and false, so
    // a check for a filled field fails instead of crashing.
    static QJsonObject message(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
};

// ---- speech recognition ---------------------------------------------------

TEST_F(ToolWindows, SpeechRecognitionFirstOpeningChoosesMicrophoneSize14AndEnglish)
{
    scriptLanguages(peer, sources(), targets());
    // Set to false first, so that true further down can only come from opening the window.
    globalOptions().setIsMicRelay(false);
    auto* vc = openTool<SpeechRecognitionVC>(1);
    // Leaves time for a second list request to arrive, so that the count of exactly one means
    // something.
    TestEnv::spin(100);
    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest& request = peer.requests().first();
    EXPECT_EQ(request.path, "/api/language/getlist");
    EXPECT_EQ(request.query.queryItemValue("type"), "4");
    EXPECT_EQ(request.query.queryItemValue("isOriginal"), "1");
    EXPECT_EQ(vc->deviceBtn()->currentText(), "麦克风");
    EXPECT_TRUE(globalOptions().isMicRelay());
    EXPECT_EQ(vc->sizeFont, "14");
    EXPECT_EQ(vc->languageBtn()->currentText(), "英语（美国）");
    ASSERT_TRUE(vc->leftModel.has_value());
    EXPECT_EQ(vc->leftModel->originalKey, "en-US");
    EXPECT_EQ(vc->titleLab()->text(), "语音识别");
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "开始识别");
}

TEST_F(ToolWindows, SpeechRecognitionRestoresStoredChoicesAndIgnoresBadOnes)
{
    scriptLanguages(peer, sources(), targets());
    // Both settings hold positions in a pop-up, not values: device 0 turns the microphone relay
    // off, and size 2 stands for a font of 20.
    program().defaults().setValue("yysbsb_key", 0);
    program().defaults().setValue("yysbsize_key", 2);
    LanguageListModel::store(
        program().defaults(), "yysbyyModel", LanguageListModel::initFromJSON(Json(lang("日语", "ja-JP", "ja"))));
    auto* vc = openTool<SpeechRecognitionVC>(1);
    EXPECT_EQ(vc->deviceBtn()->currentIndex(), 0);
    EXPECT_FALSE(globalOptions().isMicRelay());
    EXPECT_EQ(vc->sizeFont, "20");
    // The stored language has to stay chosen after the server's list of four has filled the
    // pop-up, so the name is read only then.
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->languageBtn()->count() == 4; }));
    EXPECT_EQ(vc->languageBtn()->currentText(), "日语");
    delete window.data();

    // Neither 7 nor -3 is a position in its pop-up. The window falls back to device 1, the
    // microphone, and to size 14, as at a first opening.
    program().defaults().setValue("yysbsb_key", 7);
    program().defaults().setValue("yysbsize_key", -3);
    // The first window's request still counts, so the second opening waits for two.
    auto* again = openTool<SpeechRecognitionVC>(2);
    EXPECT_EQ(again->deviceBtn()->currentIndex(), 1);
    EXPECT_EQ(again->sizeFont, "14");
}

TEST_F(ToolWindows, SpeechRecognitionChoicesAreStored)
{
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    vc->deviceBtn()->setCurrentIndex(0);
    // The handler works from the position the pop-up has at the moment of the call, so the
    // position is set first. The same holds for toSelct1 and toSelct2.
    vc->toSelct();
    EXPECT_EQ(program().defaults().value("yysbsb_key").toInt(), 0);
    EXPECT_FALSE(globalOptions().isMicRelay());
    vc->languageBtn()->setCurrentIndex(3);
    vc->toSelct1();
    EXPECT_EQ(LanguageListModel::stored(program().defaults(), "yysbyyModel")->name, "日语");
    vc->sizeBtn()->setCurrentIndex(3);
    vc->toSelct2();
    // The position 3 is stored, while sizeFont becomes the text "24" that belongs to it.
    EXPECT_EQ(program().defaults().value("yysbsize_key").toInt(), 3);
    EXPECT_EQ(vc->sizeFont, "24");
}

// A recording that cannot be made when 开始识别 is clicked (its folder
// full) is told over the window at once, saying that the rows are still
// kept; the session runs on and is saved with its rows.
TEST_F(ToolWindows, ARecordingThatCannotBeMadeIsToldAtTheStartAndTheRowsAreStillSaved)
{
    scriptLanguages(peer, sources(), targets());
    // The cast is unchecked and holds only while the fixture's own fake is the session's recorder
    // part. The flag is set before the click because the recording is made at the start.
    auto* recorder = static_cast<LiveFakes::Recorder*>(liveSession().parts().recorder.get());
    recorder->cannotCreate = true;
    auto* vc = openTool<SpeechRecognitionVC>(1);
    TestInput::click(vc->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([this] { return liveSession().state() == LiveSessionState::running; }));
    const QString told = LiveSession::recordingNotMadeMessage(recorder->recordingProblem());
    // The whole text is compared with the message built from this recorder's problem, so another
    // notice does not pass.
    ASSERT_TRUE(TestEnv::waitFor([&] { return ShownHud::text() == told; })) << ShownHud::text().toStdString();
    EXPECT_EQ(ShownHud::over(), window.data());
    EXPECT_TRUE(vc->isPlaying);

    engine->delegate->engineText("still kept.", true);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 1; }));
    // The button is clicked for real here instead of through press, so the wait for the overlay
    // has to be written out before the second click.
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->isTransitioning(); }));
    // Takes the notice away, so that the last check of the test can tell whether the stop shows it
    // again.
    ShownHud::hideAll();
    TestInput::click(vc->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([this] { return !liveSession().isActive(); }));
    const QList<PXHistoryListModel> saved = storedHistory();
    ASSERT_EQ(saved.size(), 1);
    ASSERT_EQ(saved[0].models.size(), 1);
    EXPECT_EQ(saved[0].models[0].sourceText, "still kept.");
    EXPECT_NE(ShownHud::text(), told) << "said again at the end";
}

TEST_F(ToolWindows, SpeechRecognitionTranscribesSharesAndSavesTheSession)
{
    scriptLanguages(peer, sources(), targets());
    captureShares();
    auto* vc = openTool<SpeechRecognitionVC>(1);
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    // One entry is added for each engine made, so the list also shows that the start made only
    // one.
    EXPECT_EQ(engineKinds, QList<int> { int(LiveEngineKind::cloudRecognition) });
    // The microphone needs no special routing, so its start restores the route; system sound logs
    // route.system instead.
    EXPECT_TRUE(log.calls.contains("route.restore"));
    EXPECT_TRUE(globalOptions().isTranslate());
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "结束识别");
    EXPECT_FALSE(vc->deviceBtn()->isEnabled());
    EXPECT_FALSE(vc->languageBtn()->isEnabled());
    EXPECT_TRUE(vc->sizeBtn()->isEnabled());

    // An interim text goes to the line under the table and makes no row.
    engine->delegate->engineText("hello", false);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->centerLab()->text() == "hello"; }));
    engine->delegate->engineText("hello world.", true);
    // An empty final text is dropped: of the three finals sent here, two become rows and two are
    // shared.
    engine->delegate->engineText("", true);
    engine->delegate->engineText("second", true);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 2; }));
    // A row made from the empty text would arrive late, so the count is read again after a pause.
    TestEnv::spin(50);
    EXPECT_EQ(vc->rows()->count(), 2);
    EXPECT_EQ(vc->rows()->rowAt(0)->sourceText, "hello world.");
    EXPECT_EQ(vc->rows()->rowAt(0)->resultText, "");
    // The interim line keeps its text when a sentence is final.
    EXPECT_EQ(vc->centerLab()->text(), "hello");
    // The interim "hello" is not among the shared messages; in this window only final sentences
    // are shared.
    ASSERT_EQ(shared.size(), 2);
    const QJsonObject first = message(shared[0]);
    EXPECT_EQ(first["originalText"].toString(), "hello world.");
    EXPECT_EQ(first["translatedText"].toString(), "");
    EXPECT_TRUE(first["isSentence"].toBool());
    EXPECT_EQ(first["shareId"].toString(), "u7");

    // Waiting for the clock to reach one second also gives sound time to flow, which the frame
    // count below relies on.
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->timeLab()->text() == "00:00:01"; }, 30000));
    const int frames = engine->frames.load();
    EXPECT_GT(frames, 0);
    press(vc);
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_FALSE(globalOptions().isTranslate());
    EXPECT_TRUE(vc->deviceBtn()->isEnabled());
    // The history can be read straight away because press has waited for the stop to finish.
    const QList<PXHistoryListModel> history = storedHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].title, "语音识别(麦克风)");
    EXPECT_EQ(history[0].type, 0);
    EXPECT_EQ(history[0].models.size(), 2);
    EXPECT_FALSE(history[0].fileName.isEmpty());

    // The next session starts with an empty red line as well as no rows.
    press(vc);
    // Nothing has been said in this session yet, so text or rows found here would be left over
    // from the session before.
    EXPECT_TRUE(vc->centerLab()->text().isEmpty());
    EXPECT_EQ(vc->rows()->count(), 0);
    press(vc);
}

// Once 结束识别 is pressed, the red line under the table holds nothing stale:
// the last sentence's final text, coming after the press, takes its place
// as a row, an interim text said meanwhile does not show, and an interim
// text that never became final goes with the session's end.
TEST_F(ToolWindows, SpeechRecognitionLeavesNoInterimLineAfterTheStop)
{
    const struct {
        const char* name;
        bool finalAfterStop; // the engine's last answer is a final text
    } cases[] = {
        { "the last sentence's final text comes after the press", true },
        { "the last sentence never became final", false },
    };
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the wait below is met by the engine of this case's start and not by the
        // one left from the previous case.
        engine = nullptr;
        press(vc);
        ASSERT_TRUE(vc->isPlaying);
        ASSERT_TRUE(TestEnv::waitFor([&] { return engine && engine->delegate; }));
        // Makes the fake engine hold its finish until the test calls engineStopped, which keeps
        // the session in the stopping state while late texts are sent.
        engine->waitsAtFinish = true;
        engine->delegate->engineText("第一句，时长2.0秒。", true);
        engine->delegate->engineText("第二句，时长3.5", false);
        ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->centerLab()->text() == "第二句，时长3.5"; }));

        // The tap is made directly instead of through press, so that the window can be checked
        // while the session is still stopping.
        vc->didTap1();
        ASSERT_FALSE(vc->isPlaying);
        ASSERT_EQ(liveSession().state(), LiveSessionState::stopping);
        // Differs from the text before the press only by its last character, so the line below
        // shows whether this later text was taken.
        engine->delegate->engineText("第二句，时长3.5秒", false);
        TestEnv::spin(50);
        EXPECT_EQ(vc->centerLab()->text(), "第二句，时长3.5") << "an interim text after the press does not show";
        if (c.finalAfterStop)
            engine->delegate->engineText("第二句，时长3.5秒。", true);
        engine->delegate->engineStopped();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !liveSession().isActive(); }));
        ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->isTransitioning(); }));
        EXPECT_EQ(vc->centerLab()->text(), "");
        // With a late final there are 2 rows, the first sentence and the second. Without it only
        // the first remains, and the unfinished second sentence is neither shown nor saved. The
        // second case counts from zero because a start empties the table.
        EXPECT_EQ(vc->rows()->count(), c.finalAfterStop ? 2 : 1);
        EXPECT_EQ(vc->rows()->rowAt(vc->rows()->count() - 1)->sourceText,
            c.finalAfterStop ? "第二句，时长3.5秒。" : "第一句，时长2.0秒。");
        // Each case saves a session of its own, so the last entry in the history is this case's.
        EXPECT_EQ(storedHistory().last().models.size(), vc->rows()->count());
    }
}

TEST_F(ToolWindows, SpeechRecognitionOfSystemSoundIsTitledSoAndAnEmptySessionLeavesNothing)
{
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    vc->deviceBtn()->setCurrentIndex(0);
    vc->toSelct();
    // Silence matters here: a session without rows that did hear sound is kept for its recording,
    // so only a silent one leaves nothing.
    frames->amplitude = 0; // nothing plays
    press(vc);
    EXPECT_TRUE(log.calls.contains("route.system"));
    press(vc);
    EXPECT_TRUE(storedHistory().isEmpty());
    // Only the beginning of the entry is compared, whatever follows it in the log.
    EXPECT_TRUE(
        std::any_of(log.calls.begin(), log.calls.end(), [](const QString& c) { return c.startsWith("rec.delete"); }));

    press(vc);
    // The sound is still silent in this session, so the one row alone is reason enough to save it.
    engine->delegate->engineText("from the speakers", true);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 1; }));
    press(vc);
    ASSERT_EQ(storedHistory().size(), 1);
    EXPECT_EQ(storedHistory()[0].title, "语音识别(系统)");
}

// A speech service that hears the sound and never answers is told in the
// window while the session runs; the session's recording is kept at the
// stop, as a saved session without lines.
TEST_F(ToolWindows, SpeechRecognitionSaysWhenTheServiceDoesNotAnswerAndKeepsTheRecording)
{
    scriptLanguages(peer, sources(), targets());
    // Shortens the wait for an answer before the session starts, so that the notice comes soon
    // after the start.
    liveSession().setAnswerTimeout(400);
    auto* vc = openTool<SpeechRecognitionVC>(1);
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    // Taken while the session runs, to compare with the recording on disk and with the saved entry
    // after the stop.
    const QString fileName = liveSession().fileName();
    ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::text().contains("语音服务没有应答"); }, 30000));
    EXPECT_TRUE(ShownHud::showing());
    EXPECT_TRUE(vc->isPlaying) << "the session goes on";
    press(vc);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(fileName + ".caf")));
    const QList<PXHistoryListModel> history = storedHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].fileName, fileName);
    EXPECT_EQ(history[0].title, "语音识别(麦克风)");
    EXPECT_TRUE(history[0].models.isEmpty());
}

// The headphones window says so when its session cannot be saved.
TEST_F(ToolWindows, HeadphonesSayWhenTheSessionCannotBeSaved)
{
    scriptLanguages(peer, sources(), targets());
    setSpeaker([](const QString&) {});
    auto* vc = openTool<HeadphonesTranslateVC>(2);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rightLanguages.size() == 4; }));
    // Blocked only after the window has opened and before the start, so that the saving at the
    // stop is what fails.
    blockSessionStore();
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    const QString fileName = liveSession().fileName();
    engine->delegate->engineResult("Hello", "你好", true);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 1; }));
    press(vc);
    EXPECT_FALSE(vc->isPlaying);
    // The card is looked for among the window's children; the null check comes before its label is
    // read.
    auto* card = window->findChild<UnsavedSessionCard*>();
    ASSERT_NE(card, nullptr);
    const QString notice = card->tipLab()->text();
    EXPECT_TRUE(notice.contains("会话未能保存")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(fileName + ".json")) << notice.toStdString();
    // The file named in the notice has to exist, and the row stays in the window too, so the user
    // still has the session's text.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(fileName + ".json")));
    EXPECT_EQ(vc->rows()->count(), 1);
}

TEST_F(ToolWindows, OnlyOneLiveSessionAtATime)
{
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    // Takes the live session first, so the tap below meets one that is already running.
    holdAnotherSession();
    vc->didTap1();
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(ShownHud::text(), "已有翻译正在进行，请先结束");
    // The refusal comes before an engine is made, so the session already running is not disturbed
    // by a second one.
    EXPECT_TRUE(engineKinds.isEmpty());
    // The notice is shown over the tool window the user pressed in, which
    // may lie over the main window.
    EXPECT_EQ(ShownHud::over(), window.data());
    EXPECT_TRUE(ShownHud::showing());
    EXPECT_FALSE(ProgressHUD::over(*mainWindow).isShowing()) << "the main window's HUD stays as it was";

    // A window that is not on screen leaves its notices to the main window.
    ShownHud::hideAll();
    window->hide();
    // The same refusal again, this time from a window that is hidden.
    vc->didTap1();
    EXPECT_EQ(ShownHud::over(), mainWindow.data());
}

TEST_F(ToolWindows, SystemSoundWithoutTheLoopbackDoesNotStart)
{
    scriptLanguages(peer, sources(), targets());
    // The problem is set before the first start, so that the microphone session that follows shows
    // it does not matter there.
    setSystemSoundProblem(PXAudioDeviceManager::messageFor(PXAudioDeviceManager::RoutingResult::noLoopback));
    auto* vc = openTool<SpeechRecognitionVC>(1);
    press(vc);
    EXPECT_TRUE(vc->isPlaying); // the microphone needs no loopback
    press(vc);
    vc->deviceBtn()->setCurrentIndex(0);
    vc->toSelct();
    // The microphone session has logged its own engine start; without clearing, the last check of
    // the test would find it.
    log.calls.clear();
    vc->didTap1();
    // The failure comes back from the routing after the tap, so both the window and the session
    // are waited for.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->isPlaying && !liveSession().isActive(); }));
    EXPECT_TRUE(ShownHud::text().contains("CorvelOutput 2ch"));
    EXPECT_TRUE(log.calls.contains("route.system"));
    // Searched in the joined text because an entry carries the languages after the name, as in
    // "engine.start en-US zh-Hans"; comparing whole entries with "engine.start" would find
    // nothing.
    EXPECT_FALSE(log.calls.join(' ').contains("engine.start"));
}

TEST_F(ToolWindows, SpeechRecognitionWithoutLanguagesDoesNotStart)
{
    // Both lists arrive empty. The overlay still goes, so the window opens, but no language is
    // chosen and the start is refused with a notice.
    scriptLanguages(peer, QJsonArray(), QJsonArray());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    vc->didTap1();
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(ShownHud::text(), "语言列表加载失败，请稍后重试");
}

TEST_F(ToolWindows, FontSizeChangeRedrawsTheRowsDuringASession)
{
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<SpeechRecognitionVC>(1);
    press(vc);
    engine->delegate->engineText("a sentence", true);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 1; }));
    vc->sizeBtn()->setCurrentIndex(3);
    vc->toSelct2();
    // Gives the table time to redraw before the cell is asked for, so the font is read from the
    // row as it now stands.
    TestEnv::spin(50);
    auto* cell = qobject_cast<TranslateSbCell*>(vc->mTableView()->viewAtRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sourceLab()->font().pixelSize(), 24);
    EXPECT_TRUE(vc->isPlaying);
    press(vc);
}

// ---- headphones -----------------------------------------------------------

TEST_F(ToolWindows, HeadphonesLoadBothListsAndMakeTheMicrophoneTheInput)
{
    scriptLanguages(peer, sources(), targets());
    globalOptions().setIsMicRelay(false);
    program().defaults().setValue("ej_translate_size_key", 1);
    LanguageListModel::store(
        program().defaults(), "ejRightModel", LanguageListModel::initFromJSON(Json(lang("日语", "ja-JP", "ja"))));
    auto* vc = openTool<HeadphonesTranslateVC>(2);
    // The overlay's end alone is not relied on; both lists have to be filled before the names are
    // read.
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rightLanguages.size() == 4 && vc->leftLanguages.size() == 4; }));
    QStringList asked;
    for (const RecordedRequest& r : peer.requests())
        asked << r.query.queryItemValue("type") + "/" + r.query.queryItemValue("isOriginal");
    // The source list is asked for first and the target list second, and nothing else is
    // requested.
    EXPECT_EQ(asked, (QStringList { "4/1", "4/2" }));
    EXPECT_TRUE(globalOptions().isMicRelay());
    EXPECT_EQ(vc->sizeFont, "16");
    // No left language was stored, so it falls back to American English, while the right one comes
    // from the settings.
    EXPECT_EQ(vc->languageLeftBtn()->currentText(), "英语（美国）");
    EXPECT_EQ(vc->languageRightBtn()->currentText(), "日语");
    // The target goes by its translation key, "ja", not by the recognition key "ja-JP"; a start
    // likewise passes en-US for the source and zh-Hans for the target.
    EXPECT_EQ(vc->rightModel->translationKey, "ja");
    EXPECT_EQ(vc->titleLab()->text(), "耳机翻译");

    vc->languageLeftBtn()->setCurrentIndex(3);
    vc->toSelct();
    EXPECT_EQ(LanguageListModel::stored(program().defaults(), "ejLeftModel")->name, "日语");
}

TEST_F(ToolWindows, HeadphonesShowShareAndSpeakEachSentenceThenSave)
{
    scriptLanguages(peer, sources(), targets());
    captureShares();
    // The session speaks on a thread of its own, so the list is guarded both where it is filled
    // and where it is read.
    QMutex spokenLock;
    QStringList spoken;
    setSpeaker([&](const QString& text) {
        QThread::msleep(30); // speaking takes a while: the next one waits
        QMutexLocker locker(&spokenLock);
        spoken << text;
    });
    auto* vc = openTool<HeadphonesTranslateVC>(2);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rightLanguages.size() == 4; }));
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    EXPECT_EQ(engineKinds, QList<int> { int(LiveEngineKind::headphones) });
    EXPECT_TRUE(log.calls.contains("engine.start en-US zh-Hans"));

    // Borrowed from the engine, so it may be used only while this session's engine and its
    // delegate live.
    auto* d = engine->delegate.get();
    d->engineResult("Hel", "你", false);
    d->engineResult("Hello", "你好", false);
    d->engineResult("Hello there.", "你好。", true);
    d->engineResult("Next", "下一个", false);
    d->engineResult("Next one.", "下一个。", true);
    d->engineResult("Alone.", "单独。", true);
    // A sentence the service left untranslated (a blank translation).
    d->engineResult("Unt", "未", false);
    d->engineResult("Untranslated.", " ", true);
    // Eight results give four rows, because the interim texts and the final that follows share
    // one: "Hel", "Hello" and "Hello there." all end in row 0.
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() == 4; }));
    // Each sentence takes 30 ms to speak and they go one after another, so reading the list before
    // the queue is empty would miss the last ones.
    vc->waitForSpeech();
    EXPECT_EQ(vc->rows()->rowAt(0)->sourceText, "Hello there.");
    EXPECT_EQ(vc->rows()->rowAt(0)->resultText, "你好。");
    EXPECT_EQ(vc->rows()->rowAt(1)->sourceText, "Next one.");
    // A final with no interim before it gets a row of its own.
    EXPECT_EQ(vc->rows()->rowAt(2)->sourceText, "Alone.");
    // It is marked, without the translation of its interim text, and
    // nothing of it is spoken.
    EXPECT_EQ(vc->rows()->rowAt(3)->sourceText, "Untranslated.");
    EXPECT_EQ(vc->rows()->rowAt(3)->resultText, "");
    EXPECT_TRUE(vc->rows()->rowAt(3)->untranslated());
    // Brings the last row into view before its cell is asked for.
    vc->mTableView()->scrollToEnd();
    auto* cell = qobject_cast<TranscriptCell*>(vc->mTableView()->viewAtRow(3));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->targetLab()->text(), TranscriptCell::untranslatedMark());
    {
        QMutexLocker locker(&spokenLock);
        // Only finals are spoken, in the order they came; neither an interim such as "你" nor the
        // blank translation is among them.
        EXPECT_EQ(spoken, (QStringList { "你好。", "下一个。", "单独。" }));
    }
    QList<bool> sentences;
    for (const QString& m : shared)
        sentences << message(m)["isSentence"].toBool();
    // Each of the eight results is shared, interim ones included, with false for an interim and
    // true for a final. The untranslated sentence is shared as well.
    EXPECT_EQ(sentences, (QList<bool> { false, false, true, false, true, true, false, true }));

    press(vc);
    const QList<PXHistoryListModel> history = storedHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].title, "耳机翻译");
    EXPECT_EQ(history[0].type, 2);
    ASSERT_EQ(history[0].models.size(), 4);
    // The mark survives saving and reading back, and the translated row beside it does not carry
    // it.
    EXPECT_TRUE(history[0].models[3].untranslated());
    EXPECT_FALSE(history[0].models[2].untranslated());
}

// Closing the headphones window keeps its session running (it still listens
// and speaks): the window says so while it is off the screen, and the
// session can be stopped from outside it.
TEST_F(ToolWindows, AClosedToolWindowReportsItsRunningSessionAndCanBeStoppedFromOutside)
{
    setSpeaker([](const QString&) {});
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<HeadphonesTranslateVC>(2);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rightLanguages.size() == 4; }));
    EXPECT_EQ(vc->toolName(), "耳机翻译");
    QList<bool> reports;
    // Collects each change in order, so that a report given twice or one too many shows in the
    // comparisons below.
    QObject::connect(vc, &LiveToolVC::runsUnseenChanged, vc, [&reports](bool unseen) { reports << unseen; });

    window->close();
    EXPECT_TRUE(reports.isEmpty()) << "no session: nothing to tell";
    window->show();
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    EXPECT_TRUE(reports.isEmpty());

    window->close();
    EXPECT_TRUE(liveSession().isActive());
    // Closing only hides the window. The report becomes true because a session is running while
    // nothing of it can be seen.
    EXPECT_EQ(reports, QList<bool>({ true }));
    EXPECT_TRUE(vc->runsUnseen());
    window->show();
    EXPECT_EQ(reports, QList<bool>({ true, false }));
    window->close();
    vc->stopRunningSession();
    // Stopping ends the unseen state as showing the window does, so the fourth report is false
    // although the window is still closed.
    EXPECT_EQ(reports, QList<bool>({ true, false, true, false }));
    EXPECT_FALSE(vc->isPlaying);
    // Read without a wait: the session has ended by the time stopRunningSession returns.
    EXPECT_FALSE(liveSession().isActive());
    EXPECT_FALSE(globalOptions().isTranslate());
    window->show();
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "开始识别");
}

TEST_F(ToolWindows, HeadphonesRefusedStartReturnsToIdleWithAMessage)
{
    scriptLanguages(peer, sources(), targets());
    auto* vc = openTool<HeadphonesTranslateVC>(2);
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rightLanguages.size() == 4; }));
    press(vc);
    // The refusal comes after the window has already gone to playing, so it has to undo a start
    // and not just prevent one.
    engine->delegate->engineRefused();
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->isPlaying; }));
    EXPECT_FALSE(globalOptions().isTranslate());
    EXPECT_EQ(ShownHud::text(), "初始化失败");
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "开始识别");
}

// ---- layout ---------------------------------------------------------------

// Every language name and size shows whole in its pop-up, and the row of
// choices ends inside the window, in both tool windows.
TEST_F(ToolWindows, ChoicesShowWholeAndTheRowFitsTheWindow)
{
    // The server's lists, with its longest names.
    const QJsonArray languages { lang("英语（美国）", "en-US", "en"), lang("英语（英国）", "en-GB", "en"),
        lang("简体中文", "zh-CN", "zh-Hans"), lang("繁体中文", "zh-TW", "zh-Hant"), lang("中文(简体)", "zh-CN", "zh") };
    scriptLanguages(peer, languages, languages);
    // Takes the common base class, so both windows go through the same checks. A failed ASSERT
    // leaves only this lambda, not the test.
    auto check = [](LiveToolVC* vc) {
        TestEnv::spin(100);
        for (OptionPopUpButton* button : { vc->popUp1(), vc->popUp2(), vc->sizeBtn() }) {
            ASSERT_GT(button->count(), 0);
            for (int i = 0; i < button->count(); ++i) {
                // The name's width in the button's own font is compared with the room for the
                // title, for each entry and not only the chosen one.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->itemText(i)), button->titleRect().width())
                    << button->itemText(i).toStdString() << " in a pop-up " << button->width() << " wide";
            }
        }
        const QRect start = vc->startBtn()->geometry();
        // QRect::right is the last column inside the rectangle. In a window 800 wide the button
        // may end at column 790, which leaves 9 columns free.
        EXPECT_LE(start.right(), vc->width() - 10) << "start button ends at " << start.right();
        EXPECT_GE(vc->timeLab()->geometry().left(), vc->settingLab()->geometry().right());
        // The rows start under the captions, not left of them.
        const int rowsLeft = vc->mTableView()->viewport()->mapTo(vc, QPoint(0, 0)).x();
        // The position is taken from the table's viewport in the window's coordinates, and one
        // pixel of difference is allowed.
        EXPECT_LE(std::abs(rowsLeft - vc->caption1Lab()->geometry().left()), 1) << "rows at " << rowsLeft;
        EXPECT_EQ(vc->settingLab()->geometry().left(), vc->caption1Lab()->geometry().left());
    };
    auto* speech = openTool<SpeechRecognitionVC>(1);
    ASSERT_TRUE(TestEnv::waitFor([speech] { return speech->languageBtn()->count() == 5; }));
    SCOPED_TRACE("speech recognition");
    check(speech);
    delete window.data();

    // One request from the first window and two from this one.
    auto* headphones = openTool<HeadphonesTranslateVC>(3);
    ASSERT_TRUE(TestEnv::waitFor([headphones] { return headphones->rightLanguages.size() == 5; }));
    SCOPED_TRACE("headphones");
    check(headphones);
}

// ---- screenshots ----------------------------------------------------------

void saveShot(QWidget* window, const QString& name)
{
    // Lets pending layout and painting finish before the picture is taken.
    TestEnv::spin(150);
    const QImage image = window->grab().toImage();
    // Returns from saveShot only; the calling test goes on to its next picture.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(name)));
}

// Writes pictures of both windows, idle and with rows, to the output folder. It checks that they
// could be made and saved, not what they look like.
TEST_F(ToolWindows, Screenshots)
{
    scriptLanguages(peer, sources(), targets());
    auto* sr = openTool<SpeechRecognitionVC>(1);
    saveShot(window, "speech-recognition-idle.png");
    press(sr);
    engine->delegate->engineText("Good morning everyone, welcome to today's lecture on machine learning.", true);
    engine->delegate->engineText("Let's start with a short review.", true);
    // Left as an interim text, so the picture also shows the line under the table beside the two
    // finished rows.
    engine->delegate->engineText("First we look at linear", false);
    ASSERT_TRUE(TestEnv::waitFor([sr] { return sr->rows()->count() == 2; }));
    saveShot(window, "speech-recognition-rows.png");
    press(sr);
    delete window.data();

    setSpeaker([](const QString&) {});
    auto* hp = openTool<HeadphonesTranslateVC>(3);
    ASSERT_TRUE(TestEnv::waitFor([hp] { return hp->rightLanguages.size() == 4; }));
    saveShot(window, "headphones-idle.png");
    press(hp);
    engine->delegate->engineResult("Good morning everyone.", "大家早上好。", true);
    engine->delegate->engineResult(
        "Welcome to today's lecture on machine learning.", "欢迎来到今天的机器学习讲座。", true);
    ASSERT_TRUE(TestEnv::waitFor([hp] { return hp->rows()->count() == 2; }));
    saveShot(window, "headphones-rows.png");
    press(hp);
}

}
