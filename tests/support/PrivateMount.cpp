/*
 * Gives a test a file system of its own to fill, resize or turn read-only without rights on the
 * machine. rerun starts the test program again under unshare, with one test selected and a marker
 * in the environment by which inside() tells the two runs apart. The inner run is root in its own
 * namespaces and may call mountTmpfs, then the other functions on the same folder. Its mounts
 * vanish with the namespace, and its exit code becomes the outer run's result.
 */
#include "support/PrivateMount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace PrivateMount {

namespace {
    const char* const kInside = "PX_PRIVATE_MOUNT";

    // options(64, false) gives "size=64k,mode=0700".
    QByteArray options(int kib, bool readOnly)
    {
        return QByteArray("size=") + QByteArray::number(kib) + "k,mode=0700" + (readOnly ? ",ro" : "");
    }

    QString fillerOf(const QString& folder)
    {
        return folder + QStringLiteral("/.filler");
    }
}

bool inside()
{
    return qEnvironmentVariableIsSet(kInside);
}

// Returns -1 where the machine cannot make the namespaces, 0 when the test passed, and another
// value when it failed or timed out.
int rerun(const QString& testName, QString* output)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return -1;
    // Whether this machine lets an unprivileged user make the namespaces.
    QProcess probe;
    // -r maps the user to root, which mounting needs, and -m gives a mount namespace of its own.
    probe.start(unshare, { QStringLiteral("-rm"), QStringLiteral("true") });
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return -1;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(unshare,
        { QStringLiteral("-rm"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=") + testName });
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished();
        if (output)
            *output = QString::fromUtf8(run.readAll()) + QStringLiteral("\n(timed out)");
        return 1;
    }
    // Also feeds the check below, which is made only when the caller asks for the output.
    if (output)
        *output = QString::fromUtf8(run.readAll());
    if (run.exitStatus() != QProcess::NormalExit)
        return 1;
    // A run that did not run the test fails too.
    if (output && !output->contains(QStringLiteral("[  PASSED  ] 1 test")))
        return run.exitCode() == 0 ? 1 : run.exitCode();
    return run.exitCode();
}

bool mountTmpfs(const QString& folder, int kib)
{
    QDir().mkpath(folder);
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
               options(kib, false).constData())
        == 0;
}

bool setReadOnly(const QString& folder, bool readOnly)
{
    // A remount replaces the flags, so those of the first mount are repeated or they would be
    // lost.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    // The size is kept: a remount without "size" leaves it as it is.
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", flags, readOnly ? "" : "") == 0;
}

bool resize(const QString& folder, int kib)
{
    // tmpfs refuses a size below what is in use. Without MS_RDONLY here, a read-only mount becomes
    // writable again.
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
               options(kib, false).constData())
        == 0;
}

bool fill(const QString& folder)
{
    // Appending lets a second fill, say after a resize, go on where the first ended.
    const int fd = ::open(QFile::encodeName(fillerOf(folder)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    std::vector<char> block(4096, 'x');
    // Whole blocks, then single bytes: not one byte is left.
    for (size_t size : { size_t(4096), size_t(1) }) {
        while (::write(fd, block.data(), size) == ssize_t(size)) { }
    }
    // The byte loop ends on a failed write, and errno still holds its reason; close() could change
    // it. Another error than a full disk gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// Frees just what fill() took; with no filler there, nothing happens.
void unfill(const QString& folder)
{
    QFile::remove(fillerOf(folder));
}

}
