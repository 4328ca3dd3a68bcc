#include "app/AppDelegate.h"
#include "app/ToolkitTranslations.h"
#include "platform/core/AppInfo.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/InterfaceFont.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/BenchProbe.h"
#include "program/ProgramWiring.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    StartupProbe::begin(sinceMain);
    InterfaceFont::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::bundleName());
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    QApplication::setDesktopFileName(AppInfo::bundleName());
    QApplication::setApplicationVersion(AppInfo::shortVersion());
    QApplication::setQuitOnLastWindowClosed(false);
    ToolkitTranslations::install();

    // A second start brings the running copy's window to the front.
    SingleInstance instance(AppInfo::bundleName() + QStringLiteral("-") + qEnvironmentVariable("USER"));
    if (instance.activateRunning())
        return 0;
    instance.listen([] { AppDelegate::shared().reopen(); });
    InterfaceFont::warmFontDatabase();

    StartupProbe::mark("application");
    ProgramWiring::wire();
    ProgramWiring::installShutdownHandling();
    StartupProbe::mark("wired");
    AppDelegate::shared().startApplication();
    ProgramWiring::showStartNotices();
    ProgramWiring::startSettingsMove();
    ProgramWiring::prepareScreenTranslation();
    StartupProbe::mark("started");
    if (StartupProbe::requested())
        StartupProbe::watch(AppDelegate::shared().window(), sinceMain);
    ProgramWiring::installQuitShortcut();
    BenchProbe::runIfAsked();
    return app.exec();
}
