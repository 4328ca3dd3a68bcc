#include "support/ScreenInput.h"

#include "support/TestEnv.h"

#include <QCursor>
#include <QProcess>
#include <QWidget>
#include <QWindow>

namespace ScreenInput {

bool xdotool(const QStringList& arguments)
{
    // The bounds guard against a hang, with room for a busy machine.
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(30000))
        return false;
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool moveTo(QPoint at)
{
    // The X server reports where the pointer is only once it has taken the
    // move.
    return xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()) })
        && TestEnv::waitFor([at] { return QCursor::pos() == at; });
}

bool clickAt(QPoint at)
{
    return moveTo(at) && xdotool({ "click", "1" });
}

bool clickOn(QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    return clickAt(view->mapToGlobal(view->rect().center()));
}

bool typeText(const QString& text)
{
    return xdotool({ "type", "--delay", "20", text });
}

bool shownOnScreen(QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    QWindow* handle = view->window()->windowHandle();
    return handle && handle->isExposed();
}

}
