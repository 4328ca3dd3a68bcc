/*
 * Checks the screen translation from a picture to its labelled copy. The rule tests call the
 * tool's static functions on fixed values; the run tests put a scripted, slow, holding or real
 * recogniser in front of a scripted HTTP peer and watch what comes back through the image and
 * message callbacks. A foreground run recognises before it returns and gets its replies later
 * through the event loop, so these tests check the return value at once and wait for pictures.
 * Background runs recognise on the tool's own thread, so what they share with a test is mostly
 * kept under a mutex.
 */
#include "screen/ScreenTool.h"

#include "platform/core/Endpoints.h"
#include "platform/core/TesseractRecognizer.h"
#include "platform/core/TextRecognizer.h"
#include "records/SecretNodeList.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"
#include "support/TextPicture.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The box is normalised with its origin at the picture's bottom left: y 0.5 with height 0.5 is the
// upper half of the picture.
TextObservation line(const QString& text, QRectF box)
{
    TextObservation o;
    o.text = text;
    o.confidence = 0.9;
    o.boundingBox = box;
    return o;
}

// The status keeps its default, which the runs below take as a recognition that succeeded, even
// with an empty list.
TextRecognitionResult lines(QList<TextObservation> observations)
{
    TextRecognitionResult r;
    r.observations = std::move(observations);
    return r;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

SecretListModel node(qint64 target, qint64 local)
{
    SecretListModel n;
    n.target = target;
    n.local = local;
    return n;
}

// The two keys may differ for one language, as in "en-US" and "en".
LanguageListModel language(const QString& original, const QString& translation)
{
    LanguageListModel m;
    m.originalKey = original;
    m.translationKey = translation;
    return m;
}

// Collects what a run hands back.
struct Outcome {
    // Pictures and messages are kept in separate lists, so a test can check that one came without
    // the other, and how often.
    QList<QImage> images;
    QStringList messages;
};

// The peer stands for the translation endpoint; the tool is a fresh
// program's.
class ScreenToolRun : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }
    // Requests go to the peer because its origin replaces the translation URL; the tool adds the
    // path with the language pair itself.
    void aimAt(const QString& origin) override { harness.program().endpoints().translateURL = origin; }
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one here, before the tool is touched.
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        tool().setRecognizer(recognizer);
        // The default pair is what makes the runs post to the path "/translation_en_zh" that the
        // tests script.
        tool().setLeftModel(ScreenTool::defaultLeftModel());
        tool().setRightModel(ScreenTool::defaultRightModel());
    }
    void TearDown() override
    {
        // The recogniser and the time-outs are put back before the base tear-down, so a test may
        // change either without restoring it.
        tool().setRecognizer(nullptr);
        tool().setTimeouts(ScreenTool::kRecognitionTimeoutMs, ScreenTool::kReplyTimeoutMs);
        AccountServerFixture::TearDown();
    }
    ScreenTool& tool() { return harness.program().screenTool(); }

    // Returns how many lines were sent for translation, 0 when the recognition failed. The
    // callbacks hold `out` by reference, so it has to outlive the replies: a test waits for them
    // before its Outcome leaves scope.
    int run(const QImage& image, Outcome& out)
    {
        return tool().recognizeText(
            image, [&out](const QImage& i) { out.images.append(i); },
            [&out](const QString& m) { out.messages.append(m); });
    }

    // A body that is no JSON object gives an empty object here, so a comparison with the expected
    // text fails instead of crashing.
    static QJsonObject body(const RecordedRequest& r) { return QJsonDocument::fromJson(r.body).object(); }

    ProgramHarness harness;
    std::shared_ptr<ScriptedTextRecognizer> recognizer;
    const QString path = QStringLiteral("/translation_en_zh");
};

}

TEST(ScreenToolRules, EndpointFollowsTheFirstOperatorNode)
{
    Endpoints endpoints;
    endpoints.translateURL = "https://main.example";
    endpoints.translateAltURL = "https://alt.example";
    const QString main = "https://main.example/translation";
    const QString alternative = "https://alt.example/translation";
    const LanguageListModel en = language("en-US", "en");
    const LanguageListModel zh = language("zh-Hans", "zh");
    // The first node with target 1 decides alone, and its local picks the base: zero the main one,
    // anything else the alternative. With (1,0) before (1,1) the answer is therefore the main URL.
    const QList<std::pair<QList<SecretListModel>, QString>> cases = {
        { {}, main }, { { node(0, 1), node(2, 1) }, main }, // no operator node
        { { node(1, 0), node(1, 1) }, main }, // the first one counts
        { { node(0, 0), node(1, 1) }, alternative }, // other targets are skipped
        { { node(1, 7) }, alternative }, // any non-zero local
    };
    for (const auto& [nodes, base] : cases)
        EXPECT_EQ(ScreenTool::translationURL(endpoints, nodes, en, zh), base + "_en_zh");
}

