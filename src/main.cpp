#include "app/AppDelegate.h"
#include "app/ToolkitTranslations.h"
#include "platform/core/AppInfo.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/KeyCommand.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TesseractRecognizer.h"
#include "platform/ui/InterfaceFont.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/BenchProbe.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

int main(int argc, char* argv[])
{
    // Before any thread starts: it sets the environment.
    TesseractRecognizer::limitThreadsForProcess();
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
    // Made before the program, so it ends after it: once the event loop has
    // ended, the process ends in bounded time whatever is still running.
    ProcessEnd end;
    // The long-lived services, destroyed in reverse order when the event
    // loop has ended.
    Program program;
    // A termination signal from here on runs the orderly end, also while
    // the program is still starting.
    ProgramWiring::installShutdownHandling(program, &instance);
    instance.listen([&program](const QString& message) { program.appDelegate().runInstanceMessage(message); });
    InterfaceFont::warmFontDatabase();

    StartupProbe::mark("application");
    ProgramWiring::wire(program);
    StartupProbe::mark("wired");
    program.appDelegate().startApplication();
    ProgramWiring::showStartNotices(program);
    ProgramWiring::startSettingsMove(program);
    ProgramWiring::prepareScreenTranslation(program);
    StartupProbe::mark("started");
    if (StartupProbe::requested())
        StartupProbe::watch(program.appDelegate().window(), sinceMain);
    ProgramWiring::installQuitShortcut(program);
    // Started by a key command with no copy running: the command runs once
    // the program is up.
    if (command != KeyCommand::none)
        QTimer::singleShot(0, &app, [&program, command] { program.appDelegate().runKeyCommand(command); });
    BenchProbe::runIfAsked(program);
    return end.leave(app.exec());
}
