#include "platform/core/SingleInstance.h"

#include "platform/core/Log.h"
#include "support/PrivateMount.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// XDG_RUNTIME_DIR and TMPDIR as a test sets them, put back afterwards.
class Folders {
public:
    Folders()
        : m_dir(TestEnv::socketFolderTemplate(QStringLiteral("si")))
        , m_runtime(qgetenv("XDG_RUNTIME_DIR"))
        , m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        , m_tmp(qgetenv("TMPDIR"))
        , m_state(qgetenv("XDG_STATE_HOME"))
        , m_hadState(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
        QDir(m_dir.path()).mkpath("run");
        QDir(m_dir.path()).mkpath("tmp");
        ::chmod(QFile::encodeName(m_dir.filePath("run")).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath("run").toUtf8());
        qputenv("TMPDIR", m_dir.filePath("tmp").toUtf8());
        qputenv("XDG_STATE_HOME", m_dir.filePath("state").toUtf8());
    }
    ~Folders()
    {
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", m_tmp);
        if (m_hadState)
            qputenv("XDG_STATE_HOME", m_state);
        else
            qunsetenv("XDG_STATE_HOME");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_runtime;
    bool m_hadRuntime;
    QByteArray m_tmp;
    QByteArray m_state;
    bool m_hadState;
};

const QString kName = QStringLiteral("corvel-test");

QString fallbackFolder(const Folders& folders)
{
    return folders.path("tmp/" + kName + "-" + QString::number(::geteuid()));
}

// The last place: a folder of the program's own in the user's state folder.
QString stateFolder(const Folders& folders)
{
    return folders.path("state/" + kName);
}

// A second start's message, sent from another thread (the send waits for
// the answer that this thread's event loop gives).
bool sendFromAnotherStart(const QString& message)
{
    auto sent = std::async(std::launch::async, [message] {
        SingleInstance second(kName);
        return !second.claim() && second.sendToRunning(message);
    });
    TestEnv::waitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    return sent.get();
}

}

TEST(SingleInstance, ASecondStartHandsItsMessageToTheRunningCopy)
{
    Folders folders;
    QStringList received;
    {
        SingleInstance running(kName);
        ASSERT_TRUE(running.claim());
        ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));
        EXPECT_EQ(running.socketPath(), folders.path("run/" + kName + ".instance"));

        EXPECT_TRUE(sendFromAnotherStart(SingleInstance::raiseMessage));
        EXPECT_TRUE(sendFromAnotherStart("snip"));
        EXPECT_TRUE(TestEnv::waitFor([&] { return received.size() == 2; }));
        EXPECT_EQ(received, QStringList({ "raise", "snip" }));
        running.close();
        EXPECT_FALSE(QFile::exists(running.socketPath()));
    }
    // Once the running copy ended, the next start runs.
    SingleInstance next(kName);
    EXPECT_TRUE(next.claim());
    EXPECT_TRUE(next.listen([](const QString&) {}));
}

