#include "kit/ImageView.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/TesseractRecognizer.h"
#include "platform/core/TextRecognizer.h"
#include "records/UserBaseModel.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"
#include "support/X11GrabProbe.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

void xdotool(const QStringList& args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

void moveTo(QPoint p)
{
    xdotool({ "mousemove", QString::number(p.x()), QString::number(p.y()) });
}

// A plain window with known text at a known place.
QLabel* textWindow(const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text);
    label->setWindowFlag(Qt::FramelessWindowHint);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(40);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    label->setGeometry(geometry);
    label->show();
    return label;
}

int redPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++red;
        }
    return red;
}

class X11_Snip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        TestEnv::resetDefaults();
        UserBaseModel user;
        user.userId = "42";
        user.account = "tester";
        UserBaseModel::store(user);
        ASSERT_TRUE(peer.start());
        saved = Endpoints::instance();
        Endpoints::instance().translateURL = peer.origin();
        peer.script("/translation_en_zh", ScriptedReply::json(QJsonObject { { "translated_text", "你好世界" } }));
        ScreenTool::shared().setRecognizer(std::make_shared<TesseractRecognizer>());
        ScreenTool::shared().setLeftModel(ScreenTool::defaultLeftModel());
        ScreenTool::shared().setRightModel(ScreenTool::defaultRightModel());
        label = textWindow(QStringLiteral("Hello world"), QRect(200, 200, 400, 120));
        other = textWindow(QString(), QRect(700, 200, 200, 100));
        ASSERT_TRUE(TestEnv::waitFor([&] {
            return label->windowHandle() && label->windowHandle()->isExposed() && other->windowHandle()
                && other->windowHandle()->isExposed();
        }));
    }
    void TearDown() override
    {
        SnipManager::shared().endCapture();
        ScreenTanslateTool::shared().end();
        delete label;
        delete other;
        ScreenTool::shared().setRecognizer(nullptr);
        Endpoints::instance() = saved;
        TestEnv::spin(100);
    }

    ScriptedHttpPeer peer;
    Endpoints saved;
    QLabel* label = nullptr;
    QLabel* other = nullptr;
};

SnipWindowController* firstController(SnipSession& session)
{
    return session.controllers.isEmpty() ? nullptr : session.controllers.first();
}

}

TEST_F(X11_Snip, HotKeyFreezesDragSelectsTranslatesInPlaceAndEscEnds)
{
    auto hotKey
        = HotKeyRegistrar::instance().add("J", HotKeyRegistrar::Command, [] { SnipManager::shared().startCapture(); });
    ASSERT_TRUE(hotKey);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));

    // The pointer rests on the text window: its frame is highlighted.
    moveTo(QPoint(400, 260));
    TestEnv::spin(100);
    xdotool({ "key", "super+j" });
    ASSERT_TRUE(TestEnv::waitFor([] { return SnipManager::shared().isWorking; }, 3000));
    SnipWindowController* controller = firstController(SnipManager::shared());
    ASSERT_NE(controller, nullptr);
    SnipWindow* panel = controller->window();
    ASSERT_TRUE(TestEnv::waitFor([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }, 3000));
    EXPECT_EQ(panel->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(SnipManager::shared().captureState, CaptureState::hilight);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 2000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y();
    // Dimmed outside the highlight, the picture itself inside it.
    const QImage shown = panel->grab().toImage();
    const QColor dimmed = shown.pixelColor(750, 250); // the other window, black at 0.41 over white
    EXPECT_NEAR(dimmed.red(), 150, 3);
    EXPECT_EQ(dimmed.red(), dimmed.blue());
    EXPECT_EQ(shown.pixelColor(205, 250), QColor(Qt::white));
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("Escape", 0)); // Esc is ours while the panels are up

    // A second press of the key changes nothing.
    xdotool({ "key", "super+j" });
    TestEnv::spin(200);
    EXPECT_EQ(firstController(SnipManager::shared()), controller);

    // Drag a selection over the text.
    xdotool({ "mousemove", "215", "215", "mousedown", "1" });
    TestEnv::spin(50);
    xdotool({ "mousemove", "400", "260" });
    TestEnv::spin(50);
    xdotool({ "mousemove", "585", "305", "mouseup", "1" });
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(215, 214, 371, 91); }, 2000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y() << " "
        << controller->snipDrawView->width() << "x" << controller->snipDrawView->height();
    ToolContainer* toolbar = controller->snipView->toolContainer;
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return toolbar->geometry() == QRect(586 - 340, 305, 340, 40); }, 2000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !controller->snipDrawView->isHiddenQuan(); }, 1000));

    // "翻译" shows the status line, then the translated picture.
    const QPoint button = toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center());
    moveTo(button);
    TestEnv::spin(50);
    xdotool({ "click", "1" });
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->isVisible(); }, 2000));
    EXPECT_EQ(controller->tipLab()->text(), "翻译中。。。");
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 15000));
    EXPECT_FALSE(controller->tipLab()->isVisible());
    ASSERT_EQ(peer.count("/translation_en_zh"), 1);
    EXPECT_EQ(QJsonDocument::fromJson(peer.requestsTo("/translation_en_zh")[0].body).object().value("text").toString(),
        "Hello world");
    const QImage overlay = controller->translatImgV->grab().toImage();
    EXPECT_EQ(controller->translatImgV->size(), QSize(371, 91));
    EXPECT_GT(redPixels(overlay), 15); // the peer's translation in red on its white label
    overlay.save(QDir(TestEnv::outputDir()).filePath("snip-translated.png"));
    panel->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("snip-panel.png"));
    EXPECT_TRUE(SnipManager::shared().isWorking); // the picture stays until the user ends

    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([] { return !SnipManager::shared().isWorking; }, 3000));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(SnipManager::shared().captureState, CaptureState::idle);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

