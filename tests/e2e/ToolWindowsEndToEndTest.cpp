// The speech-recognition and translation-headphones windows against the
// development server, with the program's real session parts: espeak-ng
// speaks into a null sink whose monitor is the default input (the
// microphone), the windows show what the server's speech peer recognised,
// and the headphones speak each finished translation on the default sink.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/CustomButton.h"
#include "kit/KitTestUtil.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/OptionPopUpButton.h"
#include "live/SpeechRecognitionVC.h"
#include "live/UnsavedSessionCard.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranscriptCell.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveSession.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <type_traits>

using namespace LiveE2e;

namespace {

const QString kMicrophone = QStringLiteral("px_e2e_microphone");

// The program's route on a device manager of its own. A manager remembers
// the defaults of the moment it was made, and a microphone session puts
// those back; this one, made once the test's microphone is the default
// input, keeps it.
// The disk fills up for this process: every write that would make a file
// longer fails (EFBIG, as ENOSPC on a full file system), whatever the
// folder; files already open keep what they hold. Freed again when this
// goes or free() is called. The test's helpers that write files run before,
// and the test's own output, when it goes to a file, is lost meanwhile.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // The signal a write past the limit raises would end the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_before;
        none.rlim_cur = 0;
        m_full = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FullDisk() { free(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool full() const { return m_full; }
    void free()
    {
        if (!m_full)
            return;
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
        m_full = false;
    }

private:
    rlimit m_before {};
    void (*m_handler)(int) = SIG_DFL;
    bool m_full = false;
};

class OwnRoute : public LiveAudioRoute {
public:
    void switchToSystemCapture(Done done) override
    {
        const QString problem = PXAudioDeviceManager::messageFor(m_manager.switchToSystemCapture());
        if (done)
            done(problem);
    }
    void restoreAudioDevices(Done done) override
    {
        m_manager.restoreAudioDevices();
        if (done)
            done({});
    }

private:
    PXAudioDeviceManager m_manager { std::make_unique<PulseDeviceBackend>() };
};

}

class Audio_ToolWindowsEndToEnd : public Fixture {
protected:
    Audio_ToolWindowsEndToEnd()
        : Fixture(QStringLiteral("e2e-tool-windows-devserver.log"))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(microphone.ok());
        Fixture::SetUp();
    }

    // The program's session (gone with the program when the test ends)
    // routes through the test's own route.
    void wired() override
    {
        LiveSession& session = harness->program().liveSession();
        LiveSession::Parts parts = session.parts();
        parts.route = std::make_shared<OwnRoute>();
        session.setParts(parts);
    }

    // The window as the home tools open it, on screen, its language lists
    // loaded and the loading overlay gone.
    template <typename VC> VC* open()
    {
        window = new WindowHost();
        window->setStyleMask(15);
        window->setBackgroundColor(Qt::white);
        VC* vc = nullptr;
        if constexpr (std::is_same_v<VC, HeadphonesTranslateVC>)
            vc = new VC(LiveWiring::services(harness->program()), harness->program().headphonesSpeechManager());
        else
            vc = new VC(LiveWiring::services(harness->program()));
        window->setContentController(vc);
        window->show();
        EXPECT_TRUE(TestEnv::waitFor([vc] { return !vc->leftLanguages.isEmpty(); }, kWaitMs));
        EXPECT_TRUE(TestEnv::waitFor([vc] { return !vc->tipView()->isAttached(); }, kWaitMs));
        return vc;
    }

    // Presses the start (or stop) button and waits for the overlay to go.
    static void press(LiveToolVC* vc)
    {
        vc->didTap1();
        EXPECT_TRUE(TestEnv::waitFor([vc] { return !vc->isTransitioning(); }, kWaitMs));
    }

    // Each sentence into the microphone, then three seconds of quiet.
    void say(const QStringList& files)
    {
        for (const QString& file : files) {
            ASSERT_TRUE(play(file, kMicrophone)) << file.toStdString();
            TestEnv::spin(3000);
        }
    }

