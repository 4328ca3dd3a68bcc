#include "BenchSoundServer.h"

#include "platform/core/PulseSimpleLibrary.h"

#include <QProcess>
#include <cmath>
#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace BenchSoundServer {

QString pactl(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), args);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int playTone(const char* sink, int toneMs, int quietMs)
{
    QString error;
    const PulseSimpleLibrary* pulse = PulseSimpleLibrary::load(&error);
    if (!pulse) {
        std::fprintf(stderr, "tone: %s\n", qPrintable(error));
        return 1;
    }
    const pa_sample_spec spec { PA_SAMPLE_S16LE, 16000, 1 };
    int code = 0;
    pa_simple* stream
        = pulse->simpleNew(nullptr, "sound bench", PA_STREAM_PLAYBACK, sink, "tone", &spec, nullptr, nullptr, &code);
    if (!stream) {
        std::fprintf(stderr, "tone: no playback stream (%d)\n", code);
        return 1;
    }
    std::printf("playing\n");
    std::fflush(stdout);
    constexpr int kChunkMs = 20;
    const long period = quietMs > 0 ? (toneMs + quietMs) / kChunkMs : 0;
    const long sounding = toneMs / kChunkMs;
    int16_t chunk[16 * kChunkMs];
    long n = 0;
    for (long at = 0;; ++at) {
        pollfd in { STDIN_FILENO, POLLIN, 0 };
        if (poll(&in, 1, 0) > 0) // end of input, or the bench said to stop
            break;
        const bool loud = period == 0 || at % period < sounding;
        for (int16_t& sample : chunk)
            sample = loud ? int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(n++) / 16000.0)) : 0;
        if (pulse->simpleWrite(stream, chunk, sizeof chunk, &code) < 0)
            break;
    }
    pulse->simpleFree(stream);
    return 0;
}

}