TEST_F(X11_Snip, SaveStoresTheRegionAndTheRememberedKeyTranslatesIt)
{
    moveTo(QPoint(400, 260));
    TestEnv::spin(50);
    SnipManager::shared().startCapture();
    ASSERT_TRUE(SnipManager::shared().isWorking);
    SnipWindowController* controller = firstController(SnipManager::shared());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 2000));
    // A double click inside the highlighted window saves it.
    xdotool({ "click", "--repeat", "2", "--delay", "80", "1" });
    ASSERT_TRUE(TestEnv::waitFor([] { return !SnipManager::shared().isWorking; }, 3000));
    const std::optional<SnipRegion> region = SnipWindowController::storedRegion();
    ASSERT_TRUE(region);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(*region, (SnipRegion { 200, double(screenHeight - 320), 400, 120, 0 }));

    // The remembered key shows that region frozen and translates it.
    ScreenTanslateTool::shared().start();
    ASSERT_TRUE(ScreenTanslateTool::shared().isWorking);
    SnipWindowController* remembered = firstController(ScreenTanslateTool::shared());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return remembered->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 2000));
    EXPECT_TRUE(
        TestEnv::waitFor([&] { return remembered->cancelButton->geometry() == QRect(500, 320, 100, 30); }, 1000));
    EXPECT_FALSE(remembered->snipDrawView->isHiddenQuan());
    ASSERT_TRUE(TestEnv::waitFor([&] { return remembered->translatImgV->isVisible(); }, 15000));
    EXPECT_GT(redPixels(remembered->translatImgV->grab().toImage()), 15);
    remembered->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("remembered-region.png"));
    // The key again closes.
    ScreenTanslateTool::shared().start();
    EXPECT_FALSE(ScreenTanslateTool::shared().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

TEST_F(X11_Snip, SignedOutUsersGetNothing)
{
    UserBaseModel::store(std::nullopt);
    SnipManager::shared().startCapture();
    ScreenTanslateTool::shared().start();
    EXPECT_FALSE(SnipManager::shared().isWorking);
    EXPECT_FALSE(ScreenTanslateTool::shared().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

TEST_F(X11_Snip, AFailedTranslationShowsItsMessageThenEndsAndCancelEnds)
{
    auto failing
        = std::make_shared<ScriptedTextRecognizer>(TextRecognitionResult { TextRecognitionResult::NoResults, {}, {} });
    ScreenTool::shared().setRecognizer(failing);
    moveTo(QPoint(400, 260));
    TestEnv::spin(50);
    SnipManager::shared().startCapture();
    SnipWindowController* controller = firstController(SnipManager::shared());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 2000));
    // A click without a drag keeps the highlighted window as the selection.
    xdotool({ "click", "1" });
    ToolContainer* toolbar = controller->snipView->toolContainer;
    ASSERT_TRUE(TestEnv::waitFor([&] { return toolbar->geometry() == QRect(260, 320, 340, 40); }, 2000));
    toolbar->click2();
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->text() == "识别图片失败"; }, 3000));
    EXPECT_TRUE(SnipManager::shared().isWorking);
    ASSERT_TRUE(TestEnv::waitFor([] { return !SnipManager::shared().isWorking; }, 2000));
    EXPECT_EQ(failing->calls(), 1);

    // "取消" ends a capture at once.
    SnipManager::shared().startCapture();
    ASSERT_TRUE(SnipManager::shared().isWorking);
    firstController(SnipManager::shared())->snipView->toolContainer->click1();
    EXPECT_FALSE(SnipManager::shared().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}