    static QString dump(const SubtitleRows* rows)
    {
        QStringList shown;
        for (int i = 0; i < rows->count(); ++i)
            shown << rows->rowAt(i)->sourceText + " | " + rows->rowAt(i)->resultText;
        return shown.join(u'\n');
    }

    // The one saved record, and its recording kept for removal.
    PXHistoryListModel savedRecord()
    {
        const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
        EXPECT_EQ(records.size(), 1);
        if (records.isEmpty())
            return PXHistoryListModel();
        recording = QDir(RecordingTool::documentsPath()).filePath(records.last().recordingFileName());
        EXPECT_TRUE(TestEnv::waitFor([this] { return QFileInfo(recording).size() > 0; }, kWaitMs))
            << recording.toStdString();
        return records.last();
    }

    NullSink microphone { kMicrophone, true };
};

// A signed-in user opens the speech-recognition window with the microphone
// and American English, starts and speaks two sentences: the red line shows
// the server's interim text, each sentence ends as one row with the
// recognised text only, and the stop saves "语音识别(麦克风)" with both rows
// and a recording.
TEST_F(Audio_ToolWindowsEndToEnd, SpokenSentencesBecomeRowsOfTheSpeechRecognitionWindow)
{
    const QStringList files = speak(dir.path(),
        { QStringLiteral("Good morning everybody, this is the first sentence."),
            QStringLiteral("And here comes the second sentence, a little later.") });
    ASSERT_EQ(files.size(), 2) << "espeak-ng missing?";

    auto* vc = open<SpeechRecognitionVC>();
    EXPECT_EQ(vc->deviceBtn()->currentText(), "麦克风");
    EXPECT_EQ(vc->languageBtn()->currentText(), "英语（美国）");
    ASSERT_TRUE(vc->leftModel.has_value());

    QStringList interims;
    QObject::connect(
        &harness->program().liveSession(), &LiveSession::textReceived, vc, [&](const QString& text, bool isFinal) {
            if (!isFinal)
                interims << text;
        });
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
    EXPECT_EQ(vc->startBtn()->titleLab()->text(), "结束识别");
    // The microphone session left the test's microphone as the input.
    EXPECT_EQ(pactl({ "get-default-source" }), microphone.monitor());
    TestEnv::spin(1000);

    say(files);
    const bool bothFinal = TestEnv::waitFor([vc] { return vc->rows()->count() >= 2; }, kWaitMs);
    SCOPED_TRACE(dump(vc->rows()).toStdString());
    ASSERT_TRUE(bothFinal);
    ASSERT_EQ(vc->rows()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PXTranslationHistoryDetailsModel* row = vc->rows()->rowAt(i);
        EXPECT_TRUE(row->sourceText.startsWith(QStringLiteral("[开发服务器] 第%1句，时长").arg(i + 1)));
        EXPECT_TRUE(row->resultText.isEmpty());
    }
    ASSERT_FALSE(interims.isEmpty());
    EXPECT_TRUE(interims.first().contains(QStringLiteral("第1句")));
    EXPECT_TRUE(vc->centerLab()->text().startsWith(QStringLiteral("[开发服务器] 第2句")));
    EXPECT_NE(vc->timeLab()->text(), "0s");

    press(vc);
    EXPECT_FALSE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    const PXHistoryListModel record = savedRecord();
    EXPECT_EQ(record.title, "语音识别(麦克风)");
    EXPECT_EQ(record.type, 0);
    ASSERT_EQ(record.models.size(), 2);
    EXPECT_EQ(record.models[1].sourceText, vc->rows()->rowAt(1)->sourceText);
    EXPECT_EQ(pactl({ "get-default-source" }), microphone.monitor());
}

