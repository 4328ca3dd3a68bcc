#include "program/ProgramWiring.h"

#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/AppRegistry.h"
#include "app/PXGlobalOptionManager.h"
#include "document/DocTranslateAlertView.h"
#include "home/HomeTools.h"
#include "home/HomeVC.h"
#include "home/TipVC.h"
#include "home/VersionForceAlertView.h"
#include "home/VersionModel.h"
#include "invite/ActiveVC.h"
#include "invite/InviteCodeInputView.h"
#include "invite/NewInviteVC.h"
#include "kit/CustomButton.h"
#include "kit/ProgressHUD.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/PXTranslatePagerVC.h"
#include "live/SpeechRecognitionVC.h"
#include "me/ContactCustomerAlertView.h"
#include "me/MeMianVC.h"
#include "network/FNetworkTool.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipManager.h"
#include "settings/SettingMainVC.h"
#include "settings/SystemSettingVC.h"
#include "speech/LiveSession.h"
#include "speech/SubtitleTool.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>

namespace ProgramWiring {

void wire()
{
    AppRegistry::setHomeFactory([] { return new HomeVC(); });
    AppRegistry::setLoginFactory([] { return new LoginVC(); });
    AppRegistry::setVersionAlertFactory([](const Json& result) -> QWidget* {
        auto* alert = new VersionForceAlertView();
        alert->setModel(parseVersionModel(result));
        return alert;
    });
    AppRegistry::setSnipStart([] { SnipManager::shared().startCapture(); });
    AppRegistry::setScreenTranslateStart([] { ScreenTanslateTool::shared().start(); });
    HomeTools::setScreenTranslateFactory([] { return new ScreenTranslateVC(); });
    AppRegistry::setNoticePresenter([](const QString& text) { ProgressHUD::shared().showNotice(text); });
    static bool noticesWired = false;
    if (!noticesWired) {
        noticesWired = true;
        QObject::connect(&FNetworkTool::shared(), &FNetworkTool::notice, &ProgressHUD::shared(),
            [](const QString& text) { ProgressHUD::shared().showNotice(text); });
    }
    AppRegistry::setTranslateWindowCloser([] { PXGlobalOptionManager::shared().closeTranslateWindowIfCreated(); });
    HomeTools::setContactCardFactory([](HomeVC*) { return new ContactCustomerAlertView(); });
    HomeTools::setDocumentPanelFactory([](HomeVC*) -> QWidget* { return new DocTranslateAlertView(); });
    PXGlobalOptionManager::setTranslateContentFactory([] { return new PXTranslatePagerVC(); });
    PXTranslatePagerVC::setShareTipFactory([] {
        auto* tip = new TipVC();
        tip->type = 6;
        tip->configureTip();
        return tip;
    });
    AppRegistry::setLiveSessionStopper([] { LiveSession::shared().stop(); });
    PXGlobalOptionManager::setSettingContentFactory([] { return new SettingMainVC(); });
    HomeTools::setMePageFactory([] { return new MeMianVC(); });
    HomeTools::setSettingPageFactory([] { return new SystemSettingVC(); });
    HomeTools::setPicturePanelFactory([](HomeVC* home) -> QWidget* {
        auto* panel = new PictureTranslateView();
        new PictureTranslateFlow(home, panel);
        return panel;
    });
    LiveWiring::wire();
    HomeTools::setSpeechRecognitionFactory([] { return new SpeechRecognitionVC(); });
    HomeTools::setHeadphonesFactory([] { return new HeadphonesTranslateVC(); });
    LiveToolVC::setLiveShareWriter([](const QString& message) { SubtitleTool::shared().write(message); });

    // Invitations: the study-card and activities pages, and the card-number
    // card of the home banner.
    HomeTools::setInvitePageFactory([] { return new NewInviteVC(); });
    HomeTools::setActivePageFactory([] { return new ActiveVC(); });
    HomeTools::setStudyCardInput(HomeTools::StudyCardInput {
        [](HomeVC*) -> QWidget* { return new InviteCodeInputView(); },
        [](QWidget* card) { return static_cast<InviteCodeInputView*>(card)->text(); },
        [](QWidget* card) -> QWidget* { return static_cast<InviteCodeInputView*>(card)->sureBtn(); },
    });
}

void installQuitShortcut()
{
    auto* quit = new QShortcut(QKeySequence(QKeySequence::Quit), AppDelegate::shared().window());
    quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QShortcut::activated, qApp, [] {
        AppRegistry::stopLiveSession();
        QApplication::quit();
    });
}

}
