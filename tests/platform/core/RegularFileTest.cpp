/*
 * Puts one kind of thing after another at a fresh path in a temporary folder and tries to open it
 * through both forms of RegularFile::open. The form that returns a descriptor runs in three access
 * modes, the one that fills a QFile only for reading. Each table row pairs a maker with the link
 * policy and the outcome both forms are held to.
 */
#include "platform/core/RegularFile.h"

#include "support/NamedPipe.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// Only a regular file opens, to read or to write, and nothing else at its
// name is waited on: a named pipe (which a plain open waits on for ever), a
// folder; a link opens only when links are followed. A missing file says so.
TEST(RegularFile, OnlyARegularFileOpensAndNothingElseIsWaitedOn)
{
    using RegularFile::Links;
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.json");
    TestEnv::writeFile(plain, "{}");
    const struct {
        const char* name;
        // Returns whether the path is set up; for "nothing" that means leaving it unused.
        std::function<bool(const QString&)> make;
        Links links;
        bool opens;
        bool missing;
    } cases[] = {
        { "a regular file", [&](const QString& path) { return QFile::copy(plain, path); }, Links::refuse, true, false },
        { "nothing", [](const QString&) { return true; }, Links::follow, false, true },
        { "a named pipe", [](const QString& path) { return NamedPipe::make(path); }, Links::follow, false, false },
        { "a folder", [](const QString& path) { return QDir().mkdir(path); }, Links::follow, false, false },
        { "a link, followed", [&](const QString& path) { return QFile::link(plain, path); }, Links::follow, true,
            false },
        { "a link, refused", [&](const QString& path) { return QFile::link(plain, path); }, Links::refuse, false,
            false },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name per case, file-1, file-2 and so on, because QFile::copy and QFile::link fail
        // where a file already exists.
        const QString path = dir.filePath(QString("file-%1").arg(++n));
        ASSERT_TRUE(c.make(path));
        // None of these flags truncates, so the content is still there for the read through QFile
        // below.
        for (const int flags : { O_RDONLY, O_WRONLY, O_RDWR }) {
            SCOPED_TRACE(flags);
            RegularFile::Problem problem;
            // Stays -1 unless the open assigns it, so an open that never finished counts as not
            // opened.
            int fd = -1;
            EXPECT_TRUE(NamedPipe::ends(path, [&] { fd = RegularFile::open(path, flags, c.links, &problem); }))
                << "the open waited on the pipe";
            EXPECT_EQ(fd >= 0, c.opens) << problem.text().toStdString();
            // A pipe, a folder or a refused link is there, so its failure must not be reported as
            // a missing file.
            EXPECT_EQ(problem.missing(), c.missing);
            if (fd >= 0) {
                // O_NONBLOCK given to an open stays set on the descriptor until it is cleared, so
                // the flags are read back.
                EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocking as usual once open";
                ::close(fd);
            } else {
                EXPECT_FALSE(problem.text().isEmpty());
            }
        }
        QFile file;
        EXPECT_EQ(RegularFile::open(file, path, QIODevice::ReadOnly, c.links), c.opens);
        if (c.opens) {
            // For the followed link this is the content of plain.json, its target.
            EXPECT_EQ(file.readAll(), "{}");
        }
    }
}
