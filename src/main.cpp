#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/AppRegistry.h"
#include "home/HomeVC.h"
#include "platform/AppInfo.h"
#include "platform/SingleInstance.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/SnipManager.h"

#include <QApplication>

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
    AppRegistry::setLoginFactory([] { return new LoginVC(); });
    AppRegistry::setSnipStart([] { SnipManager::shared().startCapture(); });
    AppRegistry::setScreenTranslateStart([] { ScreenTanslateTool::shared().start(); });

    AppDelegate::shared().startApplication();
    return app.exec();
}
