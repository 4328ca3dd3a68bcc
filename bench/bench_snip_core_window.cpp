// Screen translation over a window no toolkit drew (the server paints it
// from core fills, black text on white, as a terminal's window): the two
// waits a user sees, driven through the XTest extension.
//  - BM_HotKeyToFrozenPanel: Super+J pressed until the dimmed panel of the
//    screen is mapped and exposed (window list read, screen pictured and
//    made opaque, panel shown).
//  - BM_RegionChosenToOverlay: with the window's three lines selected, the
//    press of "翻译" until the translated picture is shown (picture of the
//    selection, recognition with the warm engine, one request per line to a
//    peer on loopback that answers at once, overlay drawn).
// Needs an X server on $DISPLAY; the figures the program promises are for a
// 1920 x 1080 screen:
//   Xvfb :199 -screen 0 1920x1080x24 & DISPLAY=:199 build/bench/bench_snip_core_window
#include "BenchMain.h"
#include "BenchSnip.h"
#include "kit/ImageView.h"
#include "platform/core/Endpoints.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/CoreDrawnWindow.h"
#include "support/ScriptedHttpPeer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

namespace {

const QRect kArea(160, 140, 720, 260);
const QStringList kLines = { QStringLiteral("Screen translation of a terminal"),
    QStringLiteral("The quick brown fox jumps over the lazy dog"), QStringLiteral("Press Super and J to select") };

bool spinUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

void pressSuperJ(Display* dpy)
{
    const KeyCode super = XKeysymToKeycode(dpy, XK_Super_L);
    const KeyCode j = XKeysymToKeycode(dpy, XK_j);
    XTestFakeKeyEvent(dpy, super, True, 0);
    XTestFakeKeyEvent(dpy, j, True, 0);
    XTestFakeKeyEvent(dpy, j, False, 0);
    XTestFakeKeyEvent(dpy, super, False, 0);
    XFlush(dpy);
}

void clickAt(Display* dpy, QPoint at)
{
    XTestFakeMotionEvent(dpy, -1, at.x(), at.y(), 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
}

bool panelShown(SnipManager& snip)
{
    if (!snip.isWorking || snip.controllers.isEmpty())
        return false;
    SnipWindow* panel = snip.controllers.first()->window();
    return panel && panel->windowHandle() && panel->windowHandle()->isExposed();
}

void endCapture(SnipManager& snip)
{
    snip.endCapture();
    spinUntil([] { return false; }, 150);
}

// What both benchmarks need beside the snip: the window, the X connection
// for the fake input.
struct Scene {
    Scene()
        : window(kArea, kLines, 28)
    {
        dpy = XOpenDisplay(nullptr);
        window.waitUntilShown();
        spinUntil([] { return false; }, 200);
    }
    ~Scene()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    CoreDrawnWindow window;
    Display* dpy = nullptr;
};

void BM_HotKeyToFrozenPanel(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server");
        return;
    }
    Scene scene;
    BenchSnip parts;
    parts.signIn();
    SnipManager& snip = parts.snip;
    auto key = parts.hotKeys.add(QStringLiteral("J"), HotKeyRegistrar::Command, [&snip] { snip.startCapture(); });
    XTestFakeMotionEvent(scene.dpy, -1, kArea.center().x(), kArea.center().y(), 0);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pressSuperJ(scene.dpy);
        const bool shown = spinUntil([&] { return panelShown(snip); }, 5000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError("the panel did not show");
            break;
        }
        const QImage& picture = snip.controllers.isEmpty() ? QImage() : snip.controllers.first()->originImage;
        if (!picture.isNull() && qAlpha(picture.pixel(kArea.topLeft() + QPoint(3, 3))) != 255)
            state.SkipWithError("the picture of the window is not opaque");
        state.PauseTiming();
        endCapture(snip);
        state.ResumeTiming();
    }
    const QSize size = QGuiApplication::primaryScreen()->size();
    state.counters["screen_w"] = size.width();
    state.counters["screen_h"] = size.height();
}
BENCHMARK(BM_HotKeyToFrozenPanel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_RegionChosenToOverlay(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server");
        return;
    }
    Scene scene;
    ScriptedHttpPeer peer;
    peer.start();
    const Endpoints saved = Endpoints::instance();
    Endpoints::instance().translateURL = peer.origin();
    peer.script(QStringLiteral("/translation_en_zh"),
        ScriptedReply::json(QJsonObject { { "translated_text", QStringLiteral("屏幕翻译") } }));
    auto recognizer = std::make_shared<TesseractRecognizer>();
    recognizer->warmUp(TesseractRecognizer::languageSet(QStringLiteral("en-US"), true));
    BenchSnip parts;
    parts.signIn();
    parts.screenTool.setRecognizer(recognizer);
    parts.screenTool.setLeftModel(ScreenTool::defaultLeftModel());
    parts.screenTool.setRightModel(ScreenTool::defaultRightModel());
    SnipManager& snip = parts.snip;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pointer on the window highlights it; a click keeps it as the
        // selection and brings the toolbar.
        XTestFakeMotionEvent(scene.dpy, -1, kArea.center().x(), kArea.center().y(), 0);
        XFlush(scene.dpy);
        spinUntil([] { return false; }, 30);
        snip.startCapture();
        SnipWindowController* controller = snip.controllers.isEmpty() ? nullptr : snip.controllers.first();
        if (!controller || !spinUntil([&] { return panelShown(snip); }, 5000)) {
            state.SkipWithError("the panel did not show");
            break;
        }
        if (!spinUntil([&] { return controller->snipDrawView->geometry() == kArea; }, 2000)) {
            state.SkipWithError("the window was not highlighted");
            break;
        }
        clickAt(scene.dpy, kArea.center());
        ToolContainer* toolbar = nullptr;
        if (!spinUntil(
                [&] {
                    toolbar = controller->snipView->toolContainer;
                    return toolbar && toolbar->isVisible() && toolbar->width() > 0;
                },
                2000)) {
            state.SkipWithError("no toolbar");
            break;
        }
        spinUntil([] { return false; }, 50);
        const QPoint button = toolbar->translateButton->mapToGlobal(toolbar->translateButton->rect().center());
        XTestFakeMotionEvent(scene.dpy, -1, button.x(), button.y(), 0);
        XFlush(scene.dpy);
        spinUntil([] { return false; }, 30);
        const int before = peer.count(QStringLiteral("/translation_en_zh"));
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        clickAt(scene.dpy, button);
        const bool shown = spinUntil([&] { return controller->translatImgV->isVisible(); }, 15000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            const std::string why = "no overlay: " + controller->tipLab()->text().toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        requests = peer.count(QStringLiteral("/translation_en_zh")) - before;

        state.PauseTiming();
        endCapture(snip);
        state.ResumeTiming();
    }
    state.counters["lines"] = requests;
    parts.screenTool.setRecognizer(nullptr);
    Endpoints::instance() = saved;
}
BENCHMARK(BM_RegionChosenToOverlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "xcb";
    return setup;
}