TEST(ScreenToolRules, LanguageCodesSent)
{
    // As a source, each Chinese or Cantonese key here becomes "zh"; as a target, the traditional
    // and Cantonese keys keep their own code, since there the script of the result matters.
    const QList<std::tuple<QString, QString, QString>> cases = {
        // key, as source, as target
        { "zh-Hans", "zh", "zh" },
        { "zh-CN", "zh", "zh" },
        { "yue-Hans", "zh", "yue-Hans" },
        { "zh-Hant", "zh", "zh-Hant" },
        { "yue-Hant", "zh", "yue-Hant" },
        { "en", "en", "en" },
        { "kor", "kor", "kor" },
    };
    for (const auto& [key, source, target] : cases) {
        EXPECT_EQ(ScreenTool::sourceCode(key), source) << key.toStdString();
        EXPECT_EQ(ScreenTool::targetCode(key), target) << key.toStdString();
    }
    // Both rules in one URL: "yue-Hant" as source shrinks to "zh" while "zh-Hant" as target stays,
    // giving "_zh_zh-Hant".
    EXPECT_TRUE(
        ScreenTool::translationURL(Endpoints(), {}, language("yue-Hant", "yue-Hant"), language("zh-Hant", "zh-Hant"))
            .endsWith("/translation_zh_zh-Hant"));
}

TEST(ScreenToolRules, BlanksAfterPunctuationAreRemoved)
{
    // Blanks go only where they directly follow punctuation: in "a ,  b.  c" the one before the
    // comma stays, and in the tab case the tab stands between comma and blank, so nothing is
    // taken.
    const QList<std::pair<QString, QString>> cases = {
        { "a ,  b.  c", "a ,b.c" },
        { "Hello,  world. Bye", "Hello,world.Bye" },
        { "tab,\t x", "tab,\t x" }, // the pattern takes blanks only
        { "no punctuation here", "no punctuation here" },
        { "你好， 世界。 再见", "你好，世界。再见" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ScreenTool::removePunctuationSpaces(ScreenTool::linePattern(), in), out) << in.toStdString();
    // A pattern that does not compile yields an empty string, not the unchanged input.
    EXPECT_EQ(ScreenTool::removePunctuationSpaces("[unclosed", "a, b"), "");
}

TEST(ScreenToolRules, LabelRectTurnsTheBottomLeftBoxIntoImageRows)
{
    // The row is counted from the top: (1 - 0.2 - 0.1) * 300 = 210, the column is 0.1 * 400 = 40,
    // and the size is 0.5 * 400 by 0.1 * 300.
    EXPECT_EQ(ScreenTool::labelRect(QRectF(0.1, 0.2, 0.5, 0.1), QSizeF(400, 300)), QRectF(40, 210, 200, 30));
    EXPECT_EQ(ScreenTool::labelRect(QRectF(0, 0, 1, 1), QSizeF(80, 20)), QRectF(0, 0, 80, 20));
    EXPECT_EQ(ScreenTool::labelRect(QRectF(0, 0.9, 0.5, 0.1), QSizeF(100, 100)), QRectF(0, 0, 50, 10));
}

TEST(ScreenToolRules, RenderedLabelsAreRedOnWhiteOverTheirLinesOnly)
{
    const QImage source = filled(QSize(400, 300), QColor(0, 0, 200));
    const QImage out
        = ScreenTool::renderViewImage(source, { { QRectF(0.1, 0.2, 0.5, 0.1), QStringLiteral("你好 hello") } });
    ASSERT_EQ(out.size(), source.size());
    // Outside the label the picture is unchanged.
    EXPECT_EQ(out.pixelColor(10, 10), QColor(0, 0, 200));
    // The line takes columns 40 to 239 and rows 210 to 239. The white grows by the margin above
    // and below but not sideways, so column 39 and the first rows beyond the margin must still be
    // blue.
    EXPECT_EQ(out.pixelColor(39, 220), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(40, 240 + int(ScreenTool::kCoverMargin)), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(40, 209 - int(ScreenTool::kCoverMargin)), QColor(0, 0, 200));
    // Inside: white ground and some red text.
    EXPECT_EQ(out.pixelColor(41, 238), QColor(Qt::white));
    // Neither the white ground nor the blue source passes the colour test below, so what is
    // counted is the label's text.
    int red = 0;
    for (int y = 210; y < 240; ++y)
        for (int x = 40; x < 240; ++x) {
            const QColor c = out.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 120 && c.blue() < 120)
                ++red;
        }
    EXPECT_GT(red, 10);
}

// Glyphs whose tops reach a little above (or below) the recognised box, on
// a box at a fraction of a pixel, leave no dark trace around the white.
TEST(ScreenToolRules, AnUntranslatedLineIsOutlinedAndKeepsItsText)
{
    const QImage source = filled(QSize(400, 300), QColor(0, 0, 200));
    // The third value marks the line as untranslated; with it set, the empty text gives an outline
    // instead of a white box.
    ScreenTool::Label untranslated { QRectF(0.1, 0.2, 0.5, 0.1), QString(), true };
    const QImage out = ScreenTool::renderViewImage(source, { untranslated });
    // Inside the line, nothing changes.
    for (const QPoint p : { QPoint(45, 215), QPoint(140, 225), QPoint(235, 235) })
        EXPECT_EQ(out.pixelColor(p), QColor(0, 0, 200)) << p.x() << "," << p.y();
    // Its outline lies on the margin around it, partly red.
    int red = 0;
    // The outline is dashed, so a sample at one point could fall into a gap. The whole row above
    // the line is scanned, and more than 40 of its 200 columns must be red.
    for (int x = 40; x < 240; ++x) {
        const QColor top = out.pixelColor(x, 210 - int(ScreenTool::kCoverMargin));
        red += top.red() > 150 && top.blue() < 120;
    }
    EXPECT_GT(red, 40);
    EXPECT_EQ(out.pixelColor(20, 20), QColor(0, 0, 200));
}

