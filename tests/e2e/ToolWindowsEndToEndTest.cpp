// The speech-recognition and translation-headphones windows against the
// development server, with the program's real session parts: espeak-ng
// speaks into a null sink whose monitor is the default input (the
// microphone), the windows show what the server's speech peer recognised,
// and the headphones speak each finished translation on the default sink.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/CustomButton.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/OptionPopUpButton.h"
#include "live/SpeechRecognitionVC.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveSession.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <type_traits>

using namespace LiveE2e;

namespace {

const QString kMicrophone = QStringLiteral("px_e2e_microphone");

// The program's route on a device manager of its own. A manager remembers
// the defaults of the moment it was made, and a microphone session puts
// those back; this one, made once the test's microphone is the default
// input, keeps it.
class OwnRoute : public LiveAudioRoute {
public:
    void switchToSystemCapture() override { m_manager.switchToSystemCapture(); }
    void restoreAudioDevices() override { m_manager.restoreAudioDevices(); }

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
