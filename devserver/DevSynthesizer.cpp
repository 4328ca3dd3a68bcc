/*
 * Reads the text, language and voice out of SSML and has the espeak-ng program speak text as
 * 16-bit PCM at 16000 Hz. speak() maps the locale to an espeak-ng voice, runs the process, finds
 * the samples in the wave output and resamples them. It blocks the calling thread while the
 * process runs, and its error pointer must not be null.
 */
#include "DevSynthesizer.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <QtEndian>

std::optional<DevSynthesizer::Request> DevSynthesizer::parseSsml(const QByteArray& ssml)
{
    QXmlStreamReader xml(ssml);
    Request request;
    bool inSpeak = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("speak")) {
                inSpeak = true;
                request.language = xml.attributes().value(QLatin1String("xml:lang")).toString();
            } else if (xml.name() == QLatin1String("voice")) {
                request.voice = xml.attributes().value(QLatin1String("name")).toString();
            }
        } else if (xml.isCharacters() && inSpeak) {
            // Text arrives in pieces around nested tags; joining them drops the markup and keeps
            // the words. If there are several voice elements, the last name stays.
            request.text += xml.text();
        }
    }
    // Malformed XML or a missing speak element gives no request, while a speak element without
    // text gives one with empty text.
    if (xml.hasError() || !inSpeak)
        return std::nullopt;
    request.text = request.text.trimmed();
    return request;
}

QString DevSynthesizer::espeakVoice(const QString& locale)
{
    const QString lower = locale.toLower();
    // Exact locales are tested before their prefixes, otherwise zh-hk would end up as cmn and
    // en-gb as en-us.
    if (lower == QLatin1String("zh-hk"))
        return QStringLiteral("yue");
    if (lower.startsWith(QLatin1String("zh")))
        return QStringLiteral("cmn");
    if (lower == QLatin1String("en-gb"))
        return QStringLiteral("en-gb");
    if (lower.startsWith(QLatin1String("en")) || lower.isEmpty())
        return QStringLiteral("en-us");
    if (lower == QLatin1String("pt-br"))
        return QStringLiteral("pt-br");
    // Other locales keep just the language part, so fr-FR becomes fr.
    return lower.section(QLatin1Char('-'), 0, 0);
}

QByteArray DevSynthesizer::resample(const QByteArray& pcm, int fromRate, int toRate)
{
    const qsizetype inCount = pcm.size() / 2;
    if (inCount == 0 || fromRate <= 0 || toRate <= 0)
        return QByteArray();
    // The duration stays the same: 22050 samples at 22050 Hz become 16000 samples at 16000 Hz.
    const qsizetype outCount = qsizetype(double(inCount) * toRate / fromRate);
    QByteArray out(outCount * 2, '\0');
    const char* in = pcm.constData();
    for (qsizetype i = 0; i < outCount; ++i) {
        // Each output sample is interpolated between its two input neighbours. From 22050 to 16000
        // Hz, output 1 lies at 1.378, so it is sample 1 plus 0.378 of the step to sample 2. The
        // limits on a and b keep the reads inside the input at its end.
        const double pos = double(i) * fromRate / toRate;
        const qsizetype a = qMin<qsizetype>(qsizetype(pos), inCount - 1);
        const qsizetype b = qMin<qsizetype>(a + 1, inCount - 1);
        const double frac = pos - double(a);
        const double sa = qFromLittleEndian<qint16>(in + 2 * a);
        const double sb = qFromLittleEndian<qint16>(in + 2 * b);
        qToLittleEndian(qint16(sa + (sb - sa) * frac), out.data() + 2 * i);
    }
    return out;
}

std::optional<QByteArray> DevSynthesizer::speak(const QString& text, const QString& locale, QString* error)
{
    auto run = [&](const QString& voice) -> std::optional<QByteArray> {
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), { QStringLiteral("-v"), voice, QStringLiteral("--stdout") });
        if (!espeak.waitForStarted(5000)) {
            *error = QStringLiteral("espeak-ng is not installed (scripts/setup installs it)");
            return std::nullopt;
        }
        // The text goes in on standard input, never as an argument.
        espeak.write(text.toUtf8());
        // Closing the channel signals the end of the text; without it the program could go on
        // waiting for input until the timeout.
        espeak.closeWriteChannel();
        if (!espeak.waitForFinished(20000) || espeak.exitCode() != 0) {
            espeak.kill();
            *error = QStringLiteral("espeak-ng failed: ") + QString::fromUtf8(espeak.readAllStandardError()).trimmed();
            return std::nullopt;
        }
        return espeak.readAllStandardOutput();
    };
    std::optional<QByteArray> wav = run(espeakVoice(locale));
    // A failed run is tried again with the en-us voice, unless the program could not be started.
    // The test relies on the wording of the message set above, so the two must change together.
    // After a successful retry, error still holds the first message.
    if (!wav && !error->startsWith(QLatin1String("espeak-ng is not")))
        wav = run(QStringLiteral("en-us"));
    if (!wav)
        return std::nullopt;
    if (wav->size() < 44 || !wav->startsWith("RIFF")) {
        *error = QStringLiteral("espeak-ng gave no wave data");
        return std::nullopt;
    }
    const int rate = int(qFromLittleEndian<quint32>(wav->constData() + 24));
    int pos = 12;
    int dataStart = -1;
    while (pos + 8 <= wav->size()) {
        const quint32 size = qFromLittleEndian<quint32>(wav->constData() + pos + 4);
        if (wav->mid(pos, 4) == "data") {
            dataStart = pos + 8;
            break;
        }
        // Steps over the 8-byte chunk header and the chunk body. With a 16-byte format chunk at
        // 12, the next header is at 36 and the samples start at 44.
        pos += 8 + int(size);
    }
    if (dataStart < 0) {
        *error = QStringLiteral("espeak-ng gave no wave data");
        return std::nullopt;
    }
    // Everything after the data header is taken as samples; the size stored in that header is not
    // used.
    return resample(wav->mid(dataStart), rate, 16000);
}