TEST(ScreenToolRules, TheUntranslatedLinesMessageKeepsTheCaptureOpen)
{
    // The message carries its count, so the check has to recognise it for one digit and for two.
    for (const int n : { 1, 7, 12 })
        EXPECT_TRUE(ScreenTool::isRetryable(ScreenTool::untranslatedLinesMessage(n))) << n;
    EXPECT_FALSE(ScreenTool::isRetryable(QStringLiteral("识别图片失败")));
}

TEST(ScreenToolRules, TheWhiteBoxCoversTheEdgesOfItsLine)
{
    // Both scales describe the same 400 by 300 points; at 2.0 the image has 800 by 600 pixels, and
    // a box at a fraction of a point lands on other pixel edges.
    for (const qreal scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        QImage source = filled(QSize(int(400 * scale), int(300 * scale)), Qt::white);
        source.setDevicePixelRatio(scale);
        // A box from y 210.4 to 240.4 (points); black ink from 1.5 points
        // above it to 1.5 below.
        const QRectF box(0.1, 1.0 - 240.4 / 300.0, 0.5, 30.0 / 300.0);
        {
            // The scope ends the painter before the image is rendered from. The black runs from
            // 208.9 to 241.9, beyond the box on both sides, so only the cover margin can hide its
            // edges.
            QPainter ink(&source);
            ink.fillRect(QRectF(40, 210.4 - 1.5, 200, 33), Qt::black);
        }
        // An empty text on a line not marked untranslated draws the white box alone, so each dark
        // pixel left is source ink that escaped it.
        const QImage out = ScreenTool::renderViewImage(source, { { box, QString() } });
        int dark = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                dark += qGray(out.pixel(x, y)) < 200;
        EXPECT_EQ(dark, 0);
    }
}

TEST_F(ScreenToolRun, OneRequestPerLineAndOneImageAfterTheLastReply)
{
    // On 100 rows the boxes cover rows 10 to 30 and 60 to 80, both from column 40; the white
    // samples at the end lie just inside their corners.
    recognizer->setResult(
        lines({ line("Hello,  world", QRectF(0.1, 0.7, 0.5, 0.2)), line("Second line", QRectF(0.1, 0.2, 0.5, 0.2)) }));
    peer.script(path,
        QList<ScriptedReply> { ScriptedReply::json(QJsonObject { { "translated_text", "你好世界" } }),
            ScriptedReply::json(QJsonObject { { "translated_text", "第二行" } }).after(200) });
    Outcome out;
    EXPECT_EQ(run(filled(QSize(400, 100), Qt::blue), out), 2);
    // The recogniser is asked for "en-US", while the path of the request carries the short code
    // "en".
    EXPECT_EQ(recognizer->lastRequest().language, "en-US");
    ASSERT_TRUE(peer.waitForRequests(2));
    // Spinning lets the first reply arrive and be handled; the second is held back for 200 ms, so
    // a picture now would mean the run did not wait for its last line.
    TestEnv::spin(50);
    EXPECT_TRUE(out.images.isEmpty()); // one reply is still out
    ASSERT_TRUE(TestEnv::waitFor([&] { return !out.images.isEmpty(); }));
    // Time for a second picture to show up, which would break the rule of one per run.
    TestEnv::spin(100);
    ASSERT_EQ(out.images.size(), 1);
    EXPECT_TRUE(out.messages.isEmpty());
    // The two blanks after the comma are gone from the request: the text is cleaned before it is
    // sent.
    EXPECT_EQ(body(peer.requests()[0]), QJsonObject({ { "text", "Hello,world" } }));
    EXPECT_EQ(body(peer.requests()[1]), QJsonObject({ { "text", "Second line" } }));
    EXPECT_EQ(peer.requests()[0].method, "POST");
    EXPECT_EQ(out.images[0].size(), QSize(400, 100));
    // Both lines are covered by white labels.
    EXPECT_EQ(out.images[0].pixelColor(45, 12), QColor(Qt::white));
    EXPECT_EQ(out.images[0].pixelColor(45, 62), QColor(Qt::white));
}

