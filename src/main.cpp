#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/AppRegistry.h"
#include "app/PXGlobalOptionManager.h"
#include "home/HomeVC.h"
#include "home/VersionForceAlertView.h"
#include "home/VersionModel.h"
#include "kit/ProgressHUD.h"
#include "platform/AppInfo.h"
#include "platform/SingleInstance.h"
#include "platform/WindowHost.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/SnipManager.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::bundleName());
    QApplication::setOrganizationName(AppInfo::bundleName());
    QApplication::setApplicationVersion(AppInfo::shortVersion());
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(AppInfo::bundleName() + QStringLiteral("-") + qEnvironmentVariable("USER"));
    if (instance.activateRunning())
        return 0;
    instance.listen([] { AppDelegate::shared().reopen(); });

    AppRegistry::setHomeFactory([] { return new HomeVC(); });
    AppRegistry::setVersionAlertFactory([](const Json& result) -> QWidget* {
        auto* alert = new VersionForceAlertView();
        alert->setModel(parseVersionModel(result));
        return alert;
    });
    AppRegistry::setLoginFactory([] { return new LoginVC(); });
    AppRegistry::setSnipStart([] { SnipManager::shared().startCapture(); });
    AppRegistry::setScreenTranslateStart([] { ScreenTanslateTool::shared().start(); });
    AppRegistry::setNoticePresenter([](const QString& t) { ProgressHUD::shared().showNotice(t); });
    AppRegistry::setTranslateWindowCloser([] { PXGlobalOptionManager::shared().closeTranslateWindowIfCreated(); });

    AppDelegate::shared().startApplication();

    // Closing the window only hides it; Ctrl+Q ends the program.
    auto* quit = new QShortcut(QKeySequence(QKeySequence::Quit), AppDelegate::shared().window());
    quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QShortcut::activated, &app, [] {
        AppRegistry::stopLiveSession();
        QApplication::quit();
    });
    return app.exec();
}
