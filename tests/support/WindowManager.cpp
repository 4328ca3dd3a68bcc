#include "support/WindowManager.h"

#include "support/TestEnv.h"

#include <QStandardPaths>

namespace {
// Whether a window manager announces itself on the root window.
bool managed()
{
    QProcess probe;
    probe.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    if (!probe.waitForFinished(2000))
        return false;
    return probe.readAllStandardOutput().contains("window id");
}
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

bool WindowManager::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, { QStringLiteral("--sm-disable") });
    if (!m_process.waitForStarted(3000))
        return false;
    return TestEnv::waitFor([this] { return m_process.state() == QProcess::Running && managed(); }, 5000);
}
