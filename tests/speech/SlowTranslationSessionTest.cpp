// Live sessions of 32 sentences on the operator's recogniser (a fake
// recogniser socket that sends each sentence's interim and final texts) with
// the operator's text translation through the REST client to a translation
// service on loopback that is slow, stalls and recovers, or answers in
// reverse order. Every sentence is one row, in spoken order, in the window's
// rows, in the saved session and in the row journal; every final text is
// posted once; a sentence whose translation did not come is marked.

#include "LiveFakes.h"
#include "SignalLog.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/session/SubtitleRows.h"
#include "support/AccountServerFixture.h"
#include "support/FakeWebSocketPeer.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace LiveFakes;

namespace {

constexpr int kSentences = 32;
constexpr int kHangGuardMs = 120000;
const QString kPath = QStringLiteral("/translation_en_zh");

// The texts the recogniser sends for sentence k (1, 2, ...): two interim
// texts, then the final one.
QStringList sentenceTexts(int k)
{
    return { QStringLiteral("Sentence %1").arg(k), QStringLiteral("Sentence %1 goes").arg(k),
        QStringLiteral("Sentence %1 goes on to its end.").arg(k) };
}
QString finalText(int k)
{
    return sentenceTexts(k).last();
}

QString postedText(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object().value("text").toString();
}

// The translation service's answer to a request.
ScriptedReply translated(const RecordedRequest& request)
{
    const QString text = postedText(request);
    return ScriptedReply::json(QJsonObject { { "text", text }, { "translated_text", QStringLiteral("译") + text } });
}

QJsonObject keyReply()
{
    return QJsonObject { { "isSucceed", "true" }, { "message", "" }, { "result", R"({"asr_key":"k"})" } };
}

class SlowTranslationSession : public AccountServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        signInUser(QStringLiteral("u9"));
        ASSERT_TRUE(orv.start());
        ASSERT_TRUE(translation.start());
        ASSERT_TRUE(dir.isValid());
        endpoints.recognizerURL = orv.origin() + QStringLiteral("/asr");
        endpoints.translateURL = translation.origin();
        peer.script("/api/Member/GetORVToken", ScriptedReply::json(keyReply()));
        answerAtOnce();
        LiveSession::Parts parts;
        parts.engines = LiveSessionParts::engines(speechManager, headphonesSpeechManager, orvTool, network);
        parts.route = std::make_shared<Route>(&log);
        parts.frames = std::make_shared<Frames>(&log);
        parts.recorder = std::make_shared<Recorder>(&log, dir.path());
        parts.translator = LiveSessionParts::textTranslator(endpoints, defaults, network);
        session.setParts(parts);
        config.engine = LiveEngineKind::operatorRecognizer;
        config.source.translationKey = QStringLiteral("en");
        config.target.translationKey = QStringLiteral("zh-Hans");
        config.historyTitle = QStringLiteral("同声传译(系统)(高精)");
        journal = std::make_unique<LiveRowsJournal>(dir.filePath("session.rows"));
        QObject::connect(&session, &LiveSession::rowFinished, &session,
            [this](int position, const PXTranslationHistoryDetailsModel& row) { journal->append(position, row); });
    }
    void TearDown() override
    {
        session.stop();
        session.saveWaitingStop();
        orvTool.closeSocket();
        network.setTimeouts(20000, 60000);
        AccountServerFixture::TearDown();
    }

    void answerAtOnce()
    {
        translation.setResponder([](const RecordedRequest& r) { return std::optional(translated(r)); });
    }
    void holdEveryAnswer()
    {
        translation.setResponder([](const RecordedRequest&) { return std::optional(ScriptedReply::heldBack()); });
    }

    void startSession()
    {
        ASSERT_TRUE(session.start(config, &rows));
        ASSERT_TRUE(orv.waitForConnections(1));
        ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    }

    // The recogniser sends sentence k's texts at once.
    void say(int k)
    {
        const QStringList texts = sentenceTexts(k);
        for (int i = 0; i < texts.size(); ++i) {
            const bool isFinal = i == texts.size() - 1;
            orv.sendText(0,
                QString::fromUtf8(QJsonDocument(QJsonObject { { "text", texts[i] }, { "type", isFinal ? 2 : 1 } })
                                      .toJson(QJsonDocument::Compact)));
        }
    }
    // Sentences from..to, each once the one before shows its final text.
    void sayAndSee(int from, int to)
    {
        for (int k = from; k <= to; ++k) {
            say(k);
            ASSERT_TRUE(TestEnv::waitFor([&] {
                return rows.count() >= k && rows.rows()[k - 1].sourceText == finalText(k);
            })) << k;
        }
    }

    bool translatedRow(int k) const
    {
        return rows.count() >= k && rows.rows()[k - 1].resultText == QStringLiteral("译") + finalText(k);
    }
    bool allTranslated(int from, int to) const
    {
        for (int k = from; k <= to; ++k) {
            if (!translatedRow(k))
                return false;
        }
        return true;
    }

    // How many times each final text was posted.
    int postsOf(const QString& text) const
    {
        int n = 0;
        for (const RecordedRequest& r : translation.requestsTo(kPath))
            n += postedText(r) == text;
        return n;
    }

    // Stops and saves the session; every sentence is one row in spoken order
    // (on the window, in the saved session and in the journal), its final
    // text posted once, translated unless it is among `untranslated`, where
    // it is marked.
    void stopAndCheck(const QSet<int>& untranslated)
    {
        session.stop();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !session.isActive(); }, kHangGuardMs));
        journal->close();
        const QList<PXHistoryListModel> records = PersistKeys::historyListKey(defaults).read();
        ASSERT_EQ(records.size(), 1);
        const QList<PXTranslationHistoryDetailsModel> saved = records[0].models;
        QStringList shown;
        for (const PXTranslationHistoryDetailsModel& row : saved)
            shown << row.sourceText + " | " + row.resultText + (row.untranslated() ? " | 未翻译" : "");
        SCOPED_TRACE(shown.join('\n').toStdString());
        ASSERT_EQ(saved.size(), kSentences);
        for (int k = 1; k <= kSentences; ++k) {
            SCOPED_TRACE(k);
            const PXTranslationHistoryDetailsModel& row = saved[k - 1];
            EXPECT_EQ(row.sourceText, finalText(k));
            EXPECT_EQ(row.untranslated(), untranslated.contains(k));
            EXPECT_EQ(row.resultText, untranslated.contains(k) ? QString() : QStringLiteral("译") + finalText(k));
            EXPECT_EQ(postsOf(finalText(k)), 1);
        }
        EXPECT_EQ(rows.rows(), saved);
        EXPECT_EQ(LiveRowsJournal::read(journal->path()).rows, saved);
    }

    FakeWebSocketPeer orv;
    ScriptedHttpPeer translation;
    Endpoints endpoints;
    Defaults& defaults = accountDefaults();
    FNetworkTool& network = accountClient();
    OrvTool orvTool { endpoints, defaults };
    WRSDKManager speechManager { endpoints, network };
    WRSDKEJManager headphonesSpeechManager { endpoints, defaults };
    QTemporaryDir dir;
    Log log;
    LiveSession session { defaults };
    LiveSessionConfig config;
    SubtitleRows rows;
    std::unique_ptr<LiveRowsJournal> journal;
};

}

