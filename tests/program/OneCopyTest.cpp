// The program itself, started twice in one user session: the second start
// brings the first forward and ends; a socket someone else made under the
// name earlier copies used does not stop the program; and a termination
// signal ends it with status 0.
#include "support/SignalProcess.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The folders of one desktop session.
struct Session {
    QTemporaryDir home { TestEnv::socketFolderTemplate(QStringLiteral("one-copy")) };

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        env.insert("TMPDIR", home.filePath("tmp"));
        if (!env.contains("QT_QPA_PLATFORM"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    Session()
    {
        QDir(home.path()).mkpath("run");
        QDir(home.path()).mkpath("tmp");
        ::chmod(QFile::encodeName(home.filePath("run")).constData(), 0700);
    }
    QString socket() const { return home.filePath("run/corvel.instance"); }
};

struct Program {
    QProcess process;
    QString out;

    void start(const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {});
    }
    bool finish(int ms = 30000)
    {
        const bool done = process.waitForFinished(ms);
        out += QString::fromUtf8(process.readAll());
        return done;
    }
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

}

TEST(OneCopy, ASecondStartBringsTheFirstForwardAndASignalEndsItWithStatusZero)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        Session session;
        Program first;
        first.start(session.environment());
        ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(session.socket()); }, 30000))
            << QString::fromUtf8(first.process.readAll()).toStdString();

        Program second;
        second.start(session.environment());
        ASSERT_TRUE(second.finish());
        EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process.exitCode(), 0) << second.out.toStdString();
        EXPECT_EQ(first.process.state(), QProcess::Running);

        signalProcess(first.process, signal);
        ASSERT_TRUE(first.finish());
        EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit) << first.out.toStdString();
        EXPECT_EQ(first.process.exitCode(), 0) << first.out.toStdString();
        // The channel is gone with it: the next start runs.
        EXPECT_FALSE(QFile::exists(session.socket()));
        first.stop();
    }
}

// Anyone may make a socket of the old name in a shared temporary folder;
// such a socket is not this program and is never asked anything.
TEST(OneCopy, ASocketSquattingTheOldNameDoesNotStopTheProgram)
{
    Session session;
    QLocalServer squatter;
    const QString user = qEnvironmentVariable("USER", "user");
    ASSERT_TRUE(squatter.listen(session.home.filePath("tmp/corvel-" + user)));
    int asked = 0;
    QObject::connect(&squatter, &QLocalServer::newConnection, [&] { ++asked; });

    Program program;
    QProcessEnvironment env = session.environment();
    env.insert("USER", user);
    program.start(env);
    EXPECT_TRUE(TestEnv::waitFor([&] { return QFile::exists(session.socket()); }, 30000));
    TestEnv::spin(300);
    EXPECT_EQ(program.process.state(), QProcess::Running) << QString::fromUtf8(program.process.readAll()).toStdString();
    EXPECT_EQ(asked, 0);
    signalProcess(program.process, SIGTERM);
    ASSERT_TRUE(program.finish());
    EXPECT_EQ(program.process.exitCode(), 0);
    program.stop();
}

// What "sudo -E corvel" leaves in the runtime folder (a lock file of another
// user), or a file at the socket's name, neither stops the program nor hides
// it from a second start: the channel goes to the program's own folder.
TEST(OneCopy, SomethingInTheWayOfTheChannelNeitherStopsTheProgramNorHidesItFromASecondStart)
{
    struct Case {
        const char* name;
        const char* squatted;
        bool otherUser;
    };
    const Case cases[] = {
        { "a lock file of another user", "run/corvel.instance.lock", true },
        { "a plain file at the socket's name", "run/corvel.instance", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        const QString squatted = session.home.filePath(c.squatted);
        QFile file(squatted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (c.otherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
        }
        const QString moved = session.home.filePath(QString("tmp/corvel-%1/corvel.instance").arg(::geteuid()));

        Program first;
        first.start(session.environment());
        ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(moved); }, 30000))
            << QString::fromUtf8(first.process.readAll()).toStdString();
        Program second;
        second.start(session.environment());
        ASSERT_TRUE(second.finish());
        EXPECT_EQ(second.process.exitCode(), 0) << second.out.toStdString();
        EXPECT_EQ(first.process.state(), QProcess::Running);
        signalProcess(first.process, SIGTERM);
        ASSERT_TRUE(first.finish());
        EXPECT_EQ(first.process.exitCode(), 0) << first.out.toStdString();
        EXPECT_TRUE(QFile::exists(squatted));
        first.stop();
    }
}

// Where no place at all can hold the channel, a window says what is in the
// way and how to remove it; the program does not end without a word.
TEST(OneCopy, WithNoPlaceForTheChannelAWindowSaysWhatIsInTheWay)
{
    Session session;
    const QString lock = session.home.filePath("run/corvel.instance.lock");
    for (const QString& path : { lock, session.home.filePath(QString("tmp/corvel-%1").arg(::geteuid())),
             session.home.filePath("state/corvel") }) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);

    Program program;
    program.start(session.environment());
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            program.out += QString::fromUtf8(program.process.readAll());
            return program.out.contains("single instance notice:");
        },
        30000))
        << program.out.toStdString();
    EXPECT_TRUE(program.out.contains("sudo rm -r '" + lock + "'")) << program.out.toStdString();
    EXPECT_EQ(program.process.state(), QProcess::Running);
    program.stop();
}
