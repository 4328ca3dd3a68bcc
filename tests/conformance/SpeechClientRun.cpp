// Runs one continuous recognition (or translation) with the program's own
// speech client over a 16 kHz, 16-bit, mono WAV file, the way the live
// windows feed it, and prints each event as one JSON line. The speech
// protocol conformance test runs it against the development server next to
// the vendor's SDK and compares what the server received from each.
//
// With --stop the recognition is stopped as the live windows stop it, as
// soon as the last audio is written; the run ends when the recogniser has
// finished.
//
//   speech_conformance_client recognition|translation URL KEY FILE.wav [FROM] [TO] [--stop]

#include "speech/spx/AudioConfig.h"
#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/SpeechRecognizer.h"
#include "speech/spx/TranslationRecognizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {
QMutex g_out;

void print(const QJsonObject& line)
{
    QMutexLocker lock(&g_out);
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QJsonObject result(const char* event, const spx::RecognitionEventArgs& e)
{
    QJsonObject translations;
    for (const auto& [language, text] : e.result.translations)
        translations.insert(language, text);
    return QJsonObject { { "event", event }, { "reason", int(e.result.reason) }, { "text", e.result.text },
        { "translations", translations }, { "offset", double(e.result.offset) } };
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool stopAtEnd = args.removeAll(QStringLiteral("--stop")) > 0;
    if (args.size() < 5) {
        std::fputs("usage: speech_conformance_client recognition|translation URL KEY FILE.wav [FROM] [TO]\n", stderr);
        return 2;
    }
    const bool translation = args[1] == QLatin1String("translation");
    const QString from = args.value(5, QStringLiteral("en-US"));
    const QString to = args.value(6, QStringLiteral("zh-Hans"));
    QFile wav(args[4]);
    if (!wav.open(QIODevice::ReadOnly)) {
        std::fputs("cannot read the WAV file\n", stderr);
        return 2;
    }
    const QByteArray data = wav.readAll();
    const int start = data.indexOf("data");
    if (!data.startsWith("RIFF") || start < 0) {
        std::fputs("not a WAV file\n", stderr);
        return 2;
    }
    const QByteArray pcm = data.mid(start + 8);

    auto stream = spx::PushAudioInputStream::create();
    auto audio = spx::AudioConfig::fromStreamInput(stream);
    std::shared_ptr<spx::Recognizer> recognizer;
    if (translation) {
        auto config = spx::SpeechTranslationConfig::fromSubscription(args[3], QStringLiteral("local"));
        config->setEndpoint(args[2]);
        config->setSpeechRecognitionLanguage(from);
        config->addTargetLanguage(to);
        recognizer = spx::TranslationRecognizer::create(config, audio);
    } else {
        auto config = spx::SpeechConfig::fromSubscription(args[3], QStringLiteral("local"));
        config->setEndpoint(args[2]);
        config->setSpeechRecognitionLanguage(from);
        recognizer = spx::SpeechRecognizer::create(config, audio);
    }
    if (!recognizer) {
        std::fputs("no recogniser\n", stderr);
        return 2;
    }
    int status = 1;
    recognizer->addRecognizingHandler(
        [](spx::Recognizer&, const spx::RecognitionEventArgs& e) { print(result("recognizing", e)); });
    recognizer->addRecognizedHandler(
        [](spx::Recognizer&, const spx::RecognitionEventArgs& e) { print(result("recognized", e)); });
    recognizer->addCanceledHandler([&status](spx::Recognizer&, const spx::CanceledEventArgs& e) {
        print(QJsonObject { { "event", "canceled" }, { "reason", int(e.reason) }, { "errorCode", int(e.errorCode) },
            { "details", e.errorDetails } });
        status = e.reason == spx::CancellationReason::EndOfStream ? 0 : 1;
        // The telemetry of the last turn goes out before the connection closes.
        QTimer::singleShot(500, qApp, [] { QCoreApplication::quit(); });
    });
    recognizer->addSessionStoppedHandler([&status, stopAtEnd](spx::Recognizer&, const spx::SessionEventArgs&) {
        print(QJsonObject { { "event", "sessionStopped" } });
        if (stopAtEnd)
            status = 0;
        QTimer::singleShot(500, qApp, [] { QCoreApplication::quit(); });
    });
    if (!recognizer->startContinuousRecognition()) {
        std::fputs("the recognition did not start\n", stderr);
        return 2;
    }
    // The audio comes in 640-byte frames, as from the capture, a little
    // faster than real time; then the stream ends.
    auto offset = std::make_shared<qsizetype>(0);
    auto* feeder = new QTimer(&app);
    QObject::connect(feeder, &QTimer::timeout, &app, [=, &recognizer] {
        for (int i = 0; i < 4 && *offset < pcm.size(); ++i) {
            stream->write(pcm.mid(*offset, 640));
            *offset += 640;
        }
        if (*offset >= pcm.size()) {
            stream->close();
            feeder->stop();
            if (stopAtEnd)
                recognizer->stopContinuousRecognition();
        }
    });
    feeder->start(20);
    QTimer::singleShot(60000, &app, [] {
        std::fputs("timed out\n", stderr);
        QCoreApplication::exit(1);
    });
    const int code = app.exec();
    recognizer.reset();
    return code != 0 ? code : status;
}
