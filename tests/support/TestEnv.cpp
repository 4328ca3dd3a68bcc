#include "support/TestEnv.h"

#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace TestEnv {

void prepareProcess(int argc, char** argv)
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    // State files (audio routing, the recording note) and temporary files
    // of one test process are never seen by another.
    qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/tmp"));
    qputenv("TMPDIR", (home.path() + QStringLiteral("/tmp")).toUtf8());
    bool x11Only = false;
    bool windowManagerOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--gtest_filter=X11_"))
            x11Only = true;
        if (arg.startsWith("--gtest_filter=X11Wm_"))
            windowManagerOnly = true;
    }
    // The tests that need a window manager run on the X server that has
    // one (scripts/test-env), their child processes with them.
    if (windowManagerOnly && !qEnvironmentVariableIsEmpty("PX_WM_DISPLAY"))
        qputenv("DISPLAY", qgetenv("PX_WM_DISPLAY"));
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    x11Only = x11Only || windowManagerOnly;
    qputenv("QT_QPA_PLATFORM", x11Only && !qEnvironmentVariableIsEmpty("DISPLAY") ? "xcb" : "offscreen");
}

void resetDefaults(Defaults& defaults)
{
    QFile::remove(defaults.filePath());
    defaults.reload();
    QFile::remove(defaults.filePath());
    defaults.reload();
    // No saved sessions of an earlier test.
    QDir(SavedSessionStore::rootFolder()).removeRecursively();
    SavedSessionStore::newRun();
    SavedSessionStore::takeRepairs();
}

void wipeDefaults()
{
    Defaults fresh;
    resetDefaults(fresh);
}

void aimAccountServerAt(Endpoints& endpoints, const QString& origin)
{
    endpoints.baseURL = origin;
    endpoints.testServerURL.clear();
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    // A process the machine did not run near the end may reach the deadline
    // with timers that fell due before it still waiting: they run now, and
    // what they post too.
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QString outputDir()
{
    QString dir = qEnvironmentVariable("PX_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/corvel-test-output");
    QDir().mkpath(dir);
    return dir;
}

QString socketFolderTemplate(const QString& name)
{
    // Room below the folder for the deepest socket a test makes there
    // ("tmp/corvel-<uid>/corvel.instance", "run/pulse/native").
    const QString temp = QDir::tempPath();
    const QString base = temp.size() <= 40 ? temp : QStringLiteral("/tmp");
    return base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

}
