// The interpreting window against the development server's speech peer when
// the service misbehaves: the peer's fault switches drop the connection in
// the middle of a sentence or answer a sentence with an error status.
// espeak-ng speaks into the loopback output, as in the plain run.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const QString kLoopbackSink = QStringLiteral("CorvelOutput");
}

class Audio_SpeechFaultsEndToEnd : public Fixture {
protected:
    Audio_SpeechFaultsEndToEnd()
        : Fixture(QStringLiteral("e2e-speech-faults-devserver.log"))
    {
    }

    bool arm(const QString& kind) { return armSpeechFault(server, kind); }

    // The interpreting window on the computer's own sound, started and running.
    void startInterpreting()
    {
        harness->program().options().setIsMicRelay(false);
        vc = openInterpretingWindow();
        ASSERT_FALSE(HasFailure());
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        ASSERT_TRUE(vc->isPlaying);
        ASSERT_TRUE(TestEnv::waitFor(
            [this] { return harness->program().liveSession().state() == LiveSessionState::running; }, kWaitMs));
        TestEnv::spin(1000);
    }

    QStringList sentences()
    {
        const QStringList files = speak(dir.path(),
            { QStringLiteral("Good morning everybody, this is the first sentence."),
                QStringLiteral("And here comes the second sentence, a little later."),
                QStringLiteral("The third sentence closes the test.") });
        EXPECT_EQ(files.size(), 3) << "espeak-ng missing?";
        return files;
    }

    int finalRows() const
    {
        int n = 0;
        for (const auto& row : vc->dataArr())
            n += row.sourceText.contains(QStringLiteral("时长"));
        return n;
    }

    QString shownRows() const
    {
        QStringList shown;
        for (const auto& row : vc->dataArr())
            shown << row.sourceText + " | " + row.resultText;
        return shown.join(u'\n');
    }

    PXTranslatePagerVC* vc = nullptr;
};

// The connection drops in the middle of the second sentence (no close frame,
// or a close with 1011): the session goes on over a new connection, keeps
// the row it had and adds the later sentences; the stop saves them all.
TEST_F(Audio_SpeechFaultsEndToEnd, SessionSurvivesADroppedConnectionAndKeepsItsRows)
{
    for (const QString& fault : { QStringLiteral("drop-1006@2"), QStringLiteral("drop-1011@2") }) {
        SCOPED_TRACE(fault.toStdString());
        const QStringList files = sentences();
        ASSERT_EQ(files.size(), 3);
        ASSERT_TRUE(arm(fault));
        const int before = int(PersistKeys::historyListKey(harness->program().defaults()).read().size());
        startInterpreting();

        ASSERT_TRUE(play(files[0], kLoopbackSink));
        TestEnv::spin(2500);
        ASSERT_TRUE(TestEnv::waitFor([this] { return finalRows() == 1; }, kWaitMs)) << shownRows().toStdString();
        const QString first = vc->dataArr()[0].sourceText;

        ASSERT_TRUE(play(files[1], kLoopbackSink));
        ASSERT_TRUE(server.waitForLine(QRegularExpression(R"(^\[speech\] fault: dropping the connection)"), kWaitMs)
                        .has_value());
        TestEnv::spin(2500);
        ASSERT_TRUE(play(files[2], kLoopbackSink));
        TestEnv::spin(2500);
        ASSERT_TRUE(TestEnv::waitFor([this] { return finalRows() >= 2; }, kWaitMs)) << shownRows().toStdString();
        SCOPED_TRACE(shownRows().toStdString());
        // Still running, nothing said, the first row as it was.
        EXPECT_TRUE(vc->isPlaying);
        EXPECT_EQ(harness->program().liveSession().state(), LiveSessionState::running);
        EXPECT_TRUE(harness->program().liveSession().interruptionMessage().isEmpty());
        EXPECT_EQ(vc->dataArr()[0].sourceText, first);
        EXPECT_GE(server.lines().filter(QRegularExpression(R"(^\[speech\] (recognition|translation) )")).size(), 2);

        const int rows = int(vc->dataArr().size());
        vc->handleOptionMenu(TranslateOptionView::Code::start);
        ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
        const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
        ASSERT_EQ(records.size(), before + 1);
        EXPECT_EQ(records.last().models.size(), rows);
        EXPECT_EQ(records.last().models[0].sourceText, first);
        QFile::remove(QDir(RecordingTool::documentsPath()).filePath(records.last().recordingFileName()));
        window->close();
        delete window;
    }
}