// A service that answers each text in 4 s, to a speaker who says a text
// every quarter of a second: sentences overlap, and the transport sends at
// most six texts at a time. Each final is posted at once and each sentence's
// row gets its own translation; interim texts that a newer one replaced
// before they could go are not posted.
TEST_F(SlowTranslationSession, AServiceThatTakesFourSecondsTranslatesEverySentenceOnItsRow)
{
    translation.setResponder([](const RecordedRequest& r) { return std::optional(translated(r).after(4000)); });
    ASSERT_NO_FATAL_FAILURE(startSession());
    QList<QString> speech;
    for (int k = 1; k <= kSentences; ++k)
        for (const QString& text : sentenceTexts(k))
            speech << QString::fromUtf8(
                QJsonDocument(QJsonObject { { "text", text }, { "type", text == finalText(k) ? 2 : 1 } })
                    .toJson(QJsonDocument::Compact));
    QTimer speaker;
    QObject::connect(&speaker, &QTimer::timeout, &speaker, [&] {
        if (speech.isEmpty())
            return speaker.stop();
        orv.sendText(0, speech.takeFirst());
    });
    speaker.start(250);
    ASSERT_TRUE(TestEnv::waitFor([&] { return allTranslated(1, kSentences); }, kHangGuardMs));
    EXPECT_LT(translation.requestsTo(kPath).size(), 3 * kSentences) << "stale interim texts are not posted";
    ASSERT_NO_FATAL_FAILURE(stopAndCheck({}));
}

