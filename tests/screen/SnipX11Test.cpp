#include "kit/HomeTipNoView.h"
#include "kit/ImageView.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/ScreenPicture.h"
#include "platform/core/ScreenWindowList.h"
#include "platform/core/TesseractRecognizer.h"
#include "platform/core/TextRecognizer.h"
#include "platform/ui/WindowHost.h"
#include "records/UserBaseModel.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateSettingView.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/CoreDrawnWindow.h"
#include "support/Input.h"
#include "support/ScreenInput.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/X11GrabProbe.h"
#include "support/XWindowInfo.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"
#include "support/program/SnipFixture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using ScreenInput::clickAt;
using ScreenInput::moveTo;
using ScreenInput::xdotool;
using SnipInput::snipAndTranslate;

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

class X11_Snip : public SnipFixture {
protected:
    void SetUp() override
    {
        SnipFixture::SetUp();
        label = textWindow(QStringLiteral("Hello world"), QRect(200, 200, 400, 120));
        other = textWindow(QString(), QRect(700, 200, 200, 100));
        ASSERT_TRUE(TestEnv::waitFor([&] {
            return label->windowHandle() && label->windowHandle()->isExposed() && other->windowHandle()
                && other->windowHandle()->isExposed();
        }));
    }
    void TearDown() override
    {
        SnipFixture::TearDown();
        delete label;
        delete other;
    }

    QLabel* label = nullptr;
    QLabel* other = nullptr;
};

// Rests the pointer at `at`, presses Super+J as a user does and waits until
// the capture's panel is on screen; its controller, or none (with the
// test's failure) when no panel came.
SnipWindowController* pressSnipKeyAt(SnipManager& snips, QPoint at)
{
    if (!moveTo(at)) {
        ADD_FAILURE() << "the pointer did not reach " << at.x() << "," << at.y();
        return nullptr;
    }
    xdotool({ "key", "super+j" });
    if (!TestEnv::waitFor([&] { return snips.isWorking; }, 30000)) {
        ADD_FAILURE() << "no capture started";
        return nullptr;
    }
    SnipWindowController* controller = firstController(snips);
    QPointer<SnipWindow> panel = controller ? controller->window() : nullptr;
    if (!panel
        || !TestEnv::waitFor(
            [&] { return panel && panel->windowHandle() && panel->windowHandle()->isExposed(); }, 30000)) {
        ADD_FAILURE() << "no panel on screen";
        return nullptr;
    }
    return controller;
}

}

TEST_F(X11_Snip, HotKeyFreezesDragSelectsTranslatesInPlaceAndEscEnds)
{
    auto hotKey = hotKeys().add("J", HotKeyRegistrar::Command, [this] { snips().startCapture(); });
    ASSERT_TRUE(hotKey);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));

    // The pointer rests on the text window: its frame is highlighted.
    SnipWindowController* controller = pressSnipKeyAt(snips(), QPoint(400, 260));
    ASSERT_NE(controller, nullptr);
    // Esc deletes the panel with its controller.
    QPointer<SnipWindow> panel = controller->window();
    EXPECT_EQ(panel->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(snips().captureState, CaptureState::hilight);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000))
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
    EXPECT_EQ(firstController(snips()), controller);

    // Drag a selection over the text.
    xdotool({ "mousemove", "215", "215", "mousedown", "1" });
    TestEnv::spin(50);
    xdotool({ "mousemove", "400", "260" });
    TestEnv::spin(50);
    xdotool({ "mousemove", "585", "305", "mouseup", "1" });
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(215, 214, 371, 91); }, 30000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y() << " "
        << controller->snipDrawView->width() << "x" << controller->snipDrawView->height();
    ToolContainer* toolbar = controller->snipView->toolContainer;
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return toolbar->geometry() == QRect(586 - 340, 305, 340, 40); }, 30000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !controller->snipDrawView->isHiddenQuan(); }, 30000));

    // "翻译" shows the status line, then the translated picture.
    const QPoint button = toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center());
    ASSERT_TRUE(clickAt(button));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->isVisible(); }, 30000));
    EXPECT_EQ(controller->tipLab()->text(), "翻译中。。。");
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000));
    EXPECT_FALSE(controller->tipLab()->isVisible());
    ASSERT_EQ(peer.count("/translation_en_zh"), 1);
    EXPECT_EQ(QJsonDocument::fromJson(peer.requestsTo("/translation_en_zh")[0].body).object().value("text").toString(),
        "Hello world");
    const QImage overlay = controller->translatImgV->grab().toImage();
    EXPECT_EQ(controller->translatImgV->size(), QSize(371, 91));
    EXPECT_GT(redPixels(overlay), 15); // the peer's translation in red on its white label
    overlay.save(QDir(TestEnv::outputDir()).filePath("snip-translated.png"));
    panel->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("snip-panel.png"));
    EXPECT_TRUE(snips().isWorking); // the picture stays until the user ends

    // Esc hides the panel (kept for the next capture) and ends its controller.
    QPointer<SnipWindowController> ended(controller);
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_TRUE(TestEnv::waitFor([&] { return ended.isNull(); }, 30000));
    EXPECT_EQ(snips().captureState, CaptureState::idle);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

