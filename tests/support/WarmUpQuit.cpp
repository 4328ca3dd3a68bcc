/*
 * Starts the program on prepared settings, polls until its warm-up thread appears, samples its
 * idle threads during the delay, then sends SIGTERM and times the exit. Each early return leaves
 * the result's defaults, with ended false and exitCode -1.
 */
#include "support/WarmUpQuit.h"

#include "support/BusyLoops.h"
#include "support/ProgramFolders.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

// The kernel keeps fifteen characters of a thread's name.
bool WarmUpQuit::warmingUp(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        // The file ends in a newline, so only its start is compared. A thread that ended since the
        // listing fails to open and is passed over.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("recogniser warm"))
            return true;
    }
    return false;
}

WarmUpQuit WarmUpQuit::run(const QString& path, int delayMs)
{
    WarmUpQuit quit;
    QTemporaryDir home(TestEnv::socketFolderTemplate(QStringLiteral("warm-up-quit")));
    const QJsonObject user { { "account", "busy" }, { "agoraId", "" }, { "mobile", "" }, { "myStudentCode", "" },
        { "nickName", "busy" }, { "parentStudentCode", "" }, { "avatarAddress", "" }, { "userId", "1" },
        { "hasPassword", true } };
    const QByteArray settings = QJsonDocument(
        QJsonObject { { "toDayTime", QDate::currentDate().toString("yyyy-MM-dd") },
            { "login_token", "busy-machine-token" },
            { "userInfo", user } }).toJson();
    if (!ProgramFolders::writeSettings(home.path(), settings))
        return quit;
    QProcessEnvironment env
        = ProgramFolders::environment(home.path(), QString("busy-test-%1").arg(QCoreApplication::applicationPid()));
    // The user's own wish for many OpenMP threads changes nothing.
    env.insert("OMP_NUM_THREADS", "8");
    // Declared after the temporary folder, so destroyed before it: QProcess ends a program still
    // running before its folders are removed.
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(path, {});
    if (!program.waitForStarted(30000))
        return quit;
    const qint64 pid = program.processId();
    // The wait also stops when the program exits, so an early crash does not use up the 90
    // seconds.
    QDeadlineTimer start(90000);
    while (!start.hasExpired() && program.state() == QProcess::Running && !warmingUp(pid))
        QThread::msleep(5);
    // Asked afresh, as the loop may have ended by timeout or exit.
    quit.sawWarmUp = warmingUp(pid);
    QElapsedTimer wait;
    wait.start();
    // Samples are appended about every 20 ms, so one thread can be listed many times; the sample
    // after the loop covers a delay of 0.
    while (wait.elapsed() < delayMs) {
        quit.idle << BusyLoops::idleThreads(pid_t(pid));
        QThread::msleep(20);
    }
    quit.idle << BusyLoops::idleThreads(pid_t(pid));
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(pid), SIGTERM);
    quit.ended = program.waitForFinished(60000);
    quit.endMs = clock.elapsed();
    // A program that outlasts the 60 seconds is killed, which counts as a crash exit and gives
    // exitCode -1.
    if (!quit.ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    quit.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    quit.output = QString::fromUtf8(program.readAll());
    return quit;
}
