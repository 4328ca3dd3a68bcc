/*
 * Times one run of an external program from just before its launch until it has ended or two
 * minutes have passed, so process start and model loading count too.
 */
#include "TesseractCommandLine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

double tesseractCommandLineMs(const QString& file, QStringList* lines, const QString& languages)
{
    QProcess tesseract;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_THREAD_LIMIT", "1");
    tesseract.setProcessEnvironment(env);
    // Without `lines` the text is thrown away; with it, the output stays piped for the read after
    // the clock has stopped.
    if (!lines)
        tesseract.setStandardOutputFile(QProcess::nullDevice());
    tesseract.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    tesseract.start(QStringLiteral("tesseract"), { file, "-", "-l", languages });
    tesseract.waitForFinished(120000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (lines)
        for (const QString& line : QString::fromUtf8(tesseract.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            // A line such as "-- |" is dropped, while " a) 12 " is appended as "a) 12".
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                *lines << text;
        }
    return ms;
}