// Lines that were not translated (a reply without a translation, a failed
// call) keep their text readable inside a red dashed outline, and the run
// says once how many there were, as a message that keeps the capture open.
TEST_F(ScreenToolRun, LinesNotTranslatedAreMarkedAndToldOnce)
{
    // On 200 by 200 pixels "one" is the top left quarter, "two" the bottom right and "three" the
    // bottom left.
    recognizer->setResult(lines({ line("one", QRectF(0, 0.5, 0.5, 0.5)), line("two", QRectF(0.5, 0, 0.5, 0.5)),
        line("three", QRectF(0, 0, 0.5, 0.5)) }));
    // The answer depends on the text and not on the order of arrival, so each outcome stays tied
    // to its quarter of the picture.
    peer.setResponder([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        const QString text = QJsonDocument::fromJson(r.body).object().value("text").toString();
        if (text == "one")
            return ScriptedReply::json(QJsonObject { { "translated_text", "一" } });
        if (text == "two")
            return ScriptedReply::json(QJsonObject { { "other", 1 } });
        // The failure comes last, so the picture has to wait for a failed call as it does for a
        // good reply.
        return ScriptedReply::text("bad gateway", 502).after(150);
    });
    Outcome out;
    run(filled(QSize(200, 200), Qt::blue), out);
    // The picture and then the message come in one step.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !out.messages.isEmpty(); }));
    ASSERT_EQ(out.images.size(), 1);
    EXPECT_EQ(peer.count(path), 3);
    const QImage& image = out.images[0];
    EXPECT_EQ(image.pixelColor(95, 5), QColor(Qt::white)); // "一"
    // "two" and "three": their text left as it was, an outline around it.
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(50, 150), QColor(Qt::blue));
    int red = 0;
    // The box of "two" ends at the picture's bottom edge, with no room for a margin below it, so
    // its outline is looked for on the last row.
    for (int x = 100; x < 200; ++x)
        red += image.pixelColor(x, 199).red() > 150 && image.pixelColor(x, 199).blue() < 120;
    EXPECT_GT(red, 20);
    // A reply without a translation and an HTTP error count alike: one message for both, not one
    // each.
    EXPECT_EQ(out.messages, QStringList { ScreenTool::untranslatedLinesMessage(2) });
    EXPECT_TRUE(ScreenTool::isRetryable(out.messages.first()));
}

// Twelve lines against a translation service that closes each connection
// after its answer without saying so: every line is sent and translated.
TEST_F(ScreenToolRun, EveryLineOfALongSnipIsTranslatedWhenTheServiceClosesWithoutSayingSo)
{
    QList<TextObservation> twelve;
    // Line i gets a twelfth of the height, counted from the top: on 240 rows it covers 20 * i to
    // 20 * i + 19, and the check at the end samples its middle.
    for (int i = 0; i < 12; ++i)
        twelve.append(line(QStringLiteral("line %1").arg(i), QRectF(0, 1.0 - (i + 1) / 12.0, 1, 1 / 12.0)));
    recognizer->setResult(lines(twelve));
    peer.setEnding(ScriptedHttpPeer::Ending::closeUnsaid);
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "译" } }));
    Outcome out;
    EXPECT_EQ(run(filled(QSize(240, 240), Qt::blue), out), 12);
    // A message for untranslated lines would come in the step that hands the picture over.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !out.images.isEmpty() || !out.messages.isEmpty(); }));
    EXPECT_TRUE(out.messages.isEmpty()) << out.messages.join(", ").toStdString();
    ASSERT_EQ(out.images.size(), 1);
    // A set of the texts, so a line sent twice cannot stand in for one that was never sent.
    QSet<QString> sent;
    for (const RecordedRequest& r : peer.requestsTo(path))
        sent.insert(body(r).value("text").toString());
    EXPECT_EQ(sent.size(), 12);
    // Every line is covered by its white label.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out.images[0].pixelColor(5, 20 * i + 10), QColor(Qt::white)) << i;
}

TEST_F(ScreenToolRun, ALineWithoutCandidateIsReportedAndTheOthersStillDeliver)
{
    // An observation whose text was left unset stands for a line the recogniser found but could
    // not read.
    TextObservation empty;
    empty.boundingBox = QRectF(0, 0, 1, 0.5);
    recognizer->setResult(lines({ line("kept", QRectF(0, 0.5, 1, 0.5)), empty }));
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "留" } }));
    Outcome out;
    // The unread line is not sent, so the count is 1, and its message is already there when the
    // call returns, before the other line's reply.
    EXPECT_EQ(run(filled(QSize(100, 100), Qt::blue), out), 1);
    EXPECT_EQ(out.messages, QStringList { "识别结果未获取" });
    ASSERT_TRUE(TestEnv::waitFor([&] { return !out.images.isEmpty(); }));
    EXPECT_EQ(peer.count(path), 1);
}

