#include "app/AppDelegate.h"
#include "app/InstanceNotice.h"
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
    // ("corvel --snip"), and ends; while that copy is ending, it waits for
    // its end and runs. The claim is held until this process has ended.
    const KeyCommand command = KeyCommands::fromArguments(QCoreApplication::arguments());
    SingleInstance instance(AppInfo::bundleName());
    instance.holdUntilExit();
    if (!instance.claim()) {
        switch (instance.handOverOrRun(QString::fromUtf8(KeyCommands::message(command)))) {
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::noAnswer:
            InstanceNotice::show(InstanceNotice::noAnswerText());
            return 1;
        case SingleInstance::Start::run:
            break;
        }
    }
    if (instance.socketPath().isEmpty() && !instance.obstacles().isEmpty())
        InstanceNotice::show(InstanceNotice::blockedText(instance.obstacles()));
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