// In the headphones window a spoken sentence becomes one row, the text over
// its translation, and the translation is spoken: the default sink, quiet
// while the user speaks into the microphone, carries sound once the
// sentence is final. The stop saves "耳机翻译" (type 2).
TEST_F(Audio_ToolWindowsEndToEnd, HeadphonesSpeakTheTranslationOnTheDefaultSink)
{
    const QStringList files
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this is the sentence to translate.") });
    ASSERT_EQ(files.size(), 1) << "espeak-ng missing?";
    const QString sink = pactl({ "get-default-sink" });
    ASSERT_FALSE(sink.isEmpty());
    ASSERT_NE(sink, kMicrophone);

    auto* vc = open<HeadphonesTranslateVC>();
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->rightLanguages.isEmpty(); }, kWaitMs));
    EXPECT_EQ(vc->languageLeftBtn()->currentText(), "英语（美国）");
    EXPECT_EQ(vc->languageRightBtn()->currentText(), "简体中文");
    EXPECT_TRUE(harness->program().options().isMicRelay());

    MonitorRecorder speakers;
    ASSERT_TRUE(speakers.start(sink + ".monitor"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return speakers.receivedMs() > 0; }, kWaitMs));
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
    TestEnv::spin(1000);

    // When the first final result reached the window, on the recorder's clock.
    qint64 finalAt = -1;
    QObject::connect(&harness->program().liveSession(), &LiveSession::resultReceived, vc,
        [&](const QString&, const QString&, bool isFinal) {
            if (isFinal && finalAt < 0)
                finalAt = speakers.elapsed();
        });
    say(files);
    const bool final = TestEnv::waitFor(
        [vc] { return vc->rows()->count() >= 1 && vc->rows()->rowAt(0)->sourceText.contains(QStringLiteral("时长")); },
        kWaitMs);
    SCOPED_TRACE(dump(vc->rows()).toStdString());
    ASSERT_TRUE(final);
    ASSERT_GE(finalAt, 0);
    ASSERT_EQ(vc->rows()->count(), 1);
    const PXTranslationHistoryDetailsModel* row = vc->rows()->rowAt(0);
    EXPECT_TRUE(row->sourceText.startsWith(QStringLiteral("[开发服务器] 第1句，时长")));
    EXPECT_EQ(row->resultText, QStringLiteral("[zh-Hans] ") + row->sourceText);

    // The translation is asked for in Chinese and played on the default sink.
    EXPECT_TRUE(
        server.waitForLine(QRegularExpression(QStringLiteral(R"(^\[synthesis\] .*\(zh-CN, )")), kWaitMs).has_value())
        << server.lines().join(u'\n').toStdString();
    EXPECT_TRUE(TestEnv::waitFor([&] { return speakers.peak(finalAt) > 2000; }, kWaitMs))
        << "loudest after the final sentence: " << speakers.peak(finalAt);
    EXPECT_LT(speakers.peak(0, finalAt), 300) << "the default sink heard the microphone's input";

    press(vc);
    EXPECT_FALSE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    speakers.stop();
    const PXHistoryListModel record = savedRecord();
    EXPECT_EQ(record.title, "耳机翻译");
    EXPECT_EQ(record.type, 2);
    ASSERT_EQ(record.models.size(), 1);
    EXPECT_EQ(record.models[0].resultText, row->resultText);
}

// The user stops the headphones right after the last sentence, and the
// service answers it 3 s late: the window says it is saving and waits for
// that answer, and the saved row is the final sentence with its final
// translation, not the interim text heard before the stop.
TEST_F(Audio_ToolWindowsEndToEnd, HeadphonesSaveTheLastSentenceThatIsAnsweredAfterTheStop)
{
    const QStringList files
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this is the sentence to translate.") });
    ASSERT_EQ(files.size(), 1) << "espeak-ng missing?";
    auto* vc = open<HeadphonesTranslateVC>();
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->rightLanguages.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(armSpeechFault(server, QStringLiteral("late-final@1+3")));
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
    TestEnv::spin(1000);

    ASSERT_TRUE(play(files[0], kMicrophone));
    ASSERT_TRUE(
        server.waitForLine(QRegularExpression(R"(^\[speech\] fault: holding the answers)"), kWaitMs).has_value());
    SCOPED_TRACE(dump(vc->rows()).toStdString());
    ASSERT_GE(vc->rows()->count(), 1) << "no interim text before the stop";
    EXPECT_FALSE(vc->rows()->rowAt(0)->sourceText.contains(QStringLiteral("时长")));
    vc->didTap1();
    EXPECT_FALSE(vc->isPlaying);
    TestEnv::spin(1000);
    // Still waiting for the answer: "结束保存中..." and nothing saved yet.
    EXPECT_EQ(harness->program().liveSession().state(), LiveSessionState::stopping);
    EXPECT_TRUE(vc->isTransitioning());
    EXPECT_TRUE(PersistKeys::historyListKey(harness->program().defaults()).read().isEmpty());

    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    const PXHistoryListModel record = savedRecord();
    ASSERT_EQ(record.models.size(), 1) << dump(vc->rows()).toStdString();
    const PXTranslationHistoryDetailsModel& row = record.models[0];
    EXPECT_TRUE(row.sourceText.startsWith(QStringLiteral("[开发服务器] 第1句，时长"))) << row.sourceText.toStdString();
    EXPECT_EQ(row.resultText, QStringLiteral("[zh-Hans] ") + row.sourceText);
    EXPECT_TRUE(TestEnv::waitFor([vc] { return !vc->isTransitioning(); }, kWaitMs));
}