TEST_F(ScreenToolRun, RecognitionFailuresGiveTheirMessagesAndSendNothing)
{
    // Each status has its own message; only the request error appends the detail it was given.
    const QList<std::pair<TextRecognitionResult, QString>> cases = {
        { TextRecognitionResult { TextRecognitionResult::NoBitmap, {}, {} }, "图片转换失败" },
        { TextRecognitionResult { TextRecognitionResult::RequestError, "no data", {} }, "文本识别请求发生错误no data" },
        { TextRecognitionResult { TextRecognitionResult::NoResults, {}, {} }, "识别图片失败" },
    };
    for (const auto& [result, text] : cases) {
        recognizer->setResult(result);
        Outcome out;
        EXPECT_EQ(run(filled(QSize(50, 50), Qt::blue), out), 0);
        EXPECT_EQ(out.messages, QStringList { text });
    }
    Outcome none;
    // The script still holds the NoResults answer of the last case, so the different message here
    // comes from the null picture itself.
    run(QImage(), none);
    EXPECT_EQ(none.messages, QStringList { "图片转换失败" });
    // No text at all: nothing is sent, and the run says so.
    recognizer->setResult(lines({}));
    Outcome quiet;
    run(filled(QSize(50, 50), Qt::blue), quiet);
    // Gives a request or a picture that should not exist the time to appear before both are ruled
    // out.
    TestEnv::spin(200);
    EXPECT_EQ(quiet.messages, QStringList { "未识别到文字" });
    EXPECT_TRUE(quiet.images.isEmpty());
    // A recogniser that throws reports its failure like an engine error.
    struct Throwing : TextRecognizer {
        // The exception must not leave the run; its what() text takes the place of the engine's
        // error detail.
        TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
        {
            throw std::runtime_error("engine crashed");
        }
    };
    tool().setRecognizer(std::make_shared<Throwing>());
    Outcome thrown;
    EXPECT_EQ(run(filled(QSize(50, 50), Qt::blue), thrown), 0);
    EXPECT_EQ(thrown.messages, QStringList { "文本识别请求发生错误engine crashed" });
    // Covers all the runs above together: none of them reached the endpoint.
    EXPECT_EQ(peer.requests().size(), 0);
}

TEST_F(ScreenToolRun, RepliesOfAnEarlierRunStayWithThatRun)
{
    // The first run's replies come late; the second run is answered at once
    // and must show only its own label.
    peer.script(path,
        QList<ScriptedReply> { ScriptedReply::json(QJsonObject { { "translated_text", "A1" } }).after(400),
            ScriptedReply::json(QJsonObject { { "translated_text", "A2" } }).after(400),
            ScriptedReply::json(QJsonObject { { "translated_text", "B" } }) });
    recognizer->setResult(lines({ line("a1", QRectF(0, 0.5, 1, 0.5)), line("a2", QRectF(0, 0, 1, 0.5)) }));
    Outcome first;
    run(filled(QSize(100, 100), Qt::blue), first);
    // Replies are handed out in the order of the requests. Both late ones must be taken by the
    // first run before the second starts, or "B" would go to the wrong run.
    ASSERT_TRUE(peer.waitForRequests(2));
    // The second picture has a line in its upper half alone, so white at row 95 could come only
    // from the first run's "a2".
    recognizer->setResult(lines({ line("b", QRectF(0, 0.5, 1, 0.5)) }));
    Outcome second;
    run(filled(QSize(100, 100), Qt::green), second);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !second.images.isEmpty(); }));
    // The first run is still waiting here, not given up: a newer foreground run leaves it alone,
    // unlike a newer background run.
    EXPECT_TRUE(first.images.isEmpty());
    EXPECT_EQ(second.images[0].pixelColor(5, 95), QColor(Qt::green)); // no label of the first run
    ASSERT_TRUE(TestEnv::waitFor([&] { return !first.images.isEmpty(); }));
    TestEnv::spin(100);
    EXPECT_EQ(first.images.size(), 1);
    EXPECT_EQ(second.images.size(), 1);
    EXPECT_EQ(first.images[0].pixelColor(5, 95), QColor(Qt::white));
}

TEST_F(ScreenToolRun, CallbacksSetOnTheToolServeTheNextRunOnAPoolThread)
{
    recognizer->setResult(lines({ line("x", QRectF(0, 0, 1, 1)) }));
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "叉" } }));
    QList<QImage> images;
    bool onMain = false;
    // recognizeText called with a picture alone takes its callbacks from these members, and the
    // picture must be handed over on the GUI thread although the run starts on a pool thread.
    tool().reslutBlock = [&](const QImage& i) {
        onMain = QThread::currentThread() == qApp->thread();
        images.append(i);
    };
    tool().reslutBlock1 = nullptr;
    // The lambda owns its copy of the picture, since the pool may start it after this statement
    // has ended.
    QThreadPool::globalInstance()->start(
        [&tool = tool(), image = filled(QSize(60, 20), Qt::blue)] { tool.recognizeText(image); });
    ASSERT_TRUE(TestEnv::waitFor([&] { return !images.isEmpty(); }));
    EXPECT_TRUE(onMain);
    // The block refers to locals of this test and the tool outlives them, so it is cleared before
    // they go.
    tool().reslutBlock = nullptr;
}

// Background runs all go to one long-lived thread of the tool's own, never
// the GUI thread or a new thread each time.
TEST_F(ScreenToolRun, BackgroundRunsShareOneRecognitionThread)
{
    struct ThreadRecorder : TextRecognizer {
        TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
        {
            // recognize() runs on the tool's thread while the test body reads the list from its
            // own, hence the lock on both sides.
            QMutexLocker lock(&mutex);
            threads.append(QThread::currentThread());
            return lines({ line("x", QRectF(0, 0, 1, 1)) });
        }
        QMutex mutex;
        QList<QThread*> threads;
    };
    auto recorder = std::make_shared<ThreadRecorder>();
    tool().setRecognizer(recorder);
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "叉" } }));
    int delivered = 0;
    for (int i = 0; i < 4; ++i) {
        tool().recognizeTextInBackground(
            filled(QSize(60, 20), Qt::blue), [&delivered](const QImage&) { ++delivered; }, nullptr);
        // Each run is awaited before the next starts; a newer background run would give up the one
        // before it and its delivery would be missing from the count.
        ASSERT_TRUE(TestEnv::waitFor([&] { return delivered == i + 1; }));
    }
    QMutexLocker lock(&recorder->mutex);
    ASSERT_EQ(recorder->threads.size(), 4);
    for (QThread* thread : recorder->threads) {
        EXPECT_EQ(thread, recorder->threads.first());
        EXPECT_NE(thread, qApp->thread());
    }
}