// The service answers the second sentence with "Forbidden" (the key's quota
// is used up): the window says so, returns to idle through its usual stop,
// and the record of the first sentence is saved with its recording.
TEST_F(Audio_SpeechFaultsEndToEnd, QuotaErrorShowsItsMessageAndSavesTheSession)
{
    const QStringList files = sentences();
    ASSERT_EQ(files.size(), 3);
    ASSERT_TRUE(arm(QStringLiteral("Forbidden@2")));
    startInterpreting();
    ASSERT_TRUE(play(files[0], kLoopbackSink));
    TestEnv::spin(2500);
    ASSERT_TRUE(TestEnv::waitFor([this] { return finalRows() == 1; }, kWaitMs)) << shownRows().toStdString();

    ASSERT_TRUE(play(files[1], kLoopbackSink));
    const bool told = TestEnv::waitFor([] { return ShownHud::text().contains(QStringLiteral("额度已用完")); }, kWaitMs);
    EXPECT_TRUE(told) << ShownHud::text().toStdString();
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_FALSE(harness->program().options().isTranslate());
    EXPECT_TRUE(
        server.waitForLine(QRegularExpression(R"(^\[speech\] fault: answering utterance 2 with Forbidden)"), kWaitMs)
            .has_value());

    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
    ASSERT_EQ(records.size(), 1);
    ASSERT_GE(records[0].models.size(), 1);
    EXPECT_TRUE(records[0].models[0].sourceText.contains(QStringLiteral("第1句")));
    recording = QDir(RecordingTool::documentsPath()).filePath(records[0].recordingFileName());
    EXPECT_TRUE(TestEnv::waitFor([this] { return QFileInfo(recording).size() > 0; }, kWaitMs))
        << recording.toStdString();
}

// The connection drops 1.5 s into a sentence of about 3 s: the sentence's
// audio goes out again on the new connection, so the row (and the saved
// session) holds the whole sentence, once, and not only the part after the
// drop.
TEST_F(Audio_SpeechFaultsEndToEnd, SentenceCutByADropIsSavedWholeAndOnce)
{
    const QStringList files
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this is the first sentence.") });
    ASSERT_EQ(files.size(), 1) << "espeak-ng missing?";
    ASSERT_TRUE(arm(QStringLiteral("drop-1006@1+1.5")));
    const int before = int(PersistKeys::historyListKey(harness->program().defaults()).read().size());
    startInterpreting();

    ASSERT_TRUE(play(files[0], kLoopbackSink));
    ASSERT_TRUE(
        server.waitForLine(QRegularExpression(R"(^\[speech\] fault: dropping the connection)"), kWaitMs).has_value());
    ASSERT_TRUE(TestEnv::waitFor([this] { return finalRows() == 1; }, kWaitMs)) << shownRows().toStdString();
    TestEnv::spin(1500);
    SCOPED_TRACE(shownRows().toStdString());
    EXPECT_EQ(finalRows(), 1);
    EXPECT_TRUE(harness->program().liveSession().interruptionMessage().isEmpty());
    EXPECT_GE(server.lines().filter(QRegularExpression(R"(^\[speech\] (recognition|translation) )")).size(), 2);

    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
    ASSERT_EQ(records.size(), before + 1);
    QStringList finals;
    for (const auto& row : records.last().models) {
        if (row.sourceText.contains(QStringLiteral("时长")))
            finals << row.sourceText;
    }
    ASSERT_EQ(finals.size(), 1);
    // "… 第1句，时长2.9秒。": the whole sentence, not the 1.5 s after the drop.
    const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("时长([0-9.]+)秒")).match(finals[0]);
    ASSERT_TRUE(length.hasMatch()) << finals[0].toStdString();
    EXPECT_GE(length.captured(1).toDouble(), 2.2) << finals[0].toStdString();
    QFile::remove(QDir(RecordingTool::documentsPath()).filePath(records.last().recordingFileName()));
    window->close();
    delete window;
}