// A selection over nearly the whole screen leaves no room below or above it:
// the toolbar lies inside it, every button on the screen, and "取消" there
// ends the capture when clicked.
TEST_F(X11_Snip, ASelectionOverTheWholeScreenKeepsItsToolbarOnTheScreen)
{
    auto hotKey = hotKeys().add("J", HotKeyRegistrar::Command, [this] { snips().startCapture(); });
    ASSERT_TRUE(hotKey);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    SnipWindowController* controller = pressSnipKeyAt(snips(), QPoint(2, 2));
    ASSERT_NE(controller, nullptr);
    const QPoint end = screen.bottomRight() - QPoint(9, 19);
    xdotool({ "mousemove", "2", "2", "mousedown", "1" });
    TestEnv::spin(50);
    xdotool({ "mousemove", QString::number(end.x() / 2), QString::number(end.y() / 2) });
    TestEnv::spin(50);
    xdotool({ "mousemove", QString::number(end.x()), QString::number(end.y()), "mouseup", "1" });
    // The press's square and the drag's point, as the other drags select.
    const QRect selection(2, 1, end.x() - 1, end.y() - 1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == selection; }, 30000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y() << " "
        << controller->snipDrawView->width() << "x" << controller->snipDrawView->height();
    ToolContainer* toolbar = controller->snipView->toolContainer;
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return toolbar->isVisible() && toolbar->width() == 340; }, 30000));
    // Where the X server has each button: inside the screen.
    for (QPushButton* button : toolbar->buttons) {
        SCOPED_TRACE(button->text().toStdString());
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen)) << onScreen.x() << "," << onScreen.y();
        EXPECT_TRUE(selection.contains(onScreen));
    }

    QPointer<SnipWindowController> ended(controller);
    const QPoint cancel = toolbar->cancelButton->mapToGlobal(toolbar->cancelButton->rect().center());
    ASSERT_TRUE(clickAt(cancel));
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return ended.isNull(); }, 30000));
}

TEST_F(X11_Snip, ASnipAfterThePanelWasHiddenShowsTheNewScreenAndTranslates)
{
    auto hotKey = hotKeys().add("J", HotKeyRegistrar::Command, [this] { snips().startCapture(); });
    ASSERT_TRUE(hotKey);
    SnipWindowController* first = pressSnipKeyAt(snips(), QPoint(400, 260));
    ASSERT_NE(first, nullptr);
    QPointer<SnipWindow> panel = first->window();
    ASSERT_TRUE(TestEnv::waitFor([&] { return first->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    QPointer<SnipWindowController> ended(first);
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return ended.isNull(); }, 30000));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->backgroundImage().isNull()); // no picture of the screen is kept

    // The screen changes before the next snip.
    label->setStyleSheet(QStringLiteral("background: rgb(255, 255, 0); color: black;"));
    TestEnv::spin(200);

    SnipWindowController* second = pressSnipKeyAt(snips(), QPoint(400, 260));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->window(), panel.data()); // the same panel, shown again
    ASSERT_TRUE(TestEnv::waitFor([&] { return second->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    TestEnv::spin(100);
    const QImage shown = panel->grab().toImage();
    EXPECT_EQ(shown.pixelColor(205, 250), QColor(255, 255, 0)); // the new picture, undimmed under the highlight
    EXPECT_NEAR(shown.pixelColor(750, 250).red(), 150, 3); // the other window, dimmed
    int views = 0;
    for (SnipView* view : panel->findChildren<SnipView*>())
        views += view->isVisible() ? 1 : 0;
    EXPECT_EQ(views, 1); // nothing of the first capture shows

    // The highlighted window, kept with a click, translates in place.
    xdotool({ "click", "1" });
    ToolContainer* toolbar = nullptr;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            toolbar = second->snipView->toolContainer;
            return toolbar && toolbar->isVisible() && toolbar->width() > 0;
        },
        30000));
    const QPoint button = toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center());
    ASSERT_TRUE(clickAt(button));
    ASSERT_TRUE(TestEnv::waitFor([&] { return second->translatImgV->isVisible(); }, 30000));
    EXPECT_GT(redPixels(second->translatImgV->grab().toImage()), 15);
    EXPECT_EQ(peer.count("/translation_en_zh"), 1);
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_FALSE(panel->isVisible());
}

