// The program's text recogniser reading picture files, one after the other
// on one thread, as the screen tool asks it (English, or the language of
// the last "--language CODE" before the file: "zh-Hans", "ja-JP"):
//
//   recognition_reader [--language CODE] FILE... [--language CODE FILE...]
//
// Per file, one line of JSON with the file, the lines read and the
// milliseconds the reading took ({"file": ..., "ms": ..., "lines": [...]});
// the engine of a language is loaded before its first file and not timed.
// It uses only the recogniser's public interface, so the same source builds
// against the recogniser of an older commit (bench/build-recognition-readers)
// and the benches compare versions on the same crops.
#include "platform/core/TesseractRecognizer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv)
{
    TesseractRecognizer::limitThreadsForProcess();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TesseractRecognizer recognizer;
    if (!recognizer.warmUp(QStringLiteral("eng"))) {
        std::fprintf(stderr, "the engine for English could not be loaded\n");
        return 1;
    }
    TextRecognitionRequest request;
    request.language = QStringLiteral("en-US");
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--language" && i + 1 < argc) {
            request.language = QString::fromLocal8Bit(argv[++i]);
            recognizer.prepare(request);
            continue;
        }
        const QString file = QString::fromLocal8Bit(argv[i]);
        const QImage picture(file);
        QElapsedTimer clock;
        clock.start();
        const TextRecognitionResult result = recognizer.recognize(picture, request);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QJsonArray lines;
        for (const TextObservation& o : result.observations)
            lines.append(o.text.value_or(QString()));
        const QJsonObject answer { { "file", file }, { "ms", ms }, { "lines", lines },
            { "failure", int(result.failure) } };
        std::fputs(QJsonDocument(answer).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
