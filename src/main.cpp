#include "app/AppDelegate.h"
#include "app/ToolkitTranslations.h"
#include "platform/core/AppInfo.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/KeyCommand.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/InterfaceFont.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/BenchProbe.h"
#include "program/ProgramDesktop.h"
#include "program/ProgramWiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    StartupProbe::begin(sinceMain);
    InterfaceFont::prepare();
    // A Wayland session runs the windows through XWayland.
    DesktopSession::chooseWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::bundleName());
    QApplication::setApplicationDisplayName(AppInfo::displayName());
    QApplication::setDesktopFileName(AppInfo::bundleName());
    QApplication::setApplicationVersion(AppInfo::shortVersion());
    QApplication::setQuitOnLastWindowClosed(false);
    ToolkitTranslations::install();

    // One copy per user session: a second start brings the running copy's
    // window to the front, or hands it the key command it was started with
    // ("corvel --snip"), and ends.
    const KeyCommand command = KeyCommands::fromArguments(QCoreApplication::arguments());
    SingleInstance instance(AppInfo::bundleName());
    if (!instance.claim())
        return instance.sendToRunning(QString::fromUtf8(KeyCommands::message(command))) ? 0 : 1;
    instance.listen([](const QString& message) { AppDelegate::shared().runInstanceMessage(message); });
    InterfaceFont::warmFontDatabase();

    StartupProbe::mark("application");
    // The browser, file panels, quit and notices the screens ask for.
    ProgramDesktop desktop;
    ProgramWiring::wire(desktop);
    ProgramWiring::installShutdownHandling(&instance);
    StartupProbe::mark("wired");
    AppDelegate::shared().startApplication();
    ProgramWiring::showStartNotices();
    ProgramWiring::startSettingsMove();
    ProgramWiring::prepareScreenTranslation();
    StartupProbe::mark("started");
    if (StartupProbe::requested())
        StartupProbe::watch(AppDelegate::shared().window(), sinceMain);
    ProgramWiring::installQuitShortcut();
    // Started by a key command with no copy running: the command runs once
    // the program is up.
    if (command != KeyCommand::none)
        QTimer::singleShot(0, &app, [command] { AppDelegate::shared().runKeyCommand(command); });
    BenchProbe::runIfAsked(desktop);
    return app.exec();
}