// The panel made ahead, while hidden, with its window and backing store at
// the screen's size, is the one the first capture shows.
TEST_F(X11_Snip, ThePanelMadeAheadIsTheOneTheNextCaptureShows)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    snips().preparePanels();
    QPointer<SnipWindow> ahead = snips().panel(0, screen->geometry());
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(ahead->testAttribute(Qt::WA_WState_Created));
    ASSERT_NE(ahead->backingStore(), nullptr);
    EXPECT_EQ(ahead->backingStore()->size(), screen->geometry().size());
    snips().preparePanels(); // again: the same panel
    EXPECT_EQ(snips().panel(0, screen->geometry()), ahead.data());

    auto hotKey = hotKeys().add("J", HotKeyRegistrar::Command, [this] { snips().startCapture(); });
    ASSERT_TRUE(hotKey);
    SnipWindowController* controller = pressSnipKeyAt(snips(), QPoint(400, 260));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->window(), ahead.data());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    // While a capture runs, nothing is made or changed.
    snips().preparePanels();
    EXPECT_TRUE(ahead->isVisible());
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_FALSE(ahead->isVisible());
}

TEST_F(X11_Snip, SaveStoresTheRegionAndTheRememberedKeyTranslatesIt)
{
    ASSERT_TRUE(moveTo(QPoint(400, 260)));
    snips().startCapture();
    ASSERT_TRUE(snips().isWorking);
    SnipWindowController* controller = firstController(snips());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    // A double click inside the highlighted window saves it.
    xdotool({ "click", "--repeat", "2", "--delay", "80", "1" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    const std::optional<SnipRegion> region = SnipWindowController::storedRegion(defaults());
    ASSERT_TRUE(region);
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    EXPECT_EQ(*region, (SnipRegion { 200, double(screenHeight - 320), 400, 120, 0 }));

    // The remembered key shows that region frozen and translates it.
    regionTool().start();
    ASSERT_TRUE(regionTool().isWorking);
    SnipWindowController* remembered = firstController(regionTool());
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return remembered->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    EXPECT_TRUE(
        TestEnv::waitFor([&] { return remembered->cancelButton->geometry() == QRect(500, 320, 100, 30); }, 30000));
    EXPECT_FALSE(remembered->snipDrawView->isHiddenQuan());
    ASSERT_TRUE(TestEnv::waitFor([&] { return remembered->translatImgV->isVisible(); }, 30000));
    EXPECT_GT(redPixels(remembered->translatImgV->grab().toImage()), 15);
    remembered->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("remembered-region.png"));
    // The key again closes.
    regionTool().start();
    EXPECT_FALSE(regionTool().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

// Signed out, the snip key starts no capture: the main window (the sign-in
// screen) comes to the front and a notice says that sign-in is needed.
TEST_F(X11_Snip, SignedOutUsersAreToldToSignIn)
{
    UserBaseModel::store(defaults(), std::nullopt);
    WindowHost main;
    main.resize(400, 300);
    main.markAsMainWindow();
    QStringList notices;
    QObject listener;
    QObject::connect(&snips(), &SnipSession::notice, &listener, [&notices](const QString& text) { notices << text; });
    snips().startCapture();
    regionTool().start();
    EXPECT_FALSE(snips().isWorking);
    EXPECT_FALSE(regionTool().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
    EXPECT_EQ(notices, QStringList { SnipManager::signInMessage() });
    EXPECT_TRUE(main.isVisible());
    main.markAsMainWindow(false);
}

TEST_F(X11_Snip, AFailedTranslationShowsItsMessageThenEndsAndCancelEnds)
{
    auto failing
        = std::make_shared<ScriptedTextRecognizer>(TextRecognitionResult { TextRecognitionResult::NoResults, {}, {} });
    tool().setRecognizer(failing);
    ASSERT_TRUE(moveTo(QPoint(400, 260)));
    snips().startCapture();
    SnipWindowController* controller = firstController(snips());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == QRect(200, 200, 400, 120); }, 30000));
    // A click without a drag keeps the highlighted window as the selection.
    xdotool({ "click", "1" });
    ToolContainer* toolbar = controller->snipView->toolContainer;
    ASSERT_TRUE(TestEnv::waitFor([&] { return toolbar->geometry() == QRect(260, 320, 340, 40); }, 30000));
    toolbar->click2();
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->text() == "识别图片失败"; }, 30000));
    EXPECT_TRUE(snips().isWorking);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_EQ(failing->calls(), 1);

    // "取消" ends a capture at once.
    snips().startCapture();
    ASSERT_TRUE(snips().isWorking);
    firstController(snips())->snipView->toolContainer->click1();
    EXPECT_FALSE(snips().isWorking);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

