/*
 * Drives pactl and pacat as child processes; a call blocks until the tool ends or its time is up.
 * Readers and changers share pactl(), but the changers take no environment and so reach the server
 * of this process's own. PulseDefaultsKeeper uses both to save the defaults and set them again.
 */
#include "support/PulseTestTools.h"

#include <QProcess>

namespace PulseTestTools {

QString pactl(const QStringList& args, bool* ok, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("pactl"), args);
    const bool finished = process.waitForFinished(5000);
    // A timeout, a crash and a non-zero exit all count as failure. The output is returned in each
    // case, so only `ok` tells a failure from an empty answer.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString defaultSink(const QProcessEnvironment& env)
{
    return pactl({ QStringLiteral("get-default-sink") }, nullptr, env);
}

QString defaultSource(const QProcessEnvironment& env)
{
    return pactl({ QStringLiteral("get-default-source") }, nullptr, env);
}

QStringList modules(const QProcessEnvironment& env)
{
    QStringList list;
    const QStringList lines
        = pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") }, nullptr, env)
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Drops the index in front: "7\tmodule-null-sink\tsink_name=a" gives
        // "module-null-sink\tsink_name=a".
        if (fields.size() >= 2)
            list.append(fields.mid(1).join(QLatin1Char('\t')).trimmed());
    }
    return list;
}

int loadModule(const QString& name, const QStringList& args)
{
    bool ok = false;
    const QString out = pactl(QStringList { QStringLiteral("load-module"), name } + args, &ok);
    return ok ? out.toInt() : -1;
}

void unloadModule(int index)
{
    // Lets a caller pass on the -1 of a failed loadModule().
    if (index >= 0)
        pactl({ QStringLiteral("unload-module"), QString::number(index) });
}

void setDefaultSink(const QString& name)
{
    pactl({ QStringLiteral("set-default-sink"), name });
}

void setDefaultSource(const QString& name)
{
    pactl({ QStringLiteral("set-default-source"), name });
}

bool playRaw(const QString& sink, const QByteArray& pcm, int rate, int* underruns)
{
    QProcess process;
    // Verbose, in plain English: the player says each time it ran dry.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--verbose"), QStringLiteral("--device=") + sink,
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=") + QString::number(rate),
            QStringLiteral("--channels=1"), QStringLiteral("--raw"), QStringLiteral("--latency-msec=200") });
    if (!process.waitForStarted(3000))
        return false;
    process.write(pcm);
    // The end of the input makes pacat play out what it holds and exit; without it the wait below
    // would run to its limit.
    process.closeWriteChannel();
    // The sound must be shorter than this limit: at 48000 Hz, 96000 bytes last one second.
    const bool played = process.waitForFinished(30000) && process.exitCode() == 0;
    if (underruns)
        *underruns = int(process.readAllStandardError().count("Stream underrun."));
    return played;
}

}

// Has to be made before the test changes a default, since it saves what it finds now.
PulseDefaultsKeeper::PulseDefaultsKeeper()
    : m_sink(PulseTestTools::defaultSink())
    , m_source(PulseTestTools::defaultSource())
{
}

PulseDefaultsKeeper::~PulseDefaultsKeeper()
{
    PulseTestTools::setDefaultSink(m_sink);
    PulseTestTools::setDefaultSource(m_source);
}
