// The live share of the interpreting window on "高精同传" (the cloud
// recogniser without translation, then the operator's text translation)
// against the development server, whose share peer prints every message it
// gets. espeak-ng speaks two sentences into the loopback output while the
// share is open.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "live/OptionPopUpButton.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "speech/session/LiveSession.h"
#include "speech/share/SubtitleTool.h"
#include "speech/share/WsClient.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const QString kLoopbackSink = QStringLiteral("CorvelOutput");

// The server's text of utterance k.
bool isSentence(const QString& text, int k)
{
    return text.contains(QStringLiteral("第%1句").arg(k)) && text.contains(QStringLiteral("时长"));
}
}

class Audio_LiveShareEndToEnd : public Fixture {
protected:
    Audio_LiveShareEndToEnd()
        : Fixture(QStringLiteral("e2e-live-share-devserver.log"))
    {
    }

    // The messages the share peer got, in order.
    QList<QJsonObject> shared() const
    {
        QList<QJsonObject> out;
        static const QRegularExpression message(QStringLiteral("^\\[share\\] (\\{.*\\})$"));
        for (const QString& line : server.lines()) {
            const QRegularExpressionMatch m = message.match(line);
            if (m.hasMatch())
                out << QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
        }
        return out;
    }
};

// The share hears a message for each translation that lands, its text with
// its own translation, and each sentence's final text once, as a sentence,
// in spoken order: never a recognised text without its translation, nor a
// final text with an interim's translation.
TEST_F(Audio_LiveShareEndToEnd, TwoSentencesGiveOneMessagePerTranslationAndEachFinalOnce)
{
    const QStringList files = speak(dir.path(),
        { QStringLiteral("Good morning to all of you, this is the first sentence."),
            QStringLiteral("And here comes the second one, a little later.") });
    ASSERT_EQ(files.size(), 2) << "espeak-ng missing?";
    Program& program = harness->program();
    program.options().setIsMicRelay(false);
    PXTranslatePagerVC* vc = openInterpretingWindow();
    ASSERT_FALSE(HasFailure());
    vc->optionView()->typeBtn()->setCurrentIndex(1);
    vc->toSelct();
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([&] { return program.liveSession().state() == LiveSessionState::running; }, kWaitMs));
    ASSERT_EQ(program.liveSession().config().engine, LiveEngineKind::cloudRecognition);
    vc->handleOptionMenu(TranslateOptionView::Code::share);
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return program.liveShare().socket() && program.liveShare().socket()->isConnected(); }, kWaitMs));

    const auto rows = [vc] { return vc->dataArr(); };
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(play(files[k - 1], kLoopbackSink)) << k;
        ASSERT_TRUE(TestEnv::waitFor(
            [&] {
                return rows().size() >= k && isSentence(rows()[k - 1].sourceText, k)
                    && rows()[k - 1].resultText.startsWith(QStringLiteral("译："));
            },
            kWaitMs))
            << k;
    }
    vc->handleOptionMenu(TranslateOptionView::Code::start);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !program.liveSession().isActive(); }, kWaitMs));
    // The last message has reached the peer.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const QList<QJsonObject> messages = shared();
            return !messages.isEmpty() && isSentence(messages.last().value("originalText").toString(), 2)
                && messages.last().value("isSentence").toBool();
        },
        kWaitMs));

    const QList<QJsonObject> messages = shared();
    const int translations = int(server.lines().filter(QRegularExpression("POST /translation_")).size());
    QStringList heard;
    QStringList sentences;
    for (const QJsonObject& m : messages) {
        const QString text = m.value("originalText").toString();
        const QString translation = m.value("translatedText").toString();
        heard << text + " | " + translation + (m.value("isSentence").toBool() ? " | 句" : "");
        // Each message pairs a text with its own translation.
        EXPECT_EQ(translation, QStringLiteral("译：") + text) << text.toStdString();
        if (m.value("isSentence").toBool())
            sentences << text;
    }
    SCOPED_TRACE(heard.join('\n').toStdString());
    ASSERT_EQ(sentences.size(), 2);
    EXPECT_TRUE(isSentence(sentences[0], 1));
    EXPECT_TRUE(isSentence(sentences[1], 2));
    EXPECT_EQ(sentences[0], rows()[0].sourceText);
    EXPECT_EQ(sentences[1], rows()[1].sourceText);
    // No more messages than translations came; nothing of the first
    // sentence after its final one.
    EXPECT_LE(messages.size(), translations);
    const qsizetype firstDone = heard.indexOf(QStringLiteral("%1 | 译：%1 | 句").arg(sentences[0]));
    ASSERT_GE(firstDone, 0);
    for (qsizetype i = firstDone + 1; i < heard.size(); ++i)
        EXPECT_FALSE(heard[i].contains(QStringLiteral("第1句"))) << i;
}
