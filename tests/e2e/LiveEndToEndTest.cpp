// The interpreting window against the development server, with the
// program's real session parts: the computer's own sound is routed through
// the loopback output, espeak-ng speaks into it, and the window shows what
// the server's speech peer recognised and translated.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/CustomButton.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/OptionPopUpButton.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveSession.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const QString kLoopbackSink = QStringLiteral("CorvelOutput");
}

class Audio_LiveEndToEnd : public Fixture {
protected:
    Audio_LiveEndToEnd()
        : Fixture(QStringLiteral("e2e-live-devserver.log"))
    {
    }

    // Two English sentences as WAV files.
    QStringList speech()
    {
        const QStringList files = speak(dir.path(),
            { QStringLiteral("Good morning everybody, this is the first sentence."),
                QStringLiteral("And here comes the second sentence, a little later.") });
        EXPECT_FALSE(files.isEmpty()) << "espeak-ng missing?";
        return files;
    }

    PXTranslatePagerVC* open() { return vc = openInterpretingWindow(); }

    PXTranslatePagerVC* vc = nullptr;
};

// A signed-in user opens the interpreting window, chooses the computer's
// own sound and starts; two spoken sentences give one row each with the
// server's text and translation; the stop saves a record whose recording
// exists, and the sound server's defaults are back as they were.
TEST_F(Audio_LiveEndToEnd, TwoSpokenSentencesBecomeTwoRowsAndASavedRecord)
{
    const QString sinkBefore = pactl({ "get-default-sink" });
    const QString sourceBefore = pactl({ "get-default-source" });
    ASSERT_FALSE(sinkBefore.isEmpty());
    ASSERT_FALSE(sourceBefore.isEmpty());
    const QStringList sentences = speech();
    ASSERT_EQ(sentences.size(), 2);

    harness->program().options().setIsMicRelay(false);
    open();
    TranslateOptionView* bar = vc->optionView();
    EXPECT_EQ(bar->equipmentLab()->text(), "系统声音");
    ASSERT_TRUE(vc->leftModel && vc->rightModel);

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
    EXPECT_EQ(bar->startBtn()->titleLab()->text(), "结束");
    // The loopback's monitor is the input while the session runs.
    EXPECT_EQ(pactl({ "get-default-source" }), kLoopbackSink + ".monitor");
    TestEnv::spin(1000);

    // Each sentence, then three seconds in which the loopback plays nothing.
    for (const QString& sentence : sentences) {
        ASSERT_TRUE(play(sentence, kLoopbackSink)) << sentence.toStdString();
        TestEnv::spin(3000);
    }
    // Both sentences end in a final row: "第N句，时长…秒。".
    const bool bothFinal = TestEnv::waitFor(
        [this] {
            const auto& rows = vc->dataArr();
            return rows.size() >= 2 && rows[1].sourceText.contains(QStringLiteral("时长"));
        },
        kWaitMs);
    QStringList shown;
    for (const auto& row : vc->dataArr())
        shown << row.sourceText + " | " + row.resultText;
    SCOPED_TRACE(shown.join(u'\n').toStdString());
    ASSERT_TRUE(bothFinal);
    ASSERT_EQ(vc->dataArr().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& row = vc->dataArr()[i];
        const QString number = QStringLiteral("第%1句").arg(i + 1);
        EXPECT_TRUE(row.sourceText.startsWith(QStringLiteral("[开发服务器] ") + number));
        EXPECT_TRUE(row.sourceText.contains(QStringLiteral("时长")));
        EXPECT_EQ(row.resultText, QStringLiteral("[%1] ").arg(vc->rightModel->translationKey) + row.sourceText);
    }
    EXPECT_NE(bar->timeLab()->text(), "00:00:00");

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    EXPECT_FALSE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].title, "同声传译(系统)(超精)");
    ASSERT_EQ(records[0].models.size(), 2);
    EXPECT_EQ(records[0].models[0].sourceText, vc->dataArr()[0].sourceText);
    EXPECT_EQ(records[0].models[1].resultText, vc->dataArr()[1].resultText);
    ASSERT_FALSE(records[0].fileName.isEmpty());
    recording = QDir(RecordingTool::documentsPath()).filePath(records[0].recordingFileName());
    EXPECT_TRUE(TestEnv::waitFor([this] { return QFileInfo(recording).size() > 0; }, kWaitMs))
        << recording.toStdString();

    // The routing is undone.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return pactl({ "get-default-sink" }) == sinkBefore && pactl({ "get-default-source" }) == sourceBefore; },
        kWaitMs));
    EXPECT_EQ(pactl({ "get-default-sink" }), sinkBefore);
    EXPECT_EQ(pactl({ "get-default-source" }), sourceBefore);
}