// Where the socket goes: the session's runtime folder when it is this
// user's and owner-only, else an owner-only folder of the program's own in
// the temporary folder; a folder that is not owner-only is never used.
TEST(SingleInstance, TheSocketLivesOnlyInAnOwnerOnlyFolderOfThisUser)
{
    struct Case {
        const char* name;
        std::function<void(const Folders&)> arrange;
        std::function<QString(const Folders&)> expected;
    };
    const Case cases[] = {
        { "the runtime folder", [](const Folders&) {}, [](const Folders& f) { return f.path("run"); } },
        { "no runtime folder", [](const Folders&) { qunsetenv("XDG_RUNTIME_DIR"); },
            [](const Folders& f) { return fallbackFolder(f); } },
        { "a runtime folder others may enter",
            [](const Folders& f) { ::chmod(QFile::encodeName(f.path("run")).constData(), 0755); },
            [](const Folders& f) { return fallbackFolder(f); } },
        { "a relative runtime folder", [](const Folders&) { qputenv("XDG_RUNTIME_DIR", "run"); },
            [](const Folders& f) { return fallbackFolder(f); } },
        { "a fallback folder anyone may write",
            [](const Folders& f) {
                qunsetenv("XDG_RUNTIME_DIR");
                QDir().mkpath(fallbackFolder(f));
                ::chmod(QFile::encodeName(fallbackFolder(f)).constData(), 0777);
            },
            [](const Folders& f) { return stateFolder(f); } },
        { "a fallback that is a link",
            [](const Folders& f) {
                qunsetenv("XDG_RUNTIME_DIR");
                QFile::link(f.path("run"), fallbackFolder(f));
            },
            [](const Folders& f) { return stateFolder(f); } },
        { "no folder of the user's own anywhere",
            [](const Folders& f) {
                qunsetenv("XDG_RUNTIME_DIR");
                QFile::link(f.path("run"), fallbackFolder(f));
                QDir().mkpath(f.path("state"));
                QFile::link(f.path("run"), stateFolder(f));
            },
            [](const Folders&) { return QString(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        c.arrange(folders);
        const QString expected = c.expected(folders);
        EXPECT_EQ(SingleInstance::socketFolder(kName), expected);
        if (expected.isEmpty()) {
            // Without a trusted folder the program runs on its own.
            SingleInstance alone(kName);
            EXPECT_TRUE(alone.claim());
            EXPECT_FALSE(alone.listen([](const QString&) {}));
            EXPECT_FALSE(alone.sendToRunning("raise", 100));
        } else {
            struct stat info = {};
            ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

// What a copy that ended, or something else, left at the socket's name.
TEST(SingleInstance, WhatSitsAtTheSocketsNameIsReplacedOnlyWhenItIsThisUsersSocket)
{
    {
        SCOPED_TRACE("a socket whose process does not hold the lock");
        Folders folders;
        QLocalServer squatter;
        ASSERT_TRUE(squatter.listen(folders.path("run/" + kName + ".instance")));
        SingleInstance running(kName);
        ASSERT_TRUE(running.claim());
        QStringList received;
        ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));
        EXPECT_TRUE(sendFromAnotherStart("raise"));
        EXPECT_TRUE(TestEnv::waitFor([&] { return received == QStringList { "raise" }; }));
    }
    {
        SCOPED_TRACE("a copy that holds the lock but never answers");
        Folders folders;
        SingleInstance hung(kName);
        ASSERT_TRUE(hung.claim());
        SingleInstance second(kName);
        EXPECT_FALSE(second.claim());
        EXPECT_FALSE(second.sendToRunning("raise", 300));
    }
}

// A copy that runs its orderly end has closed its channel but still runs
// until its process ends: it keeps the claim until then, and a start
// meanwhile waits for the end and runs, never beside it.
TEST(SingleInstance, ACopyThatIsEndingKeepsTheClaimUntilItHasEnded)
{
    Folders folders;
    auto ending = std::make_unique<SingleInstance>(kName);
    ASSERT_TRUE(ending->claim());
    ASSERT_TRUE(ending->listen([](const QString&) {}));
    ending->close();
    EXPECT_FALSE(QFile::exists(ending->socketPath()));
    {
        SingleInstance beside(kName);
        EXPECT_FALSE(beside.claim()) << "a second copy would run beside the one that is ending";
    }

    auto start = std::async(std::launch::async, [] {
        SingleInstance later(kName);
        return later.claim() ? SingleInstance::Start::run : later.handOverOrRun(SingleInstance::raiseMessage, 20000);
    });
    TestEnv::spin(300);
    EXPECT_EQ(start.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the later start did not wait for the end";
    // The process ends.
    ending.reset();
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_EQ(start.get(), SingleInstance::Start::run);

    // The program's own copy leaves the claim to the end of its process:
    // past close() and its destructor. (This test process keeps it.)
    {
        SingleInstance program(kName);
        ASSERT_TRUE(program.claim());
        program.holdUntilExit();
        program.close();
    }
    SingleInstance next(kName);
    EXPECT_FALSE(next.claim());
}

// A copy that is ending (its end was asked for, while it still listens)
// takes no start's message: the start is told so and waits for the end,
// also past its own time limit, and then runs.
TEST(SingleInstance, ACopyThatIsEndingTakesNoMessageAndTheStartRunsAfterItsEnd)
{
    Folders folders;
    auto running = std::make_unique<SingleInstance>(kName);
    ASSERT_TRUE(running->claim());
    QStringList received;
    ASSERT_TRUE(running->listen([&](const QString& message) { received << message; }));
    bool ending = false;
    running->setEndingCheck([&ending] { return ending; });
    {
        // Before its end is asked for, it takes a start's message.
        auto start = std::async(std::launch::async, [] {
            SingleInstance later(kName);
            return later.claim() ? SingleInstance::Start::run : later.handOverOrRun("raise", 20000);
        });
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
        EXPECT_EQ(start.get(), SingleInstance::Start::handedOver);
        EXPECT_TRUE(TestEnv::waitFor([&] { return received == QStringList { "raise" }; }));
    }

    ending = true;
    std::atomic<bool> toldEnding { false };
    Log::setCapture([&toldEnding](const QString& line) {
        if (line.contains("the running copy is ending"))
            toldEnding = true;
    });
    auto start = std::async(std::launch::async, [] {
        SingleInstance later(kName);
        // Far shorter than the end takes: a copy that says it is ending is
        // waited for all the same.
        return later.claim() ? SingleInstance::Start::run : later.handOverOrRun("raise", 200);
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return toldEnding.load(); }));
    Log::setCapture({});
    // Past the start's own limit, it still waits.
    TestEnv::spin(400);
    EXPECT_EQ(start.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the start did not wait for the end";
    EXPECT_EQ(received, QStringList { "raise" }) << "the copy that is ending took the message";
    // Its steps close the channel; then the process ends.
    running->close();
    TestEnv::spin(100);
    running.reset();
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_EQ(start.get(), SingleInstance::Start::run);
    EXPECT_EQ(received, QStringList { "raise" });
}

// A start that finds a copy running hands its message over, also while that
// copy is still opening its channel; a copy that holds the claim and never
// answers is reported.
TEST(SingleInstance, ALaterStartHandsOverOrReportsACopyThatDoesNotAnswer)
{
    Folders folders;
    SingleInstance running(kName);
    ASSERT_TRUE(running.claim());
    QStringList received;
    auto start = std::async(std::launch::async, [] {
        SingleInstance later(kName);
        return later.claim() ? SingleInstance::Start::run : later.handOverOrRun("snip", 20000);
    });
    TestEnv::spin(200);
    ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    EXPECT_EQ(start.get(), SingleInstance::Start::handedOver);
    EXPECT_TRUE(TestEnv::waitFor([&] { return received == QStringList { "snip" }; }));

    running.close();
    SingleInstance later(kName);
    ASSERT_FALSE(later.claim());
    EXPECT_EQ(later.handOverOrRun("raise", 300), SingleInstance::Start::noAnswer);
}

// Something at the channel's names that is not this user's channel (what
// "sudo -E" leaves, a file, a folder, another user's socket) never stops the
// program: every start passes over that place and meets in the next one,
// and what was in the way is named and left where it is.
TEST(SingleInstance, WhatSquatsAPlaceMovesTheChannelToTheNextPlace)
{
    const uid_t otherUser = 65534;
    struct Case {
        const char* name;
        // What is put in the way, and the path that must stay.
        QString suffix;
        std::function<bool(const QString& path, std::unique_ptr<QLocalServer>& socket)> squat;
    };
    const auto file = [](const QString& path, std::unique_ptr<QLocalServer>&) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const auto folder = [](const QString& path, std::unique_ptr<QLocalServer>&) { return QDir().mkpath(path); };
    const Case cases[] = {
        { "a lock file of another user", ".instance.lock",
            [&](const QString& path, std::unique_ptr<QLocalServer>& socket) {
                return file(path, socket) && ::chown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0;
            } },
        { "a socket of another user", ".instance",
            [](const QString& path, std::unique_ptr<QLocalServer>& socket) {
                socket = std::make_unique<QLocalServer>();
                return socket->listen(path) && ::lchown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0;
            } },
        { "a plain file at the socket's name", ".instance", file },
        { "a folder at the socket's name", ".instance", folder },
        { "a folder at the lock's name", ".instance.lock", folder },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders folders;
        const QString squatted = folders.path("run/" + kName + c.suffix);
        std::unique_ptr<QLocalServer> squatter;
        ASSERT_TRUE(c.squat(squatted, squatter));
        SingleInstance running(kName);
        ASSERT_TRUE(running.claim());
        QStringList received;
        ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));
        EXPECT_EQ(running.socketPath(), fallbackFolder(folders) + "/" + kName + ".instance");
        EXPECT_TRUE(sendFromAnotherStart("raise"));
        EXPECT_TRUE(TestEnv::waitFor([&] { return received == QStringList { "raise" }; }));
        ASSERT_FALSE(running.obstacles().isEmpty());
        EXPECT_EQ(running.obstacles().first().path, squatted);
        EXPECT_TRUE(QFileInfo::exists(squatted) || QFileInfo(squatted).isSymLink());
    }
}

// A runtime folder where nothing can be made (here a read-only file system):
// the channel goes to the next place, and what failed is said with the path
// and the error.
TEST(SingleInstance, AReadOnlyRuntimeFolderMovesTheChannelAndSaysWhatFailed)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    Folders folders;
    ASSERT_TRUE(PrivateMount::mountTmpfs(folders.path("run"), 64));
    ASSERT_TRUE(PrivateMount::setReadOnly(folders.path("run"), true));
    SingleInstance running(kName);
    ASSERT_TRUE(running.claim());
    ASSERT_TRUE(running.listen([](const QString&) {}));
    EXPECT_EQ(running.socketPath(), fallbackFolder(folders) + "/" + kName + ".instance");
    ASSERT_EQ(running.obstacles().size(), 1);
    const SingleInstance::Obstacle& obstacle = running.obstacles().first();
    EXPECT_EQ(obstacle.kind, SingleInstance::Obstacle::Kind::cannotCreate);
    EXPECT_TRUE(obstacle.detail.contains(folders.path("run/" + kName + ".instance.lock")))
        << obstacle.detail.toStdString();
    EXPECT_TRUE(obstacle.detail.contains("Read-only file system")) << obstacle.detail.toStdString();
}

// A runtime folder whose socket path would be longer than a Unix socket
// holds: the place is passed over with the reason, and the channel works in
// the next place.
TEST(SingleInstance, APlaceWhoseSocketPathIsTooLongIsPassedOver)
{
    Folders folders;
    QString deep = folders.path("run");
    while (deep.size() < 110)
        deep += QStringLiteral("/a-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", deep.toUtf8());
    SingleInstance running(kName);
    ASSERT_TRUE(running.claim());
    QStringList received;
    ASSERT_TRUE(running.listen([&](const QString& message) { received << message; }));
    EXPECT_EQ(running.socketPath(), fallbackFolder(folders) + "/" + kName + ".instance");
    ASSERT_EQ(running.obstacles().size(), 1);
    EXPECT_EQ(running.obstacles().first().kind, SingleInstance::Obstacle::Kind::pathTooLong);
    EXPECT_TRUE(running.obstacles().first().detail.contains("bytes"))
        << running.obstacles().first().detail.toStdString();
    EXPECT_TRUE(sendFromAnotherStart("raise"));
    EXPECT_TRUE(TestEnv::waitFor([&] { return received == QStringList { "raise" }; }));
}
