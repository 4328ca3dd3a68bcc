/*
 * Brings up a session bus and, unless none is wanted, a keyring daemon on it. The constructor goes
 * step by step: folders, bus, the address read from the bus's output, then the daemon, whose
 * environment needs that address. A step that fails sets m_error and returns with m_ready still
 * false, and the destructor ends whatever had been started. stop and resume signal the daemon by
 * the process id that the bus reported for the Secret Service.
 */
#include "support/PrivateKeyring.h"

#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

namespace {
// Bounds each wait of the start separately, so a start that hangs may take longer than this in
// all.
constexpr int kStartMs = 30000;
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

// The child ends when the test process does (SIGKILL ends a stopped one too).
void endWithParent(QProcess& process)
{
    // Runs in the child between fork and exec, so it has to be set before start(). Linux sends the
    // signal when the thread that forked ends: make the object on a thread that outlives it.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// A null or finished process is left alone, so this also serves after a constructor that returned
// early.
void end(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}
}

PrivateKeyring::PrivateKeyring(Daemon daemon)
    : m_bus(std::make_unique<QProcess>())
    , m_daemon(std::make_unique<QProcess>())
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no folder for the keyring");
        return;
    }
    const QDir dir(m_dir.path());
    for (const char* sub : { "home", "data", "run" })
        dir.mkpath(QString::fromLatin1(sub));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(
        dir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The bus prints its address once it listens. What it starts on demand
    // keeps its files here too.
    QProcessEnvironment folders = QProcessEnvironment::systemEnvironment();
    folders.insert(QStringLiteral("HOME"), dir.filePath("home"));
    folders.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    folders.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath("run"));
    m_bus->setProcessEnvironment(folders);
    endWithParent(*m_bus);
    QString config = QStringLiteral("--session");
    if (daemon != Daemon::running) {
        // A session bus that starts nothing on demand.
        QFile file(dir.filePath("bus.conf"));
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the bus's configuration");
            return;
        }
        // It names no service folders, so there is nothing to start on demand. With unix:dir the
        // bus picks the socket's name itself, which is why its address must be read from its
        // output.
        file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(dir.filePath("run"))
                       .toUtf8());
        // The file is closed, and so flushed, at the end of this block, before the bus reads it.
        config = QStringLiteral("--config-file=") + file.fileName();
    }
    // Without a fork the bus stays our direct child, which the state checks and end() rely on.
    m_bus->start(
        QStringLiteral("dbus-daemon"), { config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!m_bus->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("dbus-daemon does not start: ") + m_bus->errorString();
        return;
    }
    // The address may arrive in pieces, so output is gathered up to a line break. A bus that dies
    // ends the wait early and leaves the address empty.
    QByteArray printed;
    TestEnv::waitFor(
        [&] {
            m_bus->waitForReadyRead(10);
            printed += m_bus->readAllStandardOutput();
            return printed.contains('\n') || m_bus->state() == QProcess::NotRunning;
        },
        kStartMs);
    m_busAddress = QString::fromUtf8(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (m_busAddress.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(m_bus->readAllStandardError());
        return;
    }
    // Ready with m_daemonPid still 0: stop() then returns false.
    if (daemon == Daemon::none) {
        m_ready = true;
        return;
    }

    // The keyring's password only unlocks this throw-away keyring; without
    // it the daemon makes no keyring.
    m_daemon->setProcessEnvironment(environment(folders));
    endWithParent(*m_daemon);
    QStringList arguments { QStringLiteral("--components=secrets"), QStringLiteral("--foreground") };
    // With --unlock the daemon reads the password from its standard input.
    if (daemon == Daemon::running)
        arguments.prepend(QStringLiteral("--unlock"));
    m_daemon->start(QStringLiteral("gnome-keyring-daemon"), arguments);
    if (!m_daemon->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("gnome-keyring-daemon does not start: ") + m_daemon->errorString();
        return;
    }
    if (daemon == Daemon::running)
        m_daemon->write("corvel-test");
    // The daemon takes all input up to its end as the password, hence no line break in it and the
    // channel closed after it.
    m_daemon->closeWriteChannel();

    // The object's address in the name keeps the connections of two live keyrings apart, as Qt
    // looks connections up by name.
    const QString name = QStringLiteral("private-keyring-%1").arg(quintptr(this));
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, name);
    qint64 owner = 0;
    TestEnv::waitFor(
        [&] {
            // A daemon that has died cannot register any more: the wait ends with owner 0 and the
            // error below is set.
            if (m_daemon->state() == QProcess::NotRunning)
                return true;
            if (bus.isConnected() && bus.interface()->isServiceRegistered(kSecrets))
                owner = bus.interface()->servicePid(kSecrets);
            return owner > 0;
        },
        kStartMs);
    QDBusConnection::disconnectFromBus(name);
    // The daemon runs in the foreground: the one started here serves.
    if (owner <= 0 || owner != m_daemon->processId()) {
        m_error = QStringLiteral("the keyring daemon does not serve the Secret Service (owner %1): %2")
                      .arg(owner)
                      .arg(QString::fromUtf8(m_daemon->readAllStandardError()));
        return;
    }
    m_daemonPid = owner;
    m_ready = true;
}

PrivateKeyring::~PrivateKeyring()
{
    // A stopped process acts on SIGTERM only once it goes on, so end() would wait its five seconds
    // in vain. The daemon then ends before the bus it is connected to.
    resume();
    end(m_daemon.get());
    end(m_bus.get());
}

QProcessEnvironment PrivateKeyring::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // The process id in the base environment belongs to another bus than the address just set.
    base.remove(QStringLiteral("DBUS_SESSION_BUS_PID"));
    return base;
}

bool PrivateKeyring::stop()
{
    // The check keeps a process id of 0 from kill(), which would stop the test's whole process
    // group.
    if (m_daemonPid <= 0 || ::kill(pid_t(m_daemonPid), SIGSTOP) != 0)
        return false;
    m_stopped = true;
    return true;
}

bool PrivateKeyring::resume()
{
    if (!m_stopped)
        return true;
    // On failure m_stopped stays true, so that a later call tries again.
    if (::kill(pid_t(m_daemonPid), SIGCONT) != 0)
        return false;
    m_stopped = false;
    return true;
}
