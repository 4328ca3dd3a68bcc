// Screen translation of a region: recognition of a 5-line 800 x 200 picture
// of Chinese and English text with the warm tesseract engine, one
// translation request per line to a peer on loopback that answers at once,
// and the overlay picture rendered after the last reply. One iteration is
// one whole run, from the picture to the delivered overlay.
#include "BenchClient.h"
#include "BenchMain.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TextPicture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <benchmark/benchmark.h>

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

void BM_RecognizeAndOverlay(benchmark::State& state)
{
    ScriptedHttpPeer peer;
    peer.start();
    BenchClient client;
    client.endpoints.translateURL = peer.origin();
    peer.script(
        QStringLiteral("/translation_zh_en"), ScriptedReply::json(QJsonObject { { "translated_text", "translated" } }));
    auto recognizer = std::make_shared<TesseractRecognizer>();
    recognizer->warmUp(TesseractRecognizer::languageSet(QStringLiteral("zh-Hans"), true));
    ScreenTool tool(client.network, client.endpoints, client.defaults);
    tool.setRecognizer(recognizer);
    LanguageListModel source;
    source.originalKey = QStringLiteral("zh-Hans");
    source.translationKey = QStringLiteral("zh");
    LanguageListModel target;
    target.translationKey = QStringLiteral("en");
    tool.setLeftModel(source);
    tool.setRightModel(target);
    const QImage image = region();
    int lines = 0;
    for (auto _ : state) {
        bool delivered = false;
        lines = tool.recognizeText(
            image, [&](const QImage&) { delivered = true; }, nullptr);
        QDeadlineTimer deadline(10000);
        while (!delivered && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!delivered)
            state.SkipWithError("no overlay delivered");
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_RecognizeAndOverlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    return setup;
}