namespace {

int redPixelsIn(const QImage& image, const QRect& area)
{
    return redPixels(image.copy(area));
}

// Starts an xterm titled `title` that shows two lines ("Hello world", "Good
// morning") in black on white, with the placing and border options given;
// the window's area on screen, empty when it did not come up.
QRect startTerminal(QProcess& terminal, const QString& title, const QStringList& placing)
{
    terminal.start(QStringLiteral("xterm"),
        QStringList { "-T", title } + placing
            + QStringList { "-fa", "DejaVu Sans Mono", "-fs", "22", "-bg", "white", "-fg", "black", "-e", "sh", "-c",
                "printf '\\033[?25lHello world\\nGood morning'; sleep 600" });
    if (!terminal.waitForStarted())
        return {};
    return XWindowInfo::areaOf(title);
}

int darkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

// A recogniser whose engine fails by throwing.
class ThrowingRecognizer : public TextRecognizer {
public:
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
    {
        throw std::runtime_error("model file unreadable");
    }
};

// A window no toolkit drew, with two lines of black text on white.
class X11_CoreDrawnSnip : public SnipFixture {
protected:
    // The stored region that covers the window exactly.
    void rememberRegion(const QRect& area)
    {
        const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        SnipWindowController::storeRegion(defaults(),
            SnipRegion { double(area.x()), double(screenHeight - area.y() - area.height()), double(area.width()),
                double(area.height()), 0 });
    }

    // The translation requests must be one per line, in reading order, and
    // the overlay must hold a red label over each line.
    void expectEveryLineTranslatedInPlace(
        SnipWindowController* controller, const CoreDrawnWindow& window, const QStringList& lines, const QString& name)
    {
        ASSERT_EQ(peer.count("/translation_en_zh"), lines.size());
        const QList<RecordedRequest> sent = peer.requestsTo("/translation_en_zh");
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(QJsonDocument::fromJson(sent[i].body).object().value("text").toString(), lines[i]);
        const QRect selection = controller->snipDrawView->geometry();
        const QImage overlay = controller->translatImgV->grab().toImage();
        overlay.save(QDir(TestEnv::outputDir()).filePath(name));
        for (const QRect& line : window.lineRects()) {
            const QRect inOverlay = line.translated(-selection.topLeft() - controller->translatImgV->pos());
            EXPECT_GT(redPixelsIn(overlay, inOverlay.intersected(overlay.rect())), 15) << line.y();
        }
        EXPECT_FALSE(controller->tipLab()->isVisible());
    }

    // Translates the area as the remembered region; its controller once the
    // overlay shows (the messages that come with it shown too), else none.
    SnipWindowController* translateRememberedRegion(const QRect& area)
    {
        rememberRegion(area);
        regionTool().start();
        if (!regionTool().isWorking)
            return nullptr;
        SnipWindowController* controller = firstController(regionTool());
        if (!TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000)) {
            ADD_FAILURE() << controller->tipLab()->text().toStdString();
            return nullptr;
        }
        // A message that comes with the overlay is already posted to the GUI
        // thread: shown once the posted events ran.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return controller;
    }

    const QRect area { 200, 200, 600, 200 };
    const QStringList lines { QStringLiteral("Hello world"), QStringLiteral("Good morning") };
};

}