TEST_F(ScreenToolRun, RealRecognitionPostsTheRenderedText)
{
    tool().setRecognizer(std::make_shared<TesseractRecognizer>());
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "你好世界" } }));
    // The language pair is part of the path, so each direction has its own script and its own
    // count of requests.
    peer.script(
        "/translation_zh_en", ScriptedReply::json(QJsonObject { { "translated_text", "The weather is fine today" } }));
    // Large black text, centred with space around it, keeps the recognition easy: the test is
    // about what gets posted, not about hard pictures.
    const auto rendered = [](const QString& text) {
        return TextPicture {
            .lines = { text }, .size = QSize(360, 70), .pixelSize = 30, .ink = Qt::black, .centred = true
        }
            .render();
    };
    Outcome english;
    run(rendered("Hello world"), english);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !english.images.isEmpty(); }, 30000));
    ASSERT_EQ(peer.count(path), 1);
    // Compared word for word, so a misread letter or a stray line break in the posted text fails
    // here.
    EXPECT_EQ(body(peer.requestsTo(path)[0]), QJsonObject({ { "text", "Hello world" } }));

    LanguageListModel chinese = language("zh-Hans", "zh");
    // The swapped models turn both the recognition language and the path around for the next run
    // on the same tool.
    tool().setLeftModel(chinese);
    tool().setRightModel(language("en", "en"));
    Outcome other;
    run(rendered("今天天气很好"), other);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !other.images.isEmpty(); }, 30000));
    ASSERT_EQ(peer.count("/translation_zh_en"), 1);
    EXPECT_EQ(body(peer.requestsTo("/translation_zh_en")[0]), QJsonObject({ { "text", "今天天气很好" } }));
}

// The snip hands the recogniser its selection's own pixels, cut at the
// selected window's edges: a line that starts right at the edge keeps its
// first letter.
TEST_F(ScreenToolRun, LinesThatStartAtThePicturesLeftEdgeKeepTheirFirstLetters)
{
    tool().setRecognizer(std::make_shared<TesseractRecognizer>());
    // The engine's first start may be slow on a busy machine.
    tool().setTimeouts(120000, ScreenTool::kReplyTimeoutMs);
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "译文" } }));
    const QStringList lines = { "The quick brown fox", "jumps over the lazy dog", "Hello world", "Good morning" };
    // Baselines at 15, 35, 55 and 75 put four lines into 90 rows, and a first baseline at x 0
    // starts each of them at the picture's edge with no paper before it.
    const TextPicture terminal { .lines = lines,
        .size = QSize(300, 90),
        .family = "Liberation Mono",
        .pixelSize = 12,
        .ink = Qt::black,
        .firstBaseline = QPointF(0, 15),
        .pitch = 20,
        .inkAtLeftEdge = true };
    // The same layout with light ink on dark paper, as many terminals have it.
    TextPicture dark = terminal;
    dark.ink = QColor(230, 230, 230);
    dark.paper = QColor(30, 30, 30);
    const QList<std::pair<const char*, TextPicture>> cases = { { "terminal", terminal }, { "dark terminal", dark } };
    // The peer keeps the requests of both cases, so this marks where the current case's begin: 0
    // for the first, then the number seen so far.
    qsizetype sent = 0;
    for (const auto& [name, picture] : cases) {
        SCOPED_TRACE(name);
        const QImage image = picture.render();
        QList<QImage> images;
        QStringList messages;
        tool().recognizeTextInBackground(
            image, [&](const QImage& i) { images.append(i); }, [&](const QString& m) { messages.append(m); });
        ASSERT_TRUE(TestEnv::waitFor([&] { return !images.isEmpty() || !messages.isEmpty(); }, 120000));
        QStringList read;
        const QList<RecordedRequest> requests = peer.requestsTo(path);
        for (qsizetype i = sent; i < requests.size(); ++i)
            read.append(body(requests[i]).value("text").toString());
        sent = requests.size();
        // Joined into one string, a failure shows all lines read beside those expected, and a
        // missing, extra or reordered line fails as well as a lost letter.
        EXPECT_EQ(read.join(" | ").toStdString(), lines.join(" | ").toStdString())
            << messages.join(" / ").toStdString();
    }
}

