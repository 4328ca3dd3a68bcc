// The interpreting window on "高精同传" (the cloud recogniser without
// translation, then the operator's text translation) against the
// development server, whose translation path first answers 4 s late, then
// stalls, then recovers. espeak-ng speaks six sentences into the loopback
// output, each once the one before shows on the window.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/ProgressHUD.h"
#include "live/OptionPopUpButton.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/ui/WindowHost.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveSession.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const QString kLoopbackSink = QStringLiteral("CorvelOutput");
constexpr int kSentences = 6;

// The server's text of utterance k.
bool isSentence(const QString& text, int k)
{
    return text.contains(QStringLiteral("第%1句").arg(k)) && text.contains(QStringLiteral("时长"));
}
}

class Audio_SlowTranslationEndToEnd : public Fixture {
protected:
    Audio_SlowTranslationEndToEnd()
        : Fixture(QStringLiteral("e2e-slow-translation-devserver.log"))
    {
    }

    const QList<PXTranslationHistoryDetailsModel>& rows() const { return vc->dataArr(); }

    // Plays sentence k and waits until the window shows it.
    void sayAndSee(const QStringList& files, int k)
    {
        ASSERT_TRUE(play(files[k - 1], kLoopbackSink)) << k;
        ASSERT_TRUE(
            TestEnv::waitFor([&] { return rows().size() >= k && isSentence(rows()[k - 1].sourceText, k); }, kWaitMs))
            << k;
    }

    PXTranslatePagerVC* vc = nullptr;
};

// Sentences said while the translation is slow show at once and get their
// translation 4 s later on their own row; sentences said while it stalls
// past the time limit stay, marked "未翻译", and the user is told once over
// the interpreting window, never with the client's own network notice; the
// sentence after the recovery is translated. The saved session holds the
// six sentences once each in spoken order, each final text posted once.
TEST_F(Audio_SlowTranslationEndToEnd, SentencesStayInOrderAndOnceThroughASlowThenStalledService)
{
    const QStringList files = speak(dir.path(),
        { QStringLiteral("Good morning to all of you."), QStringLiteral("This is the second sentence."),
            QStringLiteral("Here comes number three."), QStringLiteral("Number four is said now."),
            QStringLiteral("And this one is five."), QStringLiteral("The sixth one closes it.") });
    ASSERT_EQ(files.size(), kSentences) << "espeak-ng missing?";
    Program& program = harness->program();
    QStringList clientNotices;
    QObject::connect(&program.network(), &FNetworkTool::notice, &program.network(),
        [&](const QString& text) { clientNotices << text; });
    // A stall outlasts this limit sooner than the usual 20 s.
    program.network().setTimeouts(8000, 60000);
    ASSERT_TRUE(setServerFault(server, QStringLiteral("/translation_"), QStringLiteral("delay-4000")));

    program.options().setIsMicRelay(false);
    vc = openInterpretingWindow();
    ASSERT_FALSE(HasFailure());
    vc->optionView()->typeBtn()->setCurrentIndex(1);
    vc->toSelct();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([&] { return program.liveSession().state() == LiveSessionState::running; }, kWaitMs));
    ASSERT_EQ(program.liveSession().config().engine, LiveEngineKind::cloudRecognition);

    for (int k = 1; k <= 3; ++k) {
        ASSERT_NO_FATAL_FAILURE(sayAndSee(files, k));
        EXPECT_TRUE(rows()[k - 1].resultText.isEmpty()) << "shown before its translation came";
    }
    // The service stalls once the third sentence's translation has come: a
    // switch made earlier could reach the server before that sentence.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            return std::all_of(rows().begin(), rows().begin() + 3,
                [](const PXTranslationHistoryDetailsModel& row) { return row.resultText.startsWith("译："); });
        },
        kWaitMs));
    ASSERT_TRUE(setServerFault(server, QStringLiteral("/translation_"), QStringLiteral("stall")));
    ShownHud::hideAll();
    for (int k = 4; k <= 5; ++k)
        ASSERT_NO_FATAL_FAILURE(sayAndSee(files, k));
    // The notice shows for a few seconds from the first failure on: it is
    // read while it shows.
    QString told;
    QWidget* toldOver = nullptr;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            if (told.isEmpty() && ShownHud::text().contains(QStringLiteral("未翻译"))) {
                told = ShownHud::text();
                toldOver = ShownHud::over();
            }
            return !told.isEmpty() && rows()[3].untranslated() && rows()[4].untranslated();
        },
        kWaitMs))
        << ShownHud::text().toStdString();
    EXPECT_EQ(toldOver, window.data());
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(rows()[k - 1].resultText.startsWith(QStringLiteral("译："))) << k;

    ASSERT_TRUE(setServerFault(server, QStringLiteral("/translation_"), QStringLiteral("none")));
    ASSERT_NO_FATAL_FAILURE(sayAndSee(files, 6));
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows()[5].resultText.startsWith(QStringLiteral("译：")); }, kWaitMs));

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !program.liveSession().isActive(); }, kWaitMs));
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(program.defaults()).read();
    ASSERT_EQ(records.size(), 1);
    recording = QDir(RecordingTool::documentsPath()).filePath(records[0].recordingFileName());
    const QList<PXTranslationHistoryDetailsModel> saved = records[0].models;
    QStringList shown;
    for (const PXTranslationHistoryDetailsModel& row : saved)
        shown << row.sourceText + " | " + row.resultText + (row.untranslated() ? " | 未翻译" : "");
    SCOPED_TRACE(shown.join('\n').toStdString());
    ASSERT_EQ(saved.size(), kSentences);
    const QStringList log = server.lines();
    for (int k = 1; k <= kSentences; ++k) {
        SCOPED_TRACE(k);
        const PXTranslationHistoryDetailsModel& row = saved[k - 1];
        EXPECT_TRUE(isSentence(row.sourceText, k));
        const bool stalled = k == 4 || k == 5;
        EXPECT_EQ(row.untranslated(), stalled);
        EXPECT_EQ(row.resultText.startsWith(QStringLiteral("译：")), !stalled);
        EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("POST /translation_.*第%1句.*时长").arg(k))).size(), 1);
    }
    EXPECT_FALSE(clientNotices.contains(QStringLiteral("网络连接失败"))) << clientNotices.join(" | ").toStdString();
}