TEST_F(X11_CoreDrawnSnip, HotKeyDragAndTranslateReadEveryLine)
{
    CoreDrawnWindow window(area, lines);
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(window.waitUntilShown());
    auto hotKey = hotKeys().add("J", HotKeyRegistrar::Command, [this] { snips().startCapture(); });
    SnipWindowController* controller = pressSnipKeyAt(snips(), area.center());
    ASSERT_NE(controller, nullptr);
    QPointer<SnipWindow> panel = controller->window();
    // The frozen picture is the window's own pixels, opaque.
    const QPoint paper = area.topLeft() + QPoint(4, 4);
    const QImage& frozen = controller->originImage;
    ASSERT_EQ(frozen.format(), QImage::Format_RGB32);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(frozen.constScanLine(paper.y()))[paper.x()], qRgb(255, 255, 255));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == area; }, 30000));

    // Drag over both lines.
    xdotool({ "mousemove", QString::number(area.left() + 10), QString::number(area.top() + 10), "mousedown", "1" });
    TestEnv::spin(50);
    xdotool({ "mousemove", QString::number(area.center().x()), QString::number(area.center().y()) });
    TestEnv::spin(50);
    xdotool({ "mousemove", QString::number(area.right() - 10), QString::number(area.bottom() - 10), "mouseup", "1" });
    ToolContainer* toolbar = nullptr;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            toolbar = controller->snipView->toolContainer;
            const QRect selection = controller->snipDrawView->geometry();
            return toolbar && selection.width() < area.width() && selection.contains(window.lineRects().first())
                && selection.contains(window.lineRects().last()) && toolbar->geometry().top() == selection.bottom() + 1;
        },
        30000));

    ASSERT_TRUE(clickAt(toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center())));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->isVisible(); }, 30000));
    EXPECT_EQ(controller->tipLab()->text(), "翻译中。。。");
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000))
        << controller->tipLab()->text().toStdString();
    expectEveryLineTranslatedInPlace(controller, window, lines, "core-drawn-snip.png");

    xdotool({ "key", "Escape" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !panel || !panel->isVisible(); }, 30000));
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("Escape", 0));
}

TEST_F(X11_CoreDrawnSnip, RememberedRegionKeyTranslatesEveryLine)
{
    CoreDrawnWindow window(area, lines);
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(window.waitUntilShown());
    rememberRegion(area);
    auto hotKey = hotKeys().add("T", HotKeyRegistrar::Command, [this] { regionTool().start(); });
    xdotool({ "key", "super+t" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return regionTool().isWorking; }, 30000));
    SnipWindowController* controller = firstController(regionTool());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == area; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000))
        << controller->tipLab()->text().toStdString();
    expectEveryLineTranslatedInPlace(controller, window, lines, "core-drawn-remembered.png");

    // The key again closes.
    xdotool({ "key", "super+t" });
    ASSERT_TRUE(TestEnv::waitFor([this] { return !regionTool().isWorking; }, 30000));
}

TEST_F(X11_CoreDrawnSnip, EveryRecognitionFailureEndsTheStatusWithItsMessage)
{
    auto scripted = [](TextRecognitionResult result) { return std::make_shared<ScriptedTextRecognizer>(result); };
    struct Case {
        const char* name;
        std::shared_ptr<TextRecognizer> recognizer;
        QStringList lines;
        QString message;
    };
    const QList<Case> cases = {
        { "blank window, real engine", std::make_shared<TesseractRecognizer>(), {}, "未识别到文字" },
        { "no lines", scripted({}), lines, "未识别到文字" },
        { "engine error", scripted({ TextRecognitionResult::RequestError, "no model", {} }), lines,
            "文本识别请求发生错误no model" },
        { "engine throws", std::make_shared<ThrowingRecognizer>(), lines, "文本识别请求发生错误model file unreadable" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool().setRecognizer(c.recognizer);
        CoreDrawnWindow window(area, c.lines);
        ASSERT_TRUE(window.waitUntilShown());

        // The snip: the message replaces the status, then the capture ends.
        SnipWindowController* controller = snipAndTranslate(snips(), area);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->text() == c.message; }, 30000))
            << controller->tipLab()->text().toStdString();
        EXPECT_TRUE(TestEnv::waitFor([this] { return !snips().isWorking; }, 30000));
        EXPECT_EQ(peer.count("/translation_en_zh"), 0);

        // The remembered region: the message stays on the frozen region
        // until Esc ends it.
        rememberRegion(area);
        regionTool().start();
        ASSERT_TRUE(regionTool().isWorking);
        SnipWindowController* remembered = firstController(regionTool());
        EXPECT_TRUE(TestEnv::waitFor([&] { return remembered->tipLab()->text() == c.message; }, 30000))
            << remembered->tipLab()->text().toStdString();
        EXPECT_TRUE(remembered->tipLab()->isVisible());
        EXPECT_FALSE(remembered->translatImgV->isVisible());
        TestEnv::spin(600);
        EXPECT_TRUE(regionTool().isWorking);
        xdotool({ "key", "Escape" });
        EXPECT_TRUE(TestEnv::waitFor([this] { return !regionTool().isWorking; }, 30000));
        TestEnv::spin(100);
    }
}

