/*
 * Drives the pointer and keyboard with one blocking xdotool process per action; true means the
 * tool exited with 0, not that the program handled the input.
 */
#include "ScreenInput.h"

#include <QProcess>
#include <QWidget>
#include <QWindow>

namespace ScreenInput {

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(3000))
        return false;
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool clickOn(QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    const QPoint at = view->mapToGlobal(view->rect().center());
    // With --sync the click waits until the pointer has moved.
    return xdotool({ "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1" });
}

bool typeText(const QString& text)
{
    return xdotool({ "type", "--delay", "20", text });
}

bool shownOnScreen(QWidget* view)
{
    if (!view || !view->isVisible())
        return false;
    // Only the top-level window is asked; its handle is null until the native window exists.
    QWindow* handle = view->window()->windowHandle();
    return handle && handle->isExposed();
}

}
