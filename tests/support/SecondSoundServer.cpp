/*
 * Runs a PipeWire or PulseAudio server private to one test. The constructor prepares folders and
 * an environment, start() launches the processes in that environment and polls with pactl until
 * the null sink and the defaults are in place, and the destructor ends them in reverse order.
 * Queries about the running server pass m_env along, while Use redirects the test process itself.
 * m_sessionManager is set on PipeWire alone; stalls, Flapping and the configured defaults depend
 * on it and do nothing or give nothing while it is null.
 */
#include "support/SecondSoundServer.h"

#include "support/PulseTestTools.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Generous: the machine may be busy with other builds and tests.
constexpr int kStartMs = 30000;
}

// The environment is a copy of the caller's with the folders replaced. An inherited PULSE_SERVER
// stays in it until start() writes this server's socket, so environment() is of use only after
// start().
SecondSoundServer::SecondSoundServer()
    : m_dir(TestEnv::socketFolderTemplate(QStringLiteral("second-sound-server")))
{
    const QString run = m_dir.filePath(QStringLiteral("run"));
    for (const char* folder : { "run", "state", "config", "data" })
        QDir(m_dir.path()).mkpath(QLatin1String(folder));
    // The XDG rules want a runtime folder that only its owner can enter, mode 0700.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    m_env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.filePath(QStringLiteral("state")));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    // Either variable would outrank XDG_RUNTIME_DIR and lead clients back to the surrounding
    // server.
    m_env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    m_env.remove(QStringLiteral("PULSE_RUNTIME_PATH"));
}