// The service recognises every sentence and leaves it untranslated (each
// final phrase carries empty translations, the interim phrases are
// translated), as in a run between the program and the server whose
// translations were blanked: the headphones window shows each sentence with
// "（未翻译）" under it, not the translation of an interim text, the user is
// told once over the window, nothing is spoken, and the stop saves the
// sentences marked untranslated.
TEST_F(Audio_ToolWindowsEndToEnd, HeadphonesMarkSentencesTheServiceLeftUntranslatedAndSpeakNothing)
{
    const QStringList files = speak(dir.path(),
        { QStringLiteral("Good morning everybody, this is the first sentence."),
            QStringLiteral("And here comes the second sentence, a little later.") });
    ASSERT_EQ(files.size(), 2) << "espeak-ng missing?";
    auto* vc = open<HeadphonesTranslateVC>();
    ASSERT_TRUE(TestEnv::waitFor([vc] { return !vc->rightLanguages.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(armSpeechFault(server, QStringLiteral("empty-translation")));
    QStringList told;
    QObject::connect(&harness->program().liveSession(), &LiveSession::warning, vc,
        [&](quint64, const QString& text) { told << text; });
    int interimTranslations = 0;
    QObject::connect(&harness->program().liveSession(), &LiveSession::resultReceived, vc,
        [&](const QString&, const QString& translation, bool isFinal) {
            interimTranslations += !isFinal && !translation.isEmpty();
        });
    ShownHud::hideAll();
    press(vc);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));

    // The notice shows for a few seconds from the first sentence on: it is
    // read while it shows.
    QString shown;
    QWidget* shownOver = nullptr;
    const auto final = [vc](int k) {
        return vc->rows()->count() >= k && vc->rows()->rowAt(k - 1)->sourceText.contains(QStringLiteral("时长"));
    };
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(play(files[k - 1], kMicrophone)) << k;
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                if (shown.isEmpty() && ShownHud::text().contains(QStringLiteral("未翻译"))) {
                    shown = ShownHud::text();
                    shownOver = ShownHud::over();
                }
                return final(k) && !shown.isEmpty();
            },
            kWaitMs))
            << k << " " << dump(vc->rows()).toStdString();
    }
    SCOPED_TRACE(dump(vc->rows()).toStdString());
    EXPECT_TRUE(shownOver == window.data() || (shownOver && window->isAncestorOf(shownOver)));
    ASSERT_EQ(vc->rows()->count(), 2);
    vc->mTableView()->scrollToEnd();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PXTranslationHistoryDetailsModel* row = vc->rows()->rowAt(i);
        EXPECT_TRUE(row->sourceText.startsWith(QStringLiteral("[开发服务器] 第%1句，时长").arg(i + 1)));
        EXPECT_TRUE(row->untranslated());
        EXPECT_EQ(row->resultText, "");
    }
    auto* last = qobject_cast<TranscriptCell*>(vc->mTableView()->viewAtRow(1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->targetLab()->text(), TranscriptCell::untranslatedMark());
    // The interim texts came with their translation.
    EXPECT_GT(interimTranslations, 0);
    // What would have been spoken has been by now: nothing was.
    vc->waitForSpeech();
    EXPECT_TRUE(server.lines().filter(QRegularExpression(R"(^\[synthesis\] )")).isEmpty())
        << server.lines().join(u'\n').toStdString();

    press(vc);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    EXPECT_EQ(told.filter(QStringLiteral("未翻译")).size(), 1) << told.join('\n').toStdString();
    const PXHistoryListModel record = savedRecord();
    EXPECT_EQ(record.title, "耳机翻译");
    ASSERT_EQ(record.models.size(), 2);
    for (const PXTranslationHistoryDetailsModel& row : record.models) {
        EXPECT_TRUE(row.untranslated()) << row.sourceText.toStdString();
        EXPECT_EQ(row.resultText, "");
    }
}

