// Screen translation of a region: recognition of a 5-line 800 x 200 picture
// of Chinese and English text with the warm tesseract engine, one
// translation request per line to a peer on loopback that answers at once,
// and the overlay picture rendered after the last reply. One iteration is
// one whole run, from the picture to the delivered overlay.
#include "platform/core/Endpoints.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/ScriptedHttpPeer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QJsonObject>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QImage region()
{
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    const QStringList lines = { QStringLiteral("屏幕翻译 Screen translation"),
        QStringLiteral("今天天气很好，我们去公园散步。"), QStringLiteral("The quick brown fox jumps over the lazy dog"),
        QStringLiteral("请在设置中选择源语言和目标语言"), QStringLiteral("Press Super+J to select a region") };
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(20, 30 + i * 37), lines[i]);
    return image;
}

void BM_RecognizeAndOverlay(benchmark::State& state)
{
    ScriptedHttpPeer peer;
    peer.start();
    Endpoints::instance().translateURL = peer.origin();
    peer.script(
        QStringLiteral("/translation_zh_en"), ScriptedReply::json(QJsonObject { { "translated_text", "translated" } }));
    auto recognizer = std::make_shared<TesseractRecognizer>();
    recognizer->warmUp(TesseractRecognizer::languageSet(QStringLiteral("zh-Hans"), true));
    ScreenTool& tool = ScreenTool::shared();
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