TEST_F(ScreenToolRun, WhenNoLineReachesTheEndpointTheRunSaysTheNetworkFailed)
{
    recognizer->setResult(lines({ line("one", QRectF(0, 0.5, 1, 0.5)), line("two", QRectF(0, 0, 1, 0.5)) }));
    // The connection is dropped without any HTTP answer, for both lines. With not one translation
    // there is nothing to draw, so the run gives its message and no picture, unlike a run in which
    // some lines came through.
    peer.script(path, ScriptedReply::dropped());
    Outcome out;
    // The lines count as sent although neither will be answered.
    EXPECT_EQ(run(filled(QSize(100, 100), Qt::blue), out), 2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !out.messages.isEmpty(); }));
    EXPECT_EQ(out.messages, QStringList { "翻译失败，请检查网络" });
    EXPECT_TRUE(ScreenTool::isRetryable(out.messages.first()));
    TestEnv::spin(100);
    EXPECT_TRUE(out.images.isEmpty());
}

namespace {
// A recogniser that takes its time, then reads the lines it was given.
class SlowRecognizer : public TextRecognizer {
public:
    SlowRecognizer(int ms, TextRecognitionResult result)
        : m_ms(ms)
        , m_result(std::move(result))
    {
    }
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
    {
        // Sleeps through its whole time without looking at the request's cancel, so its result
        // does come after a time-out and the tool has to drop it.
        QThread::msleep(m_ms);
        return m_result;
    }

private:
    int m_ms;
    TextRecognitionResult m_result;
};

// What a background run hands back, from whichever thread it comes.
struct SharedOutcome {
    // Guards `out`. It is not recursive: a test that holds it must read `out` directly, since
    // messages() and images() would lock it again and never return.
    QMutex mutex;
    Outcome out;
    int messages()
    {
        QMutexLocker lock(&mutex);
        return int(out.messages.size());
    }
    int images()
    {
        QMutexLocker lock(&mutex);
        return int(out.images.size());
    }
};
}

// A background run has its time for the recognition and for the replies:
// after it the run ends with what came (a picture) or says what happened;
// whatever comes later is dropped.
TEST_F(ScreenToolRun, BackgroundRunsEndWhenRecognitionOrRepliesTakeTooLong)
{
    const TextRecognitionResult two = lines({ line("one", QRectF(0, 0.5, 1, 0.5)), line("two", QRectF(0, 0, 1, 0.5)) });
    // recognitionMs is how long the recogniser takes; the two time-outs are the tool's limits for
    // the recognition and for the replies; `requests` is how many the peer must have seen in the
    // end.
    struct Case {
        const char* name;
        int recognitionMs;
        int recognitionTimeoutMs;
        int replyTimeoutMs;
        QList<ScriptedReply> replies;
        bool picture;
        QString message;
        int requests;
    };
    // In each case one limit is short and the other 20 seconds, so it is clear which one ended the
    // run. A recognition of 900 ms against a limit of 150 must send nothing, even once its lines
    // are there.
    const QList<Case> cases = {
        { "slow recognition", 900, 150, 20000, { ScriptedReply::json(QJsonObject { { "translated_text", "一" } }) },
            false, "文字识别超时，请重试", 0 },
        { "no reply", 0, 20000, 250, { ScriptedReply::neverAnswered() }, false, "翻译超时，请检查网络", 2 },
        // The picture, then what it lacks.
        { "one reply of two", 0, 20000, 250,
            { ScriptedReply::json(QJsonObject { { "translated_text", "一" } }), ScriptedReply::neverAnswered() }, true,
            ScreenTool::untranslatedLinesMessage(1), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case starts its count at 0 and keeps the unanswered requests of one
        // case away from the next.
        ScriptedHttpPeer endpoint;
        ASSERT_TRUE(endpoint.start());
        harness.program().endpoints().translateURL = endpoint.origin();
        endpoint.script(path, c.replies);
        tool().setRecognizer(std::make_shared<SlowRecognizer>(c.recognitionMs, two));
        tool().setTimeouts(c.recognitionTimeoutMs, c.replyTimeoutMs);
        // Shared with the callbacks by value, so the outcome lives as long as the run can still
        // call them.
        auto shared = std::make_shared<SharedOutcome>();
        tool().recognizeTextInBackground(
            filled(QSize(100, 100), Qt::blue),
            [shared](const QImage& i) {
                QMutexLocker lock(&shared->mutex);
                shared->out.images.append(i);
            },
            [shared](const QString& m) {
                QMutexLocker lock(&shared->mutex);
                shared->out.messages.append(m);
            });
        ASSERT_TRUE(TestEnv::waitFor([&] { return shared->messages() + shared->images() > 0; }, 30000));
        // Waits beyond the recogniser's own end: after 900 + 300 ms the late lines of the first
        // case have come and must have changed nothing. It also lets the message that follows a
        // picture arrive.
        TestEnv::spin(c.recognitionMs + 300);
        QMutexLocker lock(&shared->mutex);
        EXPECT_EQ(shared->out.messages, QStringList { c.message });
        if (c.picture) {
            ASSERT_EQ(shared->out.images.size(), 1);
            // The answered line has its label, the other none.
            const bool top = shared->out.images[0].pixelColor(5, 25) == QColor(Qt::white);
            // Rows 25 and 75 are the middles of the two lines. Either request may get the one
            // answer, so the test asks only that exactly one of the lines is white.
            const bool bottom = shared->out.images[0].pixelColor(5, 75) == QColor(Qt::white);
            EXPECT_NE(top, bottom);
        } else {
            EXPECT_TRUE(shared->out.images.isEmpty());
        }
        EXPECT_EQ(endpoint.count(path), c.requests);
    }
}

namespace {
// A recogniser that reads the first picture until its request is given up
// (or ten seconds pass) and every later one at once, noting which runs saw
// their cancel.
class HoldingRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest& request) override
    {
        bool hold = false;
        {
            // The lock covers just the counter. Held through the wait below, it would block the
            // test's own look at `started`.
            QMutexLocker lock(&mutex);
            hold = started++ == 0;
        }
        QElapsedTimer clock;
        clock.start();
        // The ten seconds are a way out: without a cancel the recogniser still returns, and the
        // test fails on the recorded value instead of hanging.
        while (hold && !request.cancel->isCancelled() && clock.elapsed() < 10000)
            QThread::msleep(5);
        QMutexLocker lock(&mutex);
        // Noted after the wait, so the first entry tells whether the hold ended by a cancel or by
        // running out of time.
        cancelled.append(request.cancel->isCancelled());
        if (request.cancel->isCancelled())
            return TextRecognitionResult { TextRecognitionResult::Cancelled, {}, {} };
        return lines({ line("x", QRectF(0, 0, 1, 1)) });
    }
    QList<bool> seen()
    {
        QMutexLocker lock(&mutex);
        return cancelled;
    }
    QMutex mutex;
    int started = 0;
    QList<bool> cancelled;
};
}

