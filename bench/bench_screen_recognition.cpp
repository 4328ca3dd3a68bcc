// Screen translation of a selection, from the picture to the delivered
// overlay: recognition with the warm tesseract engine, one translation
// request per line to a peer on loopback that answers at once, and the
// overlay picture rendered after the last reply. One iteration is one
// whole run.
//
//   bench_screen_recognition [--screens FOLDER]
//
// BM_RecognizeAndOverlay: a 5-line 800 x 200 picture of Chinese and
// English text, read as Chinese.
// BM_WholeScreenToOverlay: the whole screen picked, read as English (the
// 翻译 of a full-screen pick): 1440 x 900 and 1920 x 1080 desktops with a
// few windows of the recognition table's crops and a window of Chinese
// labels;
// with --screens, the PNG files of the folder instead (screenshots of real
// desktops), one benchmark each. One screen is read before the timed ones
// (the first screen of a run loads the engines that help read the next).
// BM_WindowAgainstCommandLine: windows of real programs' kind (the table's
// crops of several papers, a terminal), the quiet overlay beside the
// tesseract command line reading the same picture file (its whole run, the
// model's load included): counters overlay_ms and command_line_ms, the
// medians of the iterations.
#include "BenchClient.h"
#include "BenchMain.h"
#include "TesseractCommandLine.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/RecognitionCase.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TextPicture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

QImage region()
{
    const QStringList lines = { QStringLiteral("屏幕翻译 Screen translation"),
        QStringLiteral("今天天气很好，我们去公园散步。"), QStringLiteral("The quick brown fox jumps over the lazy dog"),
        QStringLiteral("请在设置中选择源语言和目标语言"), QStringLiteral("Press Super+J to select a region") };
    return TextPicture {
        .lines = lines, .size = QSize(800, 200), .pixelSize = 22, .firstBaseline = QPointF(20, 30), .pitch = 37
    }
        .render();
}

