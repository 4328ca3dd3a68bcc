#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Defaults;

// What a bench asks of the one main that every benchmark binary shares.
// That main gives the process private configuration, cache, data and state
// folders and a private temporary folder, sets the Qt platform, makes the
// application and runs the registered benchmarks. Each bench defines
// benchSetup().
struct BenchSetup {
    // A QApplication rather than a QCoreApplication.
    bool widgets = false;
    // The Qt platform when none is set; always this one when forced.
    QByteArray platform;
    bool forcePlatform = false;
    QString applicationName;
    // Options of the bench's own that take a value ("--program"): taken out
    // of the arguments before the benchmark library reads them; Bench::option()
    // gives their values.
    QStringList options;
    // Runs first, before the application exists, with all the arguments; a
    // value ends the process with that exit code (a helper mode of the
    // binary).
    std::function<std::optional<int>(int argc, char** argv)> early;
    // Runs once the application is made, before the benchmarks.
    std::function<void()> ready;
    // Runs the benchmarks inside what must outlive them (a server they share).
    std::function<void(const std::function<void()>& runBenchmarks)> around;
};

BenchSetup benchSetup();

namespace Bench {
// The process's private folder; the XDG folders and TMPDIR are inside it.
QString home();
// The value given to one of the bench's own options; empty when not given.
QString option(const QString& name);
// The bench's settings file, in its private folder; made on first use (once
// the application exists) and kept for the whole run.
Defaults& settings();
}
