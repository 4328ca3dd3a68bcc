/*
 * Plays generated samples through the PulseAudio simple API and offers small helpers for measuring
 * around it. playTone() and playRamp() supply only a function that fills one chunk; play() owns
 * the stream and the loop, and keeps calling that function until standard input has something to
 * report or a write fails.
 */
#include "BenchSoundServer.h"

#include "platform/core/PulseSimpleLibrary.h"

#include <QProcess>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace BenchSoundServer {

namespace {
    constexpr int kChunkMs = 20;
}

QString pactl(const QStringList& args)
{
    // A client that cannot be started leaves no output, so the result is then an empty string.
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

namespace {

    // Plays chunks that fill() makes until standard input closes.
    int play(const char* sink, const char* name, const std::function<void(int16_t* chunk, int samples)>& fill)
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
            = pulse->simpleNew(nullptr, "sound bench", PA_STREAM_PLAYBACK, sink, name, &spec, nullptr, nullptr, &code);
        if (!stream) {
            std::fprintf(stderr, "tone: no playback stream (%d)\n", code);
            return 1;
        }
        std::printf("playing\n");
        // Standard output is fully buffered on a pipe, so without the flush a waiting parent would
        // not see the line.
        std::fflush(stdout);
        int16_t chunk[16 * kChunkMs];
        for (;;) {
            // A zero timeout only peeks, so playback is not held up; the blocking write below
            // paces the loop.
            pollfd in { STDIN_FILENO, POLLIN, 0 };
            if (poll(&in, 1, 0) > 0) // end of input, or the bench said to stop
                break;
            fill(chunk, int(std::size(chunk)));
            if (pulse->simpleWrite(stream, chunk, sizeof chunk, &code) < 0)
                break;
        }
        pulse->simpleFree(stream);
        return 0;
    }

}

int playTone(const char* sink, int toneMs, int quietMs)
{
    // Counted in chunks of 20 ms: toneMs 100 and quietMs 60 give a period of 8 with 5 sounding, so
    // chunks 0 to 4 sound and 5 to 7 are silent. The sine's counter stands still in silence, so
    // the wave resumes where it stopped.
    const long period = quietMs > 0 ? (toneMs + quietMs) / kChunkMs : 0;
    const long sounding = toneMs / kChunkMs;
    long n = 0;
    long at = 0;
    return play(sink, "tone", [&](int16_t* chunk, int samples) {
        const bool loud = period == 0 || at++ % period < sounding;
        for (int i = 0; i < samples; ++i)
            chunk[i] = loud ? int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(n++) / 16000.0)) : 0;
    });
}

int playRamp(const char* sink)
{
    // Samples run from 1000 to 30999, which fits int16_t, then start again at 1000.
    long n = 0;
    return play(sink, "ramp", [&](int16_t* chunk, int samples) {
        for (int i = 0; i < samples; ++i)
            chunk[i] = int16_t(kRampBase + n++ % kRampLength);
    });
}

}