// A desktop of the given size: a dark background with a few of the
// table's crops laid on it as windows (a window with its title bar, an
// editor with its status bar, a table, a sidebar, a terminal), row after
// row with gaps of desktop between them, and a light window of Chinese
// labels (the program's own window).
QImage desktop(QSize size)
{
    QImage screen(size, QImage::Format_RGB32);
    screen.fill(QColor(40, 44, 52));
    QPainter painter(&screen);
    const QImage labels = TextPicture { .lines
        = { QStringLiteral("屏幕翻译"), QStringLiteral("翻译 取消 设置"), QStringLiteral("源语言 英语 目标语言 中文") },
        .size = QSize(320, 120),
        .pixelSize = 18,
        .firstBaseline = QPointF(16, 30),
        .pitch = 32 }
                              .render();
    painter.drawImage(size.width() - labels.width() - 24, 24, labels);
    int x = 24;
    int y = 24 + labels.height() + 24;
    int rowHeight = 0;
    const QStringList shown = { QStringLiteral("blue title bar over a white body"),
        QStringLiteral("dark editor with a blue status bar"), QStringLiteral("table with a tinted header row"),
        QStringLiteral("dark sidebar 170 px beside white content"),
        QStringLiteral("DejaVu Sans Mono 11pt light terminal in a frame, cursor after a prompt") };
    for (const RecognitionCase& c : RecognitionCase::table()) {
        if (!shown.contains(c.name))
            continue;
        const QImage& window = c.picture;
        if (x + window.width() + 24 > size.width()) {
            x = 24;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        if (y + window.height() + 24 > size.height())
            break;
        painter.drawImage(x, y, window);
        x += window.width() + 24;
        rowHeight = std::max(rowHeight, window.height());
    }
    return screen;
}

// The screen tool with a warm engine and a peer that answers every line.
struct OverlayRun {
    explicit OverlayRun(const QString& language)
        : tool(client.network, client.endpoints, client.defaults)
    {
        peer.start();
        client.endpoints.translateURL = peer.origin();
        const QJsonObject reply { { "translated_text", "translated" } };
        peer.script(QStringLiteral("/translation_zh_en"), ScriptedReply::json(reply));
        peer.script(QStringLiteral("/translation_en_zh"), ScriptedReply::json(reply));
        auto recognizer = std::make_shared<TesseractRecognizer>();
        recognizer->warmUp(TesseractRecognizer::languageSet(language, true));
        tool.setRecognizer(recognizer);
        LanguageListModel source;
        source.originalKey = language;
        source.translationKey = language.startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
        LanguageListModel target;
        target.translationKey
            = source.translationKey == QLatin1String("zh") ? QStringLiteral("en") : QStringLiteral("zh");
        tool.setLeftModel(source);
        tool.setRightModel(target);
    }

    // The run's lines, or -1 when no overlay came.
    int overlay(const QImage& image)
    {
        bool delivered = false;
        const int lines = tool.recognizeText(
            image, [&](const QImage&) { delivered = true; }, nullptr);
        QDeadlineTimer deadline(30000);
        while (!delivered && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return delivered ? lines : -1;
    }

    ScriptedHttpPeer peer;
    BenchClient client;
    ScreenTool tool;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration one overlay of the picture; `first` reads it once before
// the timed ones (a screen: the engines that help read a screen load in
// the background after the first).
void timeOverlays(benchmark::State& state, const QString& language, const QImage& picture, bool first)
{
    OverlayRun run(language);
    if (first)
        run.overlay(picture);
    int lines = 0;
    for (auto _ : state) {
        lines = run.overlay(picture);
        if (lines < 0)
            state.SkipWithError("no overlay delivered");
    }
    state.counters["lines"] = lines;
}

void BM_RecognizeAndOverlay(benchmark::State& state)
{
    timeOverlays(state, QStringLiteral("zh-Hans"), region(), false);
}
BENCHMARK(BM_RecognizeAndOverlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void wholeScreen(benchmark::State& state, const QImage& screen)
{
    timeOverlays(state, QStringLiteral("en-US"), screen, true);
}

void BM_WholeScreenToOverlay(benchmark::State& state)
{
    wholeScreen(state, desktop(QSize(int(state.range(0)), int(state.range(1)))));
}
BENCHMARK(BM_WholeScreenToOverlay)
    ->Args({ 1440, 900 })
    ->Args({ 1920, 1080 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void windowAgainstCommandLine(benchmark::State& state, const RecognitionCase& c)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("window.png"));
    if (!folder.isValid() || !c.picture.save(file)) {
        state.SkipWithError("cannot save the picture");
        return;
    }
    OverlayRun run(QStringLiteral("en-US"));
    std::vector<double> overlay;
    std::vector<double> commandLine;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (run.overlay(c.picture) < 0)
            state.SkipWithError("no overlay delivered");
        overlay.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        commandLine.push_back(tesseractCommandLineMs(file));
        state.ResumeTiming();
    }
    state.counters["overlay_ms"] = median(overlay);
    state.counters["command_line_ms"] = median(commandLine);
}

// Windows of the table (it needs the application, so they are registered
// once it is made): crops of several papers (a window with its title bar,
// a sidebar, a status bar) and terminals in a frame.
void registerWindows()
{
    for (const RecognitionCase& c : RecognitionCase::table()) {
        if (!(c.name.contains(QLatin1String("blue title bar")) || c.name.contains(QLatin1String("sidebar 170"))
                || c.name.contains(QLatin1String("status bar"))
                || c.name.contains(QLatin1String("terminal in a frame, cursor after a prompt"))))
            continue;
        benchmark::RegisterBenchmark(("BM_WindowAgainstCommandLine/" + c.name).toStdString().c_str(),
            [c](benchmark::State& state) { windowAgainstCommandLine(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
}

// The screenshots of a folder given with --screens, one benchmark each.
void registerScreens()
{
    const QString folder = Bench::option(QStringLiteral("--screens"));
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name)) {
        const QImage screen(dir.filePath(name));
        if (screen.isNull())
            continue;
        benchmark::RegisterBenchmark(("BM_WholeScreenToOverlay/" + name).toStdString().c_str(),
            [screen](benchmark::State& state) { wholeScreen(state, screen); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(10);
    }
}

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    setup.options = { QStringLiteral("--screens") };
    setup.ready = [] {
        registerWindows();
        registerScreens();
    };
    return setup;
}
