#include "platform/core/SingleInstance.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QStringList>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// XDG_RUNTIME_DIR and TMPDIR as a test sets them, put back afterwards.
class Folders {
public:
    Folders()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR"))
        , m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        , m_tmp(qgetenv("TMPDIR"))
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
        QDir(m_dir.path()).mkpath("run");
        QDir(m_dir.path()).mkpath("tmp");
        ::chmod(QFile::encodeName(m_dir.filePath("run")).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath("run").toUtf8());
        qputenv("TMPDIR", m_dir.filePath("tmp").toUtf8());
    }
    ~Folders()
    {
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", m_tmp);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_runtime;
    bool m_hadRuntime;
    QByteArray m_tmp;
};

const QString kName = QStringLiteral("corvel-test");

QString fallbackFolder(const Folders& folders)
{
    return folders.path("tmp/" + kName + "-" + QString::number(::geteuid()));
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
            [](const Folders&) { return QString(); } },
        { "a fallback that is a link",
            [](const Folders& f) {
                qunsetenv("XDG_RUNTIME_DIR");
                QFile::link(f.path("run"), fallbackFolder(f));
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
        SCOPED_TRACE("a plain file");
        Folders folders;
        QFile file(folders.path("run/" + kName + ".instance"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        SingleInstance running(kName);
        ASSERT_TRUE(running.claim());
        EXPECT_FALSE(running.listen([](const QString&) {}));
        EXPECT_TRUE(QFile::exists(file.fileName()));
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
