#include "app/AppDelegate.h"
#include "platform/core/AppInfo.h"
#include "platform/core/SingleInstance.h"
#include "program/ProgramWiring.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::bundleName());
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    QApplication::setDesktopFileName(AppInfo::bundleName());
    QApplication::setApplicationVersion(AppInfo::shortVersion());
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start brings the running copy's window to the front.
    SingleInstance instance(AppInfo::bundleName() + QStringLiteral("-") + qEnvironmentVariable("USER"));
    if (instance.activateRunning())
        return 0;
    instance.listen([] { AppDelegate::shared().reopen(); });

    ProgramWiring::wire();
    AppDelegate::shared().startApplication();
    ProgramWiring::installQuitShortcut();
    return app.exec();
}