TEST_F(X11_CoreDrawnSnip, AnXtermsLinesAreTranslatedInTheRememberedRegion)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    const QString title = QStringLiteral("snip-test-terminal");
    QProcess terminal;
    const QRect terminalArea = startTerminal(terminal, title, { "-geometry", "28x3+200+200", "-b", "16" });
    ASSERT_FALSE(terminalArea.isEmpty());
    // The text is on screen once some of the window is dark.
    ASSERT_TRUE(TestEnv::waitFor([&] { return darkPixels(ScreenPicture::grab(terminalArea)) > 100; }, 30000));
    TestEnv::spin(500);

    rememberRegion(terminalArea);
    regionTool().start();
    ASSERT_TRUE(regionTool().isWorking);
    SnipWindowController* controller = firstController(regionTool());
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000))
        << controller->tipLab()->text().toStdString();
    const QList<RecordedRequest> sent = peer.requestsTo("/translation_en_zh");
    QStringList texts;
    for (const RecordedRequest& r : sent)
        texts.append(QJsonDocument::fromJson(r.body).object().value("text").toString());
    EXPECT_EQ(texts.join(" | ").toStdString(), "Hello world | Good morning");
    EXPECT_GT(redPixels(controller->translatImgV->grab().toImage()), 30);
    controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("xterm-remembered.png"));
    regionTool().end();
    terminal.kill();
    terminal.waitForFinished();
}

namespace {

// Twelve lines of distinct words, as a user's paragraph.
QStringList twelveLines()
{
    return { "Bring the maps", "Check the tyres", "Drink more water", "Keep the receipt", "Open the window",
        "Print two copies", "Read the letter", "Send the parcel", "Take the train", "Water the plants", "Write it down",
        "Lock the door" };
}

}

// A snip of twelve lines over a window no toolkit drew and over a terminal,
// against a translation service that closes each connection after its
// answer without saying so: every line reaches it and is translated.
TEST_F(X11_CoreDrawnSnip, TwelveLinesAllReachAServiceThatClosesWithoutSayingSo)
{
    peer.setEnding(ScriptedHttpPeer::Ending::closeUnsaid);
    const QRect tall(160, 40, 640, 600);
    CoreDrawnWindow window(tall, twelveLines(), 30);
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(window.waitUntilShown());
    SnipWindowController* controller = translateRememberedRegion(tall);
    ASSERT_NE(controller, nullptr);
    const QStringList lines = twelveLines();
    EXPECT_EQ(sentTexts(), QSet<QString>(lines.cbegin(), lines.cend()));
    EXPECT_FALSE(controller->tipLab()->isVisible()) << controller->tipLab()->text().toStdString();
    const QImage overlay = controller->translatImgV->grab().toImage();
    overlay.save(QDir(TestEnv::outputDir()).filePath("twelve-lines.png"));
    const QRect selection = controller->snipDrawView->geometry();
    for (const QRect& line : window.lineRects()) {
        const QRect inOverlay = line.translated(-selection.topLeft() - controller->translatImgV->pos());
        EXPECT_GT(redPixelsIn(overlay, inOverlay.intersected(overlay.rect())), 15) << line.y();
    }
    regionTool().end();
}

TEST_F(X11_CoreDrawnSnip, TwelveTerminalLinesAllReachAServiceThatClosesWithoutSayingSo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    peer.setEnding(ScriptedHttpPeer::Ending::closeUnsaid);
    const QString title = QStringLiteral("twelve-line-terminal");
    QProcess terminal;
    terminal.start(QStringLiteral("xterm"),
        QStringList { "-T", title, "-geometry", "30x12+100+60", "-b", "0", "-fa", "DejaVu Sans Mono", "-fs", "16",
            "-bg", "white", "-fg", "black", "-e", "sh", "-c",
            "printf '\\033[?25l" + twelveLines().join("\\n") + "'; sleep 600" });
    ASSERT_TRUE(terminal.waitForStarted());
    const QRect terminalArea = XWindowInfo::areaOf(title);
    ASSERT_FALSE(terminalArea.isEmpty());
    // Snipped once the last line is drawn: ink in the window's bottom part.
    const QRect lastLine = terminalArea.adjusted(0, terminalArea.height() * 11 / 12 - 4, 0, 0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return darkPixels(ScreenPicture::grab(lastLine)) > 40; }, 30000));
    SnipWindowController* controller = translateRememberedRegion(terminalArea);
    ASSERT_NE(controller, nullptr);
    const QSet<QString> sent = sentTexts();
    EXPECT_EQ(sent.size(), 12) << QStringList(sent.cbegin(), sent.cend()).join(" | ").toStdString();
    EXPECT_FALSE(controller->tipLab()->isVisible()) << controller->tipLab()->text().toStdString();
    controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("twelve-terminal-lines.png"));
    regionTool().end();
    terminal.kill();
    terminal.waitForFinished();
}

