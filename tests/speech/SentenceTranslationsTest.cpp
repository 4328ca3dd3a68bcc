#include "speech/session/SentenceTranslations.h"

#include "LiveFakes.h"
#include "SignalLog.h"
#include "speech/session/SubtitleRows.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace LiveFakes;

namespace {

// The service's answer to a text: the text and its translation.
Json translated(const QString& text)
{
    return Json(QJsonObject { { "text", text }, { "translated_text", QStringLiteral("译") + text } });
}

// One text of the engine.
struct Said {
    QString text;
    bool isFinal;
};

class SentenceTranslationsTest : public ::testing::Test {
protected:
    void say(const QList<Said>& texts)
    {
        for (const Said& said : texts)
            translations.add(said.text, said.isFinal);
    }
    // Answers request i as the service translates it.
    void answer(int i) { translator->requests[i].reply(translated(translator->requests[i].text)); }

    QStringList sent() const
    {
        QStringList out;
        for (const Translator::Request& r : translator->requests)
            out << (r.isFinal ? "final " : "interim ") + r.text;
        return out;
    }
    QStringList shown() const
    {
        QStringList out;
        for (const PXTranslationHistoryDetailsModel& row : rows.rows())
            out << row.sourceText + QLatin1Char('|') + row.resultText + (row.untranslated() ? "|未翻译" : "");
        return out;
    }

    std::shared_ptr<Translator> translator = std::make_shared<Translator>();
    SubtitleRows rows;
    SentenceTranslations translations { translator, &rows, LanguageListModel(), LanguageListModel() };
};

// Three sentences, the first and second with interim texts before their
// final one.
const QList<Said> kThreeSentences
    = { { "a1", false }, { "a1 a2", false }, { "A.", true }, { "b1", false }, { "B.", true }, { "C.", true } };

} // namespace