// The disk fills up in the middle of a speech-recognition session: the
// window says at once that the recording stopped, and the sentences go on
// becoming rows. At the stop nothing can be written, neither the session
// nor its transcript beside the recording: the window says so, keeps every
// row and offers to save them again; once space was freed, "重试" saves the
// session with all its rows, and the recording holds the sound from before
// the disk filled.
TEST_F(Audio_ToolWindowsEndToEnd, SessionOnAFullDiskKeepsItsRowsAndIsSavedOnceSpaceIsFreed)
{
    const QStringList files = speak(dir.path(),
        { QStringLiteral("Good morning everybody, this is the first sentence."),
            QStringLiteral("And here comes the second sentence, a little later."),
            QStringLiteral("The third sentence is spoken on a full disk."),
            QStringLiteral("And the fourth sentence closes the test.") });
    ASSERT_EQ(files.size(), 4) << "espeak-ng missing?";
    auto* vc = open<SpeechRecognitionVC>();
    QStringList warnings;
    // Gone before the list: nothing is noted once the test has returned.
    QObject listening;
    QObject::connect(&harness->program().liveSession(), &LiveSession::warning, &listening,
        [&](quint64, const QString& message) { warnings << message; });
    press(vc);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
    const QString fileName = harness->program().liveSession().fileName();
    recording = QDir(RecordingTool::documentsPath()).filePath(fileName + ".caf");
    TestEnv::spin(1000);
    say(files.mid(0, 2));
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() >= 2; }, kWaitMs)) << dump(vc->rows()).toStdString();

    FullDisk disk;
    ASSERT_TRUE(disk.full());
    ASSERT_TRUE(TestEnv::waitFor([&] { return warnings.contains(LiveSession::recordingStoppedMessage()); }, kWaitMs))
        << warnings.join(u'\n').toStdString();
    EXPECT_EQ(harness->program().liveSession().state(), LiveSessionState::running);
    say(files.mid(2));
    ASSERT_TRUE(TestEnv::waitFor([vc] { return vc->rows()->count() >= 4; }, kWaitMs)) << dump(vc->rows()).toStdString();
    const QList<PXTranslationHistoryDetailsModel> shown = vc->rows()->rows();

    press(vc);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    // The save was tried on the full disk; the test's own output (a file,
    // perhaps) may be written again.
    disk.free();
    SCOPED_TRACE(dump(vc->rows()).toStdString());
    auto* card = window->findChild<UnsavedSessionCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([card] { return card->isVisible(); }, kWaitMs));
    EXPECT_TRUE(card->tipLab()->text().contains(QStringLiteral("会话未能保存")))
        << card->tipLab()->text().toStdString();
    EXPECT_EQ(vc->rows()->rows(), shown) << "the rows stay on the window";
    EXPECT_TRUE(PersistKeys::historyListKey(harness->program().defaults()).read().isEmpty());

    KitTest::clickCenter(card->retryBtn());
    EXPECT_FALSE(card->isVisible());
    const PXHistoryListModel record = savedRecord();
    EXPECT_EQ(record.fileName, fileName);
    EXPECT_EQ(record.models, shown);
    QFile::remove(UnfinishedRecording::sessionNotePath(fileName));
}