SecondSoundServer::~SecondSoundServer()
{
    // A stopped session manager would not hear its end.
    continueSessionManager();
    // The last started first: the pulse server before the session manager
    // before PipeWire.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        // Processes that failed to start are in the list too; the state check passes over them.
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        // Up to 5 s for a clean exit, then SIGKILL. The second wait lets QProcess collect the
        // killed child before it is destroyed.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

// True means only that the program was launched, not that it answers; start() does that waiting
// itself. The process is kept even on failure.
bool SecondSoundServer::startProcess(const QString& program, const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_env);
    // Both streams go to one log named after the program, for instance pipewire.log. The output
    // file starts out truncated and errors are appended, and logs() finds it by its suffix.
    process->setStandardOutputFile(m_dir.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")));
    process->setStandardErrorFile(
        m_dir.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")), QIODevice::Append);
    process->start(program, args);
    const bool started = process->waitForStarted(5000);
    m_processes.push_back(std::move(process));
    if (!started)
        m_failure = program + QStringLiteral(" did not start");
    return started;
}

QString SecondSoundServer::logs() const
{
    QString all;
    for (const QFileInfo& log : QDir(m_dir.path()).entryInfoList({ QStringLiteral("*.log") })) {
        QFile file(log.filePath());
        // Only the last 2000 bytes of each log are quoted, to keep the failure message readable.
        if (file.open(QIODevice::ReadOnly))
            all += log.fileName() + QStringLiteral(":\n") + QString::fromUtf8(file.readAll().right(2000));
    }
    return all;
}

bool SecondSoundServer::start()
{
    const QString run = m_env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString kind = m_env.value(QStringLiteral("PX_SOUND_SERVER"));
    if (kind == QLatin1String("pipewire")) {
        // Set before the processes are launched, since each one takes its copy of m_env when it
        // starts.
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + run + QStringLiteral("/pulse/native"));
        if (!startProcess(QStringLiteral("pipewire"), {}))
            return false;
        // WirePlumber is a client of PipeWire's socket, so the socket should exist before it is
        // launched.
        TestEnv::waitFor([&] { return QFileInfo::exists(run + QStringLiteral("/pipewire-0")); }, kStartMs);
        if (!startProcess(QStringLiteral("wireplumber"), {}))
            return false;
        // Taken before the next startProcess(), after which back() is another process. The pointer
        // stays valid as the vector grows, because the vector moves the unique_ptr and not the
        // QProcess.
        m_sessionManager = m_processes.back().get();
        if (!startProcess(QStringLiteral("pipewire-pulse"), {}))
            return false;
    } else if (kind == QLatin1String("pulseaudio")) {
        const QString socket = run + QStringLiteral("/pulse-native");
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        // Without daemonizing, the server stays the child that the destructor can terminate. -n
        // skips the default script, so only the two -L modules are asked for, and the idle time of
        // -1 keeps the server up with no clients.
        if (!startProcess(QStringLiteral("pulseaudio"),
                { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--disallow-exit"), QStringLiteral("-n"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                    QStringLiteral("-L"), QStringLiteral("module-always-sink") }))
            return false;
    } else {
        m_failure = QStringLiteral("no sound server kind in PX_SOUND_SERVER (run under scripts/test-env)");
        return false;
    }
    // Holds the outcome of the latest pactl call, which is why the result of waitFor is not
    // needed.
    bool answers = false;
    TestEnv::waitFor(
        [&] {
            pactl({ QStringLiteral("info") }, &answers);
            return answers;
        },
        kStartMs);
    if (!answers) {
        m_failure = QStringLiteral("the second sound server does not answer\n") + logs();
        return false;
    }
    // The server may refuse modules for a moment after it first answers.
    const bool speakers = TestEnv::waitFor(
        [&] {
            // The tabs make the name match a whole column, so a sink called speakers2 would not
            // count. Looking before loading means that a load which worked is confirmed on the
            // next round.
            if (pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks") })
                    .contains(QStringLiteral("\tspeakers\t")))
                return true;
            pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=speakers"), QStringLiteral("sink_properties=device.description=Speakers") });
            return false;
        },
        kStartMs);
    if (!speakers) {
        m_failure = QStringLiteral("the second sound server did not take the null sink\n") + logs();
        return false;
    }
    // The session manager applies a default a moment after it is asked for.
    const bool defaults = TestEnv::waitFor(
        [&] {
            // Both requests are repeated on each round until the defaults read back as asked. The
            // source is the null sink's monitor, which carries the sink's name plus ".monitor".
            pactl({ QStringLiteral("set-default-sink"), QStringLiteral("speakers") });
            pactl({ QStringLiteral("set-default-source"), QStringLiteral("speakers.monitor") });
            return defaultSink() == QLatin1String("speakers") && defaultSource() == QLatin1String("speakers.monitor");
        },
        kStartMs);
    if (!defaults)
        m_failure = QStringLiteral("the second sound server did not take the defaults\n") + logs();
    return defaults;
}

// Does nothing without a session manager or once it has exited, so the destructor can call it on
// any kind of server.
void SecondSoundServer::signalSessionManager(int signo)
{
    if (m_sessionManager && m_sessionManager->state() == QProcess::Running)
        signalProcess(*m_sessionManager, signo);
}

void SecondSoundServer::stopSessionManager()
{
    // SIGSTOP cannot be caught or ignored, so the process freezes wherever it is until SIGCONT.
    signalSessionManager(SIGSTOP);
}

void SecondSoundServer::continueSessionManager()
{
    signalSessionManager(SIGCONT);
}

SecondSoundServer::Flapping::Flapping(SecondSoundServer& server, int periodMs)
{
    // The process id is read here, on the test's thread, where its QProcess lives.
    const pid_t pid = server.m_sessionManager && server.m_sessionManager->state() == QProcess::Running
        ? pid_t(server.m_sessionManager->processId())
        : 0;
    // The thread gets the process id by value and leaves the QProcess alone. With an id of 0 it
    // ends at once and continued() stays 0.
    m_thread = std::thread([this, pid, periodMs] { run(pid, periodMs); });
}

SecondSoundServer::Flapping::~Flapping()
{
    {
        // Changing the flag under the lock keeps the wake-up from falling between the thread's
        // check of it and its wait, which would cost a whole period.
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SecondSoundServer::Flapping::run(pid_t pid, int periodMs)
{
    // kill() with 0 would signal the test's own process group, and a negative id would reach other
    // groups.
    if (pid <= 0)
        return;
    std::unique_lock lock(m_lock);
    const auto ending = [this] { return m_ending; };
    while (!m_ending) {
        ::kill(pid, SIGSTOP);
        // The wait releases the lock and returns early when the destructor sets m_ending. SIGCONT
        // follows in either case, so the loop cannot end with the process stopped. With periodMs
        // 50, one stop and continue takes about 100 ms.
        m_wake.wait_for(lock, std::chrono::milliseconds(periodMs), ending);
        ::kill(pid, SIGCONT);
        ++m_continued;
        m_wake.wait_for(lock, std::chrono::milliseconds(periodMs), ending);
    }
}

void SecondSoundServer::startForStalls(Defaults& settled)
{
    // The gtest macros return from this function only, which must therefore be void; the result
    // comes out through settled, left untouched on a failure or skip.
    ASSERT_TRUE(start()) << failure().toStdString();
    if (!hasSessionManager())
        GTEST_SKIP() << "this sound server has no session manager";
    const std::optional<Defaults> now = settledDefaults();
    ASSERT_TRUE(now) << "the session manager does not answer";
    settled = *now;
}

namespace {
// The node name in a metadata value such as { "name": "speakers" }.
QString nodeName(const QString& value)
{
    // Without a match the capture is empty, so a value with no name reads as no choice.
    static const QRegularExpression name(QStringLiteral(R"re("name"\s*:\s*"([^"]*)")re"));
    return name.match(value).captured(1);
}
}

// Nothing means no session manager or no answer; empty fields mean that it answered but holds no
// configured default.
std::optional<SecondSoundServer::Configured> SecondSoundServer::configuredDefaults() const
{
    if (!m_sessionManager)
        return std::nullopt;
    QProcess metadata;
    metadata.setProcessEnvironment(m_env);
    metadata.start(QStringLiteral("pw-metadata"), { QStringLiteral("-n"), QStringLiteral("default") });
    if (!metadata.waitForFinished(kStartMs)) {
        metadata.kill();
        metadata.waitForFinished(5000);
        return std::nullopt;
    }
    Configured configured;
    bool answered = false;
    // From key:'default.audio.sink' value:'{ "name": "speakers" }' this captures the key and the
    // JSON text between the quotes.
    static const QRegularExpression line(QStringLiteral(R"re(key:'([^']*)' value:'([^']*)')re"));
    for (const QString& text : QString::fromUtf8(metadata.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        // Any metadata entry proves an answer, even one for a key that is not wanted here.
        answered = true;
        if (match.captured(1) == QLatin1String("default.configured.audio.sink"))
            configured.sink = nodeName(match.captured(2));
        else if (match.captured(1) == QLatin1String("default.configured.audio.source"))
            configured.source = nodeName(match.captured(2));
    }
    if (!answered)
        return std::nullopt;
    return configured;
}

SecondSoundServer::Configured SecondSoundServer::storedDefaults() const
{
    Configured stored;
    QFile file(m_dir.filePath(QStringLiteral("state/wireplumber/default-nodes")));
    if (!file.open(QIODevice::ReadOnly))
        return stored;
    for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Everything after the first "=" is the name, so further "=" signs stay in it. A missing
        // file or key leaves the field empty.
        if (text.startsWith(QLatin1String("default.configured.audio.sink=")))
            stored.sink = text.section(QLatin1Char('='), 1);
        else if (text.startsWith(QLatin1String("default.configured.audio.source=")))
            stored.source = text.section(QLatin1Char('='), 1);
    }
    return stored;
}

QProcessEnvironment SecondSoundServer::environment() const
{
    return m_env;
}

QString SecondSoundServer::pactl(const QStringList& args, bool* ok) const
{
    return PulseTestTools::pactl(args, ok, m_env);
}

QString SecondSoundServer::defaultSink() const
{
    return PulseTestTools::defaultSink(m_env);
}

QString SecondSoundServer::defaultSource() const
{
    return PulseTestTools::defaultSource(m_env);
}

QStringList SecondSoundServer::modules() const
{
    return PulseTestTools::modules(m_env);
}

std::optional<SecondSoundServer::Defaults> SecondSoundServer::settledDefaults() const
{
    // The first answer is dropped: it serves only as a round trip through the session manager
    // before the second query.
    if (!configuredDefaults())
        return std::nullopt;
    const std::optional<Configured> configured = configuredDefaults();
    if (!configured)
        return std::nullopt;
    // Braced values are evaluated left to right, so the defaults in use are read after the second
    // answer.
    return Defaults { defaultSink(), defaultSource(), *configured };
}

SecondSoundServer::Use::Use(const SecondSoundServer& server)
    : m_before(qgetenv("PULSE_SERVER"))
{
    // This changes the whole test process, so the server must have been started before, and nested
    // Uses must end in reverse order to restore the right value.
    qputenv("PULSE_SERVER", server.environment().value(QStringLiteral("PULSE_SERVER")).toUtf8());
}

SecondSoundServer::Use::~Use()
{
    qputenv("PULSE_SERVER", m_before);
}

std::ostream& operator<<(std::ostream& out, const SecondSoundServer::Defaults& d)
{
    // Lets gtest print Defaults in a failed comparison, as in "speakers / speakers.monitor
    // (configured speakers / speakers.monitor)".
    return out << d.sink.toStdString() << " / " << d.source.toStdString() << " (configured "
               << d.configured.sink.toStdString() << " / " << d.configured.source.toStdString() << ")";
}
