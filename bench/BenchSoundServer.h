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
}
