/*
 * Drives a screen translation from pointer move to recorded request. SnipInput makes the snip with
 * real pointer input and hands back its controller; translationOf then waits for the translated
 * picture, ends the capture and returns the texts that reached the peer, which expectEveryLineSent
 * compares with the lines drawn. The waits run in the test's own thread against a live capture, so
 * a controller can disappear while one is under way.
 */
#include "support/program/SnipFixture.h"

#include "kit/ImageView.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/ReadingScore.h"
#include "support/ScreenInput.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

void SnipFixture::aimAt(const QString& origin)
{
    endpoints().translateURL = origin;
}

void SnipFixture::SetUp()
{
    // The snips are made with xdotool, which needs the X11 platform plugin; on another one the
    // set-up stops here.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
    signInUser("42", "tester");
    // The reply is the same whatever was sent, so tests judge the texts in the requests and not
    // the translation.
    peer.script("/translation_en_zh", ScriptedReply::json(QJsonObject { { "translated_text", "你好世界" } }));
    tool().setRecognizer(std::make_shared<TesseractRecognizer>());
    tool().setLeftModel(ScreenTool::defaultLeftModel());
    tool().setRightModel(ScreenTool::defaultRightModel());
}

void SnipFixture::TearDown()
{
    // Captures end first, while the recogniser and the peer they may be using are still in place.
    snips().endCapture();
    regionTool().end();
    tool().setRecognizer(nullptr);
    // Puts back the default limits, which a derived fixture may have lengthened in its own set-up.
    tool().setTimeouts(ScreenTool::kRecognitionTimeoutMs, ScreenTool::kReplyTimeoutMs);
    AccountServerFixture::TearDown();
    TestEnv::spin(100);
}

SnipManager& SnipFixture::snips()
{
    return program().snips();
}

ScreenTanslateTool& SnipFixture::regionTool()
{
    return program().screenTranslation();
}

ScreenTool& SnipFixture::tool()
{
    return program().screenTool();
}

HotKeyRegistrar& SnipFixture::hotKeys()
{
    return program().hotKeys();
}

ScreenPageServices SnipFixture::pageServices()
{
    return ScreenPageServices { program().defaults(), program().notificationCenter(), program().portalShortcuts(),
        program().screenTool(), program().snips(), program().appDelegate() };
}

QSet<QString> SnipFixture::sentTexts() const
{
    // A set merges repeated texts and loses their order; translationsAsked counts each request.
    QSet<QString> texts;
    for (const RecordedRequest& r : peer.requestsTo("/translation_en_zh"))
        texts.insert(QJsonDocument::fromJson(r.body).object().value("text").toString());
    return texts;
}

qsizetype SnipFixture::translationsAsked() const
{
    return peer.requestsTo("/translation_en_zh").size();
}

QStringList SnipFixture::translationOf(SnipWindowController* started, qsizetype before, const QString& picture)
{
    // The pointer clears itself if the controller is deleted during the wait, so the code below
    // can tell an ended capture from one that is merely slow.
    const QPointer<SnipWindowController> controller = started;
    // A null controller comes from a snip that has already reported its failure, so none is added
    // here.
    if (!controller) {
        snips().endCapture();
        return {};
    }
    // The wait also stops when the controller goes, instead of running to the full time limit; the
    // check after it separates the two outcomes.
    const bool shown
        = TestEnv::waitFor([&] { return !controller || controller->translatImgV->isVisible(); }, kTranslationMs);
    if (!controller) {
        ADD_FAILURE() << "the capture ended before its translation showed";
        return {};
    }
    // The picture is saved before the expectation, so a translation that never showed leaves one
    // as well.
    controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath(picture));
    EXPECT_TRUE(shown) << controller->tipLab()->text().toStdString();
    QStringList texts;
    const QList<RecordedRequest> sent = peer.requestsTo("/translation_en_zh");
    // Requests are kept in order from index `before`: with 2 asked earlier and 5 now, those at 2,
    // 3 and 4 are returned, repeats included.
    for (qsizetype i = before; i < sent.size(); ++i)
        texts << QJsonDocument::fromJson(sent[i].body).object().value("text").toString();
    snips().endCapture();
    // Waits for the manager to be idle, so that the next capture does not start while this one is
    // closing.
    EXPECT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }));
    return texts;
}

void SnipFixture::expectEveryLineSent(const QStringList& sent, const QStringList& lines)
{
    // The score takes the drawn lines first, the reverse of this function's own parameters.
    const ReadingScore score = ReadingScore::of(lines, sent);
    EXPECT_EQ(score.linesLost, 0) << sent.join(" | ").toStdString();
    EXPECT_EQ(score.lettersLost, 0) << sent.join(" | ").toStdString();
    EXPECT_EQ(score.strayLines, 0) << sent.join(" | ").toStdString();
    // The counts must agree as well: 3 lines drawn and 4 texts sent fails whatever the score says.
    EXPECT_EQ(sent.size(), lines.size()) << sent.join(" | ").toStdString();
}

SnipWindowController* firstController(SnipSession& session)
{
    return session.controllers.isEmpty() ? nullptr : session.controllers.first();
}

SnipWindowController* SnipInput::snipAndTranslate(SnipManager& snips, QPoint at, const QRect& selection)
{
    // The pointer has to be in place before the capture starts, since the selection lit is the one
    // under it.
    if (!ScreenInput::moveTo(at)) {
        ADD_FAILURE() << "the pointer did not reach " << at.x() << "," << at.y();
        return nullptr;
    }
    snips.startCapture();
    SnipWindowController* controller = firstController(snips);
    // The controller must exist as soon as startCapture returns; only the lit geometry is waited
    // for.
    if (!controller || !TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == selection; }, 30000)) {
        const QRect lit = controller ? controller->snipDrawView->geometry() : QRect();
        ADD_FAILURE() << "the capture did not light the selection: " << lit.x() << "," << lit.y() << " " << lit.width()
                      << "x" << lit.height() << " for " << selection.x() << "," << selection.y() << " "
                      << selection.width() << "x" << selection.height();
        return nullptr;
    }
    // Clicks where the pointer already is, which picks the lit selection.
    if (!ScreenInput::xdotool({ "click", "1" })) {
        ADD_FAILURE() << "no click";
        return nullptr;
    }
    ToolContainer* toolbar = nullptr;
    if (!TestEnv::waitFor(
            [&] {
                // The toolbar is read afresh on each try, as it may not exist yet. Being visible
                // is not enough: it must also be 340 wide before the button's position is worked
                // out for the click.
                toolbar = controller->snipView->toolContainer;
                return toolbar && toolbar->isVisible() && toolbar->width() == 340;
            },
            30000)) {
        ADD_FAILURE() << "no toolbar after the click";
        return nullptr;
    }
    if (!ScreenInput::clickAt(toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center()))) {
        ADD_FAILURE() << "the pointer did not reach 翻译";
        return nullptr;
    }
    return controller;
}

SnipWindowController* SnipInput::snipAndTranslate(SnipManager& snips, const QRect& area)
{
    // QRect rounds the middle down: an area at 100,100 of 200x100 gives the point 199,149.
    return snipAndTranslate(snips, area.center(), area);
}