// The service answers the last sentence 8 s late, after the user pressed
// stop: the session waits for that answer (the window says it is saving),
// then saves the sentence with the rest.
TEST_F(Audio_SpeechFaultsEndToEnd, AnswerThatComesAfterTheStopIsSaved)
{
    const QStringList files
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this is the first sentence.") });
    ASSERT_EQ(files.size(), 1) << "espeak-ng missing?";
    ASSERT_TRUE(arm(QStringLiteral("late-final@1+8")));
    const int before = int(PersistKeys::historyListKey(harness->program().defaults()).read().size());
    startInterpreting();

    ASSERT_TRUE(play(files[0], kLoopbackSink));
    ASSERT_TRUE(
        server.waitForLine(QRegularExpression(R"(^\[speech\] fault: holding the answers)"), kWaitMs).has_value());
    EXPECT_EQ(finalRows(), 0);
    QElapsedTimer sinceStop;
    sinceStop.start();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    TestEnv::spin(2000);
    // Still waiting for the answer: nothing saved yet, no new start.
    EXPECT_EQ(harness->program().liveSession().state(), LiveSessionState::stopping);
    EXPECT_EQ(int(PersistKeys::historyListKey(harness->program().defaults()).read().size()), before);

    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, 30000));
    EXPECT_GE(sinceStop.elapsed(), 5000);
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
    ASSERT_EQ(records.size(), before + 1);
    QStringList finals;
    for (const auto& row : records.last().models) {
        if (row.sourceText.contains(QStringLiteral("时长")))
            finals << row.sourceText;
    }
    EXPECT_EQ(finals.size(), 1) << shownRows().toStdString();
    QFile::remove(QDir(RecordingTool::documentsPath()).filePath(records.last().recordingFileName()));
    window->close();
    delete window;
}

// The service recognises the second sentence and leaves it untranslated (its
// final phrase carries empty translations; its interim phrases were
// translated): the window shows "（未翻译）" under it, not the translation of
// an interim text, and tells the user once over the window; the sentences
// around it keep their translations, and the saved session marks the
// second only.
TEST_F(Audio_SpeechFaultsEndToEnd, ASentenceTheServiceLeavesUntranslatedIsMarkedToldAndSavedSo)
{
    const QStringList files = sentences();
    ASSERT_EQ(files.size(), 3);
    ASSERT_TRUE(arm(QStringLiteral("empty-translation@2")));
    QStringList told;
    QObject::connect(&harness->program().liveSession(), &LiveSession::warning, &harness->program().liveSession(),
        [&](quint64, const QString& text) { told << text; });
    startInterpreting();
    ASSERT_EQ(harness->program().liveSession().config().engine, LiveEngineKind::cloudTranslation);
    ShownHud::hideAll();

    // The notice shows for a few seconds from the second sentence on: it is
    // read while it shows.
    QString shown;
    QWidget* shownOver = nullptr;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(play(files[k - 1], kLoopbackSink)) << k;
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                if (shown.isEmpty() && ShownHud::text().contains(QStringLiteral("未翻译"))) {
                    shown = ShownHud::text();
                    shownOver = ShownHud::over();
                }
                return finalRows() == k && (k < 2 || !shown.isEmpty());
            },
            kWaitMs))
            << k << "\n"
            << shownRows().toStdString();
        if (k == 2) {
            // The sentence's row on screen says it has no translation.
            vc->mTableView()->scrollToEnd();
            auto* cell = qobject_cast<TranslateCell*>(vc->mTableView()->viewAtRow(1));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->targetLab()->text(), TranscriptCell::untranslatedMark());
        }
    }
    SCOPED_TRACE(shownRows().toStdString());
    EXPECT_EQ(shownOver, window.data());
    const QList<PXTranslationHistoryDetailsModel> rows = vc->dataArr();
    ASSERT_EQ(rows.size(), 3);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const PXTranslationHistoryDetailsModel& row = rows[k - 1];
        EXPECT_TRUE(row.sourceText.contains(QStringLiteral("第%1句").arg(k)));
        EXPECT_EQ(row.untranslated(), k == 2);
        EXPECT_EQ(row.resultText, k == 2 ? QString() : QStringLiteral("[zh-Hans] ") + row.sourceText);
    }

    const int before = int(PersistKeys::historyListKey(harness->program().defaults()).read().size());
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !harness->program().liveSession().isActive(); }, kWaitMs));
    EXPECT_EQ(told.filter(QStringLiteral("未翻译")).size(), 1) << told.join('\n').toStdString();
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(harness->program().defaults()).read();
    ASSERT_EQ(records.size(), before + 1);
    recording = QDir(RecordingTool::documentsPath()).filePath(records.last().recordingFileName());
    EXPECT_EQ(records.last().models, rows);
}