// A run given up stops its recognition: the time-out (which then says so),
// the snip's Escape (which says nothing) and a newer snip (which is then read
// at once, not after the older one).
TEST_F(ScreenToolRun, AGivenUpRunStopsItsRecognition)
{
    struct Case {
        const char* name;
        int timeoutMs;
        // Does what gives the first run up; the second argument receives what a newer run
        // delivers, if the case starts one.
        std::function<void(ScreenTool&, std::shared_ptr<SharedOutcome>)> giveUp;
        QStringList messages;
        int newerImages;
    };
    // Makes the pair of callbacks that write into one outcome; each holds its own reference to it,
    // so a late call still finds it.
    const auto record = [](std::shared_ptr<SharedOutcome> shared) {
        return std::pair<ScreenTool::ImageBlock, ScreenTool::MessageBlock> { [shared](const QImage& i) {
                                                                                QMutexLocker lock(&shared->mutex);
                                                                                shared->out.images.append(i);
                                                                            },
            [shared](const QString& m) {
                QMutexLocker lock(&shared->mutex);
                shared->out.messages.append(m);
            } };
    };
    auto newer = std::make_shared<SharedOutcome>();
    // The time-out case does nothing itself and leaves the run to its limit of 300 ms; the other
    // two have 20 seconds, so no time-out can be what stops them.
    const QList<Case> cases = {
        { "time-out", 300, [](ScreenTool&, std::shared_ptr<SharedOutcome>) {}, { "文字识别超时，请重试" }, 0 },
        { "escape", 20000, [](ScreenTool& tool, std::shared_ptr<SharedOutcome>) { tool.cancelRuns(); }, {}, 0 },
        { "newer snip", 20000,
            [&record](ScreenTool& tool, std::shared_ptr<SharedOutcome> later) {
                const auto [onImage, onMessage] = record(later);
                tool.recognizeTextInBackground(filled(QSize(60, 20), Qt::blue), onImage, onMessage);
            },
            {}, 1 },
    };
    peer.script(path, ScriptedReply::json(QJsonObject { { "translated_text", "叉" } }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recogniser for each case, because just the first picture it gets is held.
        auto holding = std::make_shared<HoldingRecognizer>();
        tool().setRecognizer(holding);
        tool().setTimeouts(c.timeoutMs, 20000);
        auto first = std::make_shared<SharedOutcome>();
        auto later = std::make_shared<SharedOutcome>();
        const auto [onImage, onMessage] = record(first);
        tool().recognizeTextInBackground(filled(QSize(60, 20), Qt::blue), onImage, onMessage);
        // The run is given up only once its recognition has begun; before that there would be
        // nothing to stop.
        ASSERT_TRUE(TestEnv::waitFor([&] {
            QMutexLocker lock(&holding->mutex);
            return holding->started == 1;
        }));
        QElapsedTimer clock;
        clock.start();
        c.giveUp(tool(), later);
        ASSERT_TRUE(TestEnv::waitFor([&] { return !holding->seen().isEmpty(); }, 30000));
        // Well below the recogniser's own ten seconds, so the end was brought about by the cancel.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(holding->seen().first()) << "the recognition saw its cancel";
        // Zero is reached at once where no newer run was started; the pause after it then gives
        // unwanted callbacks of the first run time to come.
        ASSERT_TRUE(TestEnv::waitFor([&] { return later->images() == c.newerImages; }, 30000));
        TestEnv::spin(200);
        QMutexLocker lock(&first->mutex);
        // Only the time-out speaks. A run ended by Escape or by a newer snip stays silent, and
        // none of the three hands over a picture.
        EXPECT_EQ(first->out.messages, c.messages);
        EXPECT_TRUE(first->out.images.isEmpty());
    }
    tool().setTimeouts(ScreenTool::kRecognitionTimeoutMs, ScreenTool::kReplyTimeoutMs);
}