// The service stalls twice. The first stall ends before the time limit:
// the sentences said meanwhile show at once, and their translations come
// when it recovers. The second outlasts the limit: those sentences keep
// their text, marked, and the user is told once. Sentences after each
// recovery are translated as usual.
TEST_F(SlowTranslationSession, AServiceThatStallsAndRecoversLosesNoSentence)
{
    SignalLog warnings(&session, &LiveSession::warning);
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(sayAndSee(1, 8));
    ASSERT_TRUE(TestEnv::waitFor([&] { return allTranslated(1, 8); }));

    holdEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(sayAndSee(9, 16));
    // Every connection the transport opens to the service waits.
    ASSERT_TRUE(TestEnv::waitFor([&] { return translation.held().size() == 6; }));
    EXPECT_FALSE(translatedRow(9));
    answerAtOnce();
    while (!translation.held().isEmpty()) {
        const RecordedRequest waiting = translation.held().first();
        translation.answerHeld(0, translated(waiting));
    }
    ASSERT_TRUE(TestEnv::waitFor([&] { return allTranslated(9, 16); }, kHangGuardMs));

    network.setTimeouts(1500, 60000);
    holdEveryAnswer();
    ASSERT_NO_FATAL_FAILURE(sayAndSee(17, 20));
    network.setTimeouts(20000, 60000);
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            for (int k = 17; k <= 20; ++k) {
                if (!rows.rows()[k - 1].untranslated())
                    return false;
            }
            return true;
        },
        kHangGuardMs));
    answerAtOnce();
    ASSERT_NO_FATAL_FAILURE(sayAndSee(21, kSentences));
    ASSERT_TRUE(TestEnv::waitFor([&] { return allTranslated(21, kSentences); }, kHangGuardMs));
    ASSERT_NO_FATAL_FAILURE(stopAndCheck({ 17, 18, 19, 20 }));
    int untranslatedTold = 0;
    for (int i = 0; i < warnings.count(); ++i)
        untranslatedTold += warnings[i][1].toString().contains(QStringLiteral("未翻译"));
    EXPECT_EQ(untranslatedTold, 1);
}

// A service that answers what it holds newest first, four at a time: later
// sentences are answered before earlier ones and finals before their
// interim texts. Each answer lands on its own sentence's row.
TEST_F(SlowTranslationSession, AServiceThatAnswersInReverseOrderPutsEachAnswerOnItsSentence)
{
    holdEveryAnswer();
    auto answerNewestFirst = [this] {
        while (!translation.held().isEmpty()) {
            const int last = int(translation.held().size()) - 1;
            translation.answerHeld(last, translated(translation.held().at(last)));
        }
    };
    QObject::connect(
        &translation, &ScriptedHttpPeer::requestReceived, &translation,
        [&](const RecordedRequest&) {
            if (translation.held().size() >= 4)
                answerNewestFirst();
        },
        Qt::QueuedConnection);
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(sayAndSee(1, kSentences));
    // What the service still holds once every final has come is answered
    // the same way.
    ASSERT_TRUE(TestEnv::waitFor([&] {
        for (int k = 1; k <= kSentences; ++k) {
            if (postsOf(finalText(k)) == 0)
                return false;
        }
        return true;
    }));
    answerNewestFirst();
    ASSERT_TRUE(TestEnv::waitFor([&] { return allTranslated(1, kSentences); }, kHangGuardMs));
    ASSERT_NO_FATAL_FAILURE(stopAndCheck({}));
}