// Each sentence is one row from its first text on, in spoken order, and
// every answer lands on its own sentence's row, whatever order the answers
// come in: an interim answer that comes after its final's changes nothing,
// and no interim text ever becomes a row of its own.
TEST_F(SentenceTranslationsTest, AnswersLandOnTheirOwnSentenceWhateverTheirOrder)
{
    const struct {
        const char* name;
        QList<int> order; // of the requests: a1, A., b1, B., C.
    } cases[] = {
        { "in order", { 0, 1, 2, 3, 4 } },
        { "reversed", { 4, 3, 2, 1, 0 } },
        { "finals first, then the interims", { 1, 3, 4, 0, 2 } },
        { "the later sentences first, the first one's final before its interim", { 3, 2, 4, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        translator->requests.clear();
        rows.clear();
        SentenceTranslations session(translator, &rows, LanguageListModel(), LanguageListModel());
        for (const Said& said : kThreeSentences)
            session.add(said.text, said.isFinal);
        // Shown as recognised, before any answer.
        ASSERT_EQ(rows.count(), 3);
        EXPECT_EQ(rows.rows()[0].sourceText, "A.");
        // The interim "a1 a2" was replaced by the final before it could go.
        ASSERT_EQ(translator->requests.size(), 5);
        for (int i : c.order)
            translator->requests[i].reply(translated(translator->requests[i].text));
        QStringList got;
        for (const PXTranslationHistoryDetailsModel& row : rows.rows())
            got << row.sourceText + QLatin1Char('|') + row.resultText;
        EXPECT_EQ(got, QStringList({ "A.|译A.", "B.|译B.", "C.|译C." }));
        EXPECT_LT(rows.rows()[0].index, rows.rows()[1].index);
        EXPECT_LT(rows.rows()[1].index, rows.rows()[2].index);
        EXPECT_FALSE(session.waiting());
    }
}

// Where the service answers before the next text comes, every text is
// sent: interim translations show as they come.
TEST_F(SentenceTranslationsTest, WhereTheServiceKeepsUpEveryTextIsSent)
{
    QStringList seen;
    for (const Said& said : kThreeSentences) {
        translations.add(said.text, said.isFinal);
        answer(int(translator->requests.size()) - 1);
        seen << rows.rows().last().resultText;
    }
    EXPECT_EQ(sent(), QStringList({ "interim a1", "interim a1 a2", "final A.", "interim b1", "final B.", "final C." }));
    EXPECT_EQ(seen, QStringList({ "译a1", "译a1 a2", "译A.", "译b1", "译B.", "译C." }));
    EXPECT_EQ(translations.posts(), 6);
}

// A slow service: a sentence has at most one interim text on its way, and
// the newest waiting goes when that is answered; a final goes at once; no
// interim goes while kInterimRoom texts of the session are on their way, so
// that interims never stand in the transport's queue before a final.
TEST_F(SentenceTranslationsTest, ASlowServiceGetsTheNewestInterimAndEveryFinalAtOnce)
{
    say({ { "one", false }, { "one two", false }, { "one two three", false } });
    EXPECT_EQ(sent(), QStringList({ "interim one" }));
    answer(0);
    EXPECT_EQ(sent(), QStringList({ "interim one", "interim one two three" }));
    EXPECT_EQ(shown(), QStringList({ "one two three|译one" })) << "the translation of an older text shows meanwhile";
    say({ { "One two three four.", true } });
    EXPECT_EQ(sent().last(), "final One two three four.") << "a final does not wait for its sentence's interim";

    // Four texts on their way (the interim, the final, two more finals):
    // the next sentence's interims wait, its final does not.
    say({ { "Two.", true }, { "Three.", true } });
    ASSERT_EQ(translator->requests.size(), 5);
    EXPECT_TRUE(translations.waiting());
    say({ { "four", false }, { "four five", false } });
    EXPECT_EQ(translator->requests.size(), 5);
    answer(2); // "One two three four."
    EXPECT_EQ(sent().last(), "interim four five");
    say({ { "Four five six.", true } });
    EXPECT_EQ(sent().last(), "final Four five six.");
    // The stale interim's late answer does not undo the first final's.
    answer(1);
    EXPECT_EQ(shown().first(), "One two three four.|译One two three four.");
    EXPECT_EQ(rows.count(), 4);
}

// A final text whose translation fails keeps its recognised text with no
// translation (not an interim's), marked untranslated; the failure is told
// with the service's message where it gave one. An interim answer that
// comes after changes nothing.
TEST_F(SentenceTranslationsTest, AFinalWhoseTranslationFailsIsMarkedAndTold)
{
    const struct {
        const char* name;
        Json reply;
        QString reason;
    } cases[] = {
        { "no answer", Json(), QString() },
        { "an answer without text", Json(QJsonObject { { "isSucceed", "false" } }), QString() },
        { "a refusal with a message", Json(QJsonObject { { "isSucceed", "false" }, { "message", "余额不足" } }),
            QStringLiteral("余额不足") },
        { "a text that is not one", Json(QJsonObject { { "text", 5 } }), QString() },
        { "an empty translation", Json(QJsonObject { { "text", "Hello." }, { "translated_text", "" } }), QString() },
        { "a translation of white space", Json(QJsonObject { { "text", "Hello." }, { "translated_text", " \n" } }),
            QString() },
        { "the text without a translation", Json(QJsonObject { { "text", "Hello." } }), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        translator->requests.clear();
        rows.clear();
        SentenceTranslations session(translator, &rows, LanguageListModel(), LanguageListModel());
        SignalLog failed(&session, &SentenceTranslations::failed);
        SignalLog settled(&session, &SentenceTranslations::settled);
        session.add("he", false);
        translator->requests[0].reply(translated("he"));
        session.add("hel", false);
        session.add("Hello.", true);
        ASSERT_EQ(translator->requests.size(), 3);
        translator->requests[2].reply(c.reply);
        translator->requests[1].reply(translated("hel"));
        ASSERT_EQ(rows.count(), 1);
        EXPECT_EQ(rows.rows()[0].sourceText, "Hello.");
        EXPECT_EQ(rows.rows()[0].resultText, "");
        EXPECT_TRUE(rows.rows()[0].untranslated());
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed[0][0].toString(), c.reason);
        EXPECT_EQ(settled.count(), 1);
        EXPECT_FALSE(session.waiting());
    }
}

// The end of a session finishes every sentence as it stands: a final still
// waiting, and an unfinished sentence whose newest text has no translation,
// are marked; one whose newest text is translated is not. Answers that
// come after change nothing.
TEST_F(SentenceTranslationsTest, TheEndFinishesEverySentenceAsItStands)
{
    SignalLog failed(&translations, &SentenceTranslations::failed);
    SignalLog finished(&rows, &SubtitleRows::rowFinished);
    say({ { "First.", true }, { "sec", false } });
    answer(1);
    say({ { "second one", false } });
    ASSERT_EQ(sent(), QStringList({ "final First.", "interim sec", "interim second one" }));
    translations.finishAll();
    EXPECT_EQ(shown(), QStringList({ "First.||未翻译", "second one||未翻译" }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(translations.waiting());
    answer(0);
    answer(2);
    EXPECT_EQ(shown(), QStringList({ "First.||未翻译", "second one||未翻译" }));

    SubtitleRows otherRows;
    SentenceTranslations other(translator, &otherRows, LanguageListModel(), LanguageListModel());
    other.add("last words", false);
    translator->requests.last().reply(translated("last words"));
    other.finishAll();
    ASSERT_EQ(otherRows.count(), 1);
    EXPECT_EQ(otherRows.rows()[0].resultText, "译last words");
    EXPECT_FALSE(otherRows.rows()[0].untranslated());
}

// The share hears what the translations bring: each interim translation
// that lands, with the text it translates, and each sentence's final text
// once, with its own translation, as a sentence; never a recognised text
// alone, nor a final text with an interim's translation. A sentence is
// heard once every sentence before it is finished.
TEST_F(SentenceTranslationsTest, TheShareHearsEachTranslationThatLandsAndEachSentenceOnce)
{
    // Requests: 0 "a1", 1 "A.", 2 "b1", 3 "B." (each said before any answer
    // unless answered at once).
    const Json empty(QJsonObject { { "text", "b1" }, { "translated_text", "" } });
    const struct {
        const char* name;
        bool answerAtOnce; // each text is answered before the next is said
        QList<int> order; // else: the answers, in this order, once all are said
        std::optional<Json> secondFinal; // B.'s answer, when not its translation
        QStringList heard;
    } cases[] = {
        { "a service that keeps up", true, {}, {}, { "a1|译a1|-", "A.|译A.|S", "b1|译b1|-", "B.|译B.|S" } },
        { "finals answered before their interims", false, { 3, 1, 2, 0 }, {}, { "A.|译A.|S", "B.|译B.|S" } },
        { "the second sentence's interim lands while the first waits", false, { 2, 1, 0, 3 }, {},
            { "A.|译A.|S", "b1|译b1|-", "B.|译B.|S" } },
        { "an interim translation that lands after its sentence's final is not heard", false, { 1, 0, 3, 2 }, {},
            { "A.|译A.|S", "B.|译B.|S" } },
        { "a final whose translation fails is heard once without one", false, { 0, 1, 2, 3 }, Json(),
            { "a1|译a1|-", "A.|译A.|S", "b1|译b1|-", "B.||S" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        translator->requests.clear();
        rows.clear();
        SentenceTranslations session(translator, &rows, LanguageListModel(), LanguageListModel());
        SignalLog shared(&rows, &SubtitleRows::rowChanged);
        auto reply = [&](int i) {
            if (i == 3 && c.secondFinal)
                translator->requests[i].reply(*c.secondFinal);
            else
                translator->requests[i].reply(translated(translator->requests[i].text));
        };
        for (const Said& said : QList<Said> { { "a1", false }, { "A.", true }, { "b1", false }, { "B.", true } }) {
            session.add(said.text, said.isFinal);
            if (c.answerAtOnce)
                reply(int(translator->requests.size()) - 1);
        }
        ASSERT_EQ(translator->requests.size(), 4);
        for (int i : c.order)
            reply(i);
        QStringList heard;
        for (int i = 0; i < shared.count(); ++i)
            heard << shared[i][0].toString() + QLatin1Char('|') + shared[i][1].toString() + QLatin1Char('|')
                    + (shared[i][2].toBool() ? "S" : "-");
        EXPECT_EQ(heard, c.heard);
    }

    // An interim answer without a translation is not heard either.
    translator->requests.clear();
    rows.clear();
    SentenceTranslations session(translator, &rows, LanguageListModel(), LanguageListModel());
    SignalLog shared(&rows, &SubtitleRows::rowChanged);
    session.add("b1", false);
    translator->requests[0].reply(empty);
    EXPECT_EQ(shared.count(), 0);
    EXPECT_EQ(rows.rows()[0].resultText, "");
}

// The live share hears the sentences in spoken order, each finished once,
// whatever order their translations come in.
TEST_F(SentenceTranslationsTest, TheShareHearsTheSentencesInSpokenOrder)
{
    SignalLog shared(&rows, &SubtitleRows::rowChanged);
    say(kThreeSentences);
    for (int i : { 4, 3, 2, 1, 0 })
        answer(i);
    QStringList finished;
    for (int i = 0; i < shared.count(); ++i) {
        if (shared[i][2].toBool())
            finished << shared[i][0].toString() + QLatin1Char('|') + shared[i][1].toString();
    }
    EXPECT_EQ(finished, QStringList({ "A.|译A.", "B.|译B.", "C.|译C." }));
    // Before the first sentence was finished, only it was heard.
    for (int i = 0; i < shared.count() && !shared[i][2].toBool(); ++i)
        EXPECT_TRUE(shared[i][0].toString().startsWith(u'a') || shared[i][0].toString() == "A.") << i;
}