namespace {

// Where a window stands in the window manager's stacking, front first (-1
// when it is not listed).
int stackingIndex(const QWidget& window)
{
    const QList<ScreenWindowInfo> windows = ScreenWindowList::onScreenWindows();
    for (int i = 0; i < windows.size(); ++i)
        if (windows[i].bounds.contains(window.geometry()))
            return i;
    return -1;
}

// A recogniser that takes its time, then reads one line.
class SlowRecognizer : public TextRecognizer {
public:
    explicit SlowRecognizer(int ms)
        : m_ms(ms)
    {
    }
    TextRecognitionResult recognize(const QImage&, const TextRecognitionRequest&) override
    {
        QThread::msleep(m_ms);
        TextRecognitionResult result;
        result.observations.append({ QStringLiteral("Hello world"), 0.9, QRectF(0.1, 0.4, 0.8, 0.2) });
        return result;
    }

private:
    int m_ms;
};

// A port on the loopback where nothing listens: a network that is down.
QString deadOrigin()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}

// Under a window manager: a region saved from the launcher page confirms
// over the launcher, which comes back in front of the main window.
TEST_F(SnipFixture, X11Wm_ASaveStartedFromTheLauncherReturnsToTheLauncher)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    WindowHost main;
    main.setStyleMask(15);
    main.setGeometry(100, 100, 600, 400);
    main.markAsMainWindow();
    main.show();
    WindowHost launcher;
    launcher.setStyleMask(15);
    auto* page = new ScreenTranslateVC(pageServices());
    launcher.setContentController(page);
    launcher.move(400, 300);
    launcher.show();
    launcher.activateWindow();
    launcher.raise();
    ASSERT_TRUE(TestEnv::waitFor([&] { return launcher.isActiveWindow(); })) << "the launcher did not become active";
    TestEnv::spin(200);

    TestInput::click(page->startBtn());
    ASSERT_TRUE(TestEnv::waitFor([this] { return snips().isWorking; }, 30000));
    SnipWindowController* controller = firstController(snips());
    ASSERT_NE(controller, nullptr);
    // The window manager puts the main window in front meanwhile.
    main.raise();
    main.activateWindow();
    TestEnv::spin(200);
    controller->toolClick(toolCode(SnipTool::save));
    EXPECT_FALSE(snips().isWorking);
    HomeTipNoView* card = TipAlertView::of(launcher).tipView();
    ASSERT_TRUE(card->isAttached());
    EXPECT_EQ(card->window(), &launcher);
    EXPECT_FALSE(TipAlertView::of(main).tipView()->isAttached());
    EXPECT_EQ(card->tipLab()->text(), "保存区域成功");
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const int a = stackingIndex(launcher);
        const int b = stackingIndex(main);
        return a >= 0 && b >= 0 && a < b;
    })) << "the launcher is not in front of the main window";
    TipAlertView::of(launcher).sureTip();
    main.markAsMainWindow(false);
}

// With the network down the snip says so and stays as it is: the selection
// and its toolbar remain, and "翻译" once the network is back translates.
TEST_F(X11_CoreDrawnSnip, WithTheNetworkDownTheSnipSaysSoAndStaysUsable)
{
    CoreDrawnWindow window(area, lines);
    ASSERT_TRUE(window.waitUntilShown());
    // What is read plays no part here: a recogniser that reads the two lines.
    TextRecognitionResult read;
    read.observations.append({ lines[0], 0.9, QRectF(0.1, 0.55, 0.8, 0.2) });
    read.observations.append({ lines[1], 0.9, QRectF(0.1, 0.25, 0.8, 0.2) });
    tool().setRecognizer(std::make_shared<ScriptedTextRecognizer>(read));
    endpoints().translateURL = deadOrigin();
    SnipWindowController* controller = snipAndTranslate(snips(), area);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->text() == "翻译失败，请检查网络"; }, 30000))
        << controller->tipLab()->text().toStdString();
    EXPECT_TRUE(controller->tipLab()->isVisible());
    EXPECT_GE(controller->tipLab()->width(), controller->tipLab()->sizeHint().width());
    controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("snip-network-down.png"));
    TestEnv::spin(1500);
    ASSERT_TRUE(snips().isWorking) << "the capture ended";
    ASSERT_EQ(firstController(snips()), controller);
    EXPECT_EQ(controller->snipDrawView->geometry(), area);
    EXPECT_FALSE(controller->translatImgV->isVisible());

    endpoints().translateURL = peer.origin();
    controller->snipView->toolContainer->click2();
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 30000))
        << controller->tipLab()->text().toStdString();
    EXPECT_EQ(peer.count("/translation_en_zh"), lines.size());
    EXPECT_FALSE(controller->tipLab()->isVisible());
}

