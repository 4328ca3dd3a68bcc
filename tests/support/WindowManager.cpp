/*
 * Polls the root window with xprop until a window manager's property appears, and words the reason
 * when there is none.
 */
#include "support/WindowManager.h"

#include "support/TestEnv.h"

#include <QProcess>

namespace {
// Whether a window manager announces itself on the root window.
bool managed()
{
    QProcess probe;
    probe.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    if (!probe.waitForFinished(2000))
        return false;
    // xprop prints "window id" only when the property holds a window.
    return probe.readAllStandardOutput().contains("window id");
}
}

bool WindowManager::waitUntilRunning(int timeoutMs)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // One probe may block for up to 2 seconds, so the wait can overrun timeoutMs.
    return TestEnv::waitFor([] { return managed(); }, timeoutMs);
}

QString WindowManager::missingReason()
{
    if (qEnvironmentVariableIsEmpty("PX_WM_DISPLAY"))
        return QStringLiteral("no window manager on %1: PX_WM_DISPLAY is unset (scripts/test-env sets it when "
                              "openbox is installed)")
            .arg(qEnvironmentVariable("DISPLAY"));
    return QStringLiteral("no window manager on %1").arg(qEnvironmentVariable("DISPLAY"));
}
