#pragma once

#include <QString>
#include <QStringList>

// What the sound benches share: the sound server's command-line client and
// the CPU time this process has used.
namespace BenchSoundServer {
// Runs pactl with the arguments; its output, trimmed.
QString pactl(const QStringList& args);
// User and system CPU seconds of this process so far.
double cpuSeconds();
// The tone player a bench runs as its own child process: a 440 Hz sine,
// 16 kHz mono, into the named sink until its standard input closes (the
// bench ended it or went away). With quietMs, the tone sounds for toneMs and
// then pauses for quietMs, over and over; without, it sounds throughout.
// Prints "playing" once the stream is open; the process's exit code.
int playTone(const char* sink, int toneMs = 0, int quietMs = 0);
// The same for a rising ramp, 16 kHz mono: sample n is kRampBase plus n
// modulo kRampLength, so a capture of it shows each sample lost or repeated
// on the way.
constexpr int kRampBase = 1000;
constexpr int kRampLength = 30000;
int playRamp(const char* sink);
}