// Recognition and replies have their time: after it the status of the
// remembered region says what happened, and nothing comes late.
TEST_F(X11_CoreDrawnSnip, RecognitionAndRepliesTimeOutWithAStatusThatSaysSo)
{
    CoreDrawnWindow window(area, lines);
    ASSERT_TRUE(window.waitUntilShown());
    rememberRegion(area);
    struct Case {
        const char* name;
        int recognitionMs;
        int recognitionTimeoutMs;
        int replyTimeoutMs;
        QString message;
    };
    const Case cases[] = {
        { "slow recognition", 2500, 400, 20000, "文字识别超时，请重试" },
        { "unanswered requests", 0, 20000, 500, "翻译超时，请检查网络" },
    };
    peer.script("/translation_en_zh", ScriptedReply::neverAnswered());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool().setRecognizer(std::make_shared<SlowRecognizer>(c.recognitionMs));
        tool().setTimeouts(c.recognitionTimeoutMs, c.replyTimeoutMs);
        regionTool().start();
        ASSERT_TRUE(regionTool().isWorking);
        SnipWindowController* controller = firstController(regionTool());
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(TestEnv::waitFor([&] { return controller->tipLab()->text() == c.message; }, 30000))
            << controller->tipLab()->text().toStdString();
        EXPECT_TRUE(controller->tipLab()->isVisible());
        // What the slow recogniser finds later is dropped.
        TestEnv::spin(c.recognitionMs + 300);
        EXPECT_EQ(controller->tipLab()->text(), c.message);
        EXPECT_FALSE(controller->translatImgV->isVisible());
        EXPECT_TRUE(regionTool().isWorking);
        regionTool().end();
        TestEnv::spin(100);
    }
    EXPECT_EQ(peer.count("/translation_en_zh"), 1) << "only the second case's line was sent";
    tool().setTimeouts(ScreenTool::kRecognitionTimeoutMs, ScreenTool::kReplyTimeoutMs);
}

// A terminal with no inner border, picked by its outline: its text starts
// at the selection's edge and every first letter is read.
TEST_F(X11_CoreDrawnSnip, TextAtTheEdgeOfAWindowPickedByItsOutlineIsReadWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "no xterm";
    const QString title = QStringLiteral("snip-edge-terminal");
    QProcess terminal;
    const QRect terminalArea = startTerminal(terminal, title, { "-geometry", "22x2+200+200", "-b", "0", "-bw", "0" });
    ASSERT_FALSE(terminalArea.isEmpty());
    // The text is on screen, its first column at the window's left edge.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const QImage edge = ScreenPicture::grab(QRect(terminalArea.topLeft(), QSize(4, terminalArea.height())));
            for (int y = 0; y < edge.height(); ++y)
                for (int x = 0; x < edge.width(); ++x)
                    if (qGray(edge.pixel(x, y)) < 100)
                        return true;
            return false;
        },
        30000));
    TestEnv::spin(300);

    ASSERT_TRUE(moveTo(terminalArea.center()));
    snips().startCapture();
    SnipWindowController* controller = firstController(snips());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipDrawView->geometry() == terminalArea; }, 30000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y() << " "
        << controller->snipDrawView->width() << "x" << controller->snipDrawView->height() << " for " << terminalArea.x()
        << "," << terminalArea.y() << " " << terminalArea.width() << "x" << terminalArea.height();
    xdotool({ "click", "1" });
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipView->toolContainer != nullptr; }, 30000));
    TestEnv::spin(100); // the frame and handles are drawn over the selection
    // The engine's first start may be slow on a busy machine.
    tool().setTimeouts(120000, ScreenTool::kReplyTimeoutMs);
    controller->snipView->toolContainer->click2();
    const bool translated = TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, 120000);
    if (!translated)
        terminal.kill();
    ASSERT_TRUE(translated) << controller->tipLab()->text().toStdString();
    QStringList texts;
    for (const RecordedRequest& r : peer.requestsTo("/translation_en_zh"))
        texts.append(QJsonDocument::fromJson(r.body).object().value("text").toString());
    EXPECT_EQ(texts.join(" | ").toStdString(), "Hello world | Good morning");
    controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath("snip-edge-terminal.png"));
    snips().endCapture();
    terminal.kill();
    terminal.waitForFinished();
}
