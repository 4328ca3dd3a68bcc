#include "program/ProgramWiring.h"

#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "document/DocTranslateAlertView.h"
#include "home/HomeVC.h"
#include "home/TipVC.h"
#include "home/VersionForceAlertView.h"
#include "home/VersionModel.h"
#include "invite/ActiveVC.h"
#include "invite/InviteCodeInputView.h"
#include "invite/NewInviteVC.h"
#include "kit/CustomButton.h"
#include "kit/ProgressHUD.h"
#include "kit/TipAlertView.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/PXTranslatePagerVC.h"
#include "live/SpeechRecognitionVC.h"
#include "me/ContactCustomerAlertView.h"
#include "me/MeMianVC.h"
#include "network/FNetworkTool.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Queue.h"
#include "platform/core/SecretStore.h"
#include "platform/core/StoredFile.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramShutdown.h"
#include "program/SettingsFileMove.h"
#include "program/UnfinishedRecording.h"
#include "records/SavedSessionStore.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipManager.h"
#include "settings/SettingMainVC.h"
#include "settings/SystemSettingVC.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveSession.h"
#include "speech/share/SubtitleTool.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <memory>

namespace {

// A notice over the window of the screen that asked for it; one nothing
// on screen asked for goes over the main window.
void showNotice(Program& program, const QString& text, QObject* asker = nullptr)
{
    auto* view = qobject_cast<QWidget*>(asker);
    if (ProgressHUD* hud = ProgressHUD::forAsker(view ? view : program.appDelegate().window()))
        hud->showNotice(text);
}

}

namespace ProgramWiring {

HomeServices homeServices(Program& program)
{
    return HomeServices { program.userSession(), program.network(), program.screens(), program.toolWindows(),
        program.options(), program.defaults(), program.remoteImages() };
}

AccountServices accountServices(Program& program)
{
    return AccountServices { program.userSession(), program.network(), program.screens(), program.remoteImages() };
}

SettingsServices settingsServices(Program& program)
{
    return SettingsServices { program.options(), program.notificationCenter(), program.recordings(), program.defaults(),
        program.network(), program.endpoints() };
}

void wire(Program& program)
{
    ScreenTable& table = program.screens();
    Desktop& desktop = program.desktop();
    table.home = [&program, &desktop] { return new HomeVC(desktop, homeServices(program)); };
    table.login = [&program, &desktop] { return new LoginVC(desktop, accountServices(program)); };
    table.versionAlert = [&desktop](const Json& result) -> QWidget* {
        auto* alert = new VersionForceAlertView(desktop);
        alert->setModel(parseVersionModel(result));
        return alert;
    };
    table.screenTranslate = [&program] {
        return new ScreenTranslateVC(ScreenPageServices { program.defaults(), program.notificationCenter(),
            program.portalShortcuts(), program.screenTool(), program.snips(), program.appDelegate() });
    };
    table.contactCard = [&program](ViewController*) {
        return new ContactCustomerAlertView(program.endpoints(), program.remoteImages());
    };
    table.documentPanel = [&program, &desktop](ViewController*) -> QWidget* {
        return new DocTranslateAlertView(desktop, program.defaults(), program.network());
    };
    table.translateContent = [&program] {
        return new PXTranslatePagerVC(
            LiveWiring::services(program), program.screens(), LiveWiring::pagerHooks(program));
    };
    table.shareTip = [&program] {
        auto* tip = new TipVC(program.userSession(), program.endpoints());
        tip->type = TipType::subtitlesShared;
        tip->configureTip();
        return tip;
    };
    table.settingContent = [&program, &desktop] { return new SettingMainVC(desktop, settingsServices(program)); };
    table.mePage = [&program, &desktop] {
        return new MeMianVC(desktop, program.recordings(), program.endpoints(), program.defaults(), program.network(),
            program.userSession(), program.remoteImages());
    };
    table.settingPage = [] { return new SystemSettingVC(); };
    table.picturePanel = [&program, &desktop](ViewController* home) -> QWidget* {
        auto* panel = new PictureTranslateView();
        new PictureTranslateFlow(desktop, program.defaults(), program.network(), home, panel);
        return panel;
    };
    table.speechRecognition = [&program] {
        auto* tool = new SpeechRecognitionVC(LiveWiring::services(program));
        LiveWiring::watchUnseenSession(program, tool);
        return tool;
    };
    table.headphones = [&program] {
        auto* tool = new HeadphonesTranslateVC(LiveWiring::services(program), program.headphonesSpeechManager());
        LiveWiring::watchUnseenSession(program, tool);
        return tool;
    };
    // Invitations: the study-card and activities pages, and the card-number
    // card of the home banner.
    table.invitePage = [&program, &desktop] {
        return new NewInviteVC(desktop, program.endpoints(), program.network(), program.remoteImages());
    };
    table.activePage
        = [&program] { return new ActiveVC(program.endpoints(), program.network(), program.remoteImages()); };
    table.studyCard = [](ViewController*) {
        auto* card = new InviteCodeInputView();
        QPointer<InviteCodeInputView> guard(card);
        return ScreenTable::StudyCard { card, card->sureBtn(), [guard] { return guard ? guard->text() : QString(); } };
    };

    LiveWiring::wire(program);

    // Events: notices of the REST client and of the screen capture go to
    // the HUD; the hot keys start the snip and the screen translation.
    // Once for each set of services (a test may wire a fresh program).
    static QPointer<UserSession> wiredFor;
    if (wiredFor == &program.userSession())
        return;
    wiredFor = &program.userSession();
    AppDelegate* windows = &program.appDelegate();
    auto notice = [&program](const QString& text) { showNotice(program, text); };
    QObject::connect(&program.network(), &FNetworkTool::notice, windows,
        [&program](const QString& text, QObject* asker) { showNotice(program, text, asker); });
    QObject::connect(&program.snips(), &SnipSession::notice, windows, notice);
    QObject::connect(&program.defaults(), &Defaults::writeFailed, windows,
        [notice](const QString& path, int error) { notice(settingsNotSavedNotice(path, error)); });
    QObject::connect(&program.screenTranslation(), &SnipSession::notice, windows, notice);
    QObject::connect(&program.secretStore(), &SecretStore::slow, windows, [notice] { notice(keyringSlowNotice()); });
    // What works in a Wayland session and what the user must do: a card
    // with one button, since it may name commands to bind.
    QObject::connect(windows, &AppDelegate::desktopSessionNotice, windows, [&program](const QString& text) {
        WindowHost* window = program.appDelegate().window();
        if (ViewController* content = window ? window->contentController() : nullptr)
            TipAlertView::of(*window).showMessage(content, text, QStringLiteral("确定"));
    });
    QObject::connect(&program.appDelegate(), &AppDelegate::snipHotKeyActivated, &program.snips(),
        [&program] { program.snips().startCapture(); });
    QObject::connect(&program.appDelegate(), &AppDelegate::screenTranslateHotKeyActivated, &program.screenTranslation(),
        [&program] { program.screenTranslation().start(); });
    // A sign-out: the live-share connection and the settings window of the
    // user who left go (the live windows forget their rows themselves).
    QObject::connect(&program.userSession(), &UserSession::signedOut, qApp, [&program] {
        program.liveShare().close();
        program.options().releaseSettingWindow();
    });
    // A signed-in user may snip at any moment: once the home window is up,
    // the text recogniser loads in the background (on a thread of its own at
    // the program's priority, which a snip never waits behind) and the
    // snip panels are made while hidden.
    QObject::connect(&program.userSession(), &UserSession::signedIn, &program.screenTool(),
        [&program] { FirstFrame::after(program.appDelegate().window(), [&program] { prepareSnip(program); }); });
}

void prepareSnip(Program& program)
{
    program.screenTool().warmUpInBackground();
    // The snip key's panels, once the GUI thread has nothing else to do.
    QTimer::singleShot(0, &program.snips(), [&program] {
        if (program.userSession().isSignedIn())
            program.snips().preparePanels();
    });
}

void prepareScreenTranslation(Program& program)
{
    FirstFrame::after(program.appDelegate().window(), [&program] {
        if (program.userSession().isSignedIn())
            prepareSnip(program);
    });
}

void installShutdownHandling(Program& program, SingleInstance* instance)
{
    UnfinishedRecording::recover(program.defaults());
    UnfinishedRecording::watch(program.liveSession(), program.defaults(), RecordingTool::documentsPath());
    program.shutdown().install(instance);
    program.appDelegate().setQuitHandler([&program] { program.shutdown().run(); });
}

QString keyringSlowNotice()
{
    return QStringLiteral("系统钥匙环尚未响应，正在等待…");
}

QString damagedSettingsNotice(const QString& path)
{
    return QStringLiteral("设置文件已损坏，无法读取。原文件已保留为“%1”，程序已使用默认设置启动。")
        .arg(QFileInfo(path).fileName());
}

QString settingsNotSavedNotice(const QString& path, int error)
{
    return QStringLiteral("设置无法保存（%1）：%2。更改在本次运行中有效，设置文件保持原样。")
        .arg(StoredFile::reasonText(error), path);
}

QPointer<SettingsFileMove> startSettingsMove(Program& program)
{
    // The signed-in user's session folder is compared with its index off
    // the GUI thread (files a cut-short save left are found), so that the
    // saved-session page's first opening finds that done.
    Defaults& defaults = program.defaults();
    const QString sessions = PersistKeys::historyListKey(defaults).key;
    Queue::global([&defaults, sessions] { SavedSessionStore(defaults, sessions).compareWithFolder(); });
    auto* move = new SettingsFileMove(defaults, qApp);
    // The move works behind the window, which stays usable: the saved-session
    // lists wait for it in place, and only a failure is told.
    QObject::connect(move, &SettingsFileMove::finished, move, [&program, move](bool ok) {
        if (!ok)
            showNotice(program, SettingsFileMove::failedText());
        move->deleteLater();
    });
    // A quit does not wait for the move: one not started does not start,
    // and one that runs is left as it is (the next start finishes it).
    QObject::connect(&program.shutdown(), &ProgramShutdown::begun, move, [move] { move->leaveForQuit(); });
    if (program.shutdown().hasBegun())
        move->leaveForQuit();
    // It starts once the window has drawn its first frame: the start-up of
    // the window does not share the machine with it.
    QPointer<SettingsFileMove> started(move);
    FirstFrame::after(program.appDelegate().window(), [started] {
        if (started && !started->start())
            delete started.data();
    });
    return started;
}

void showStartNotices(Program& program)
{
    const QString kept = program.defaults().keptAsidePath();
    WindowHost* window = program.appDelegate().window();
    if (kept.isEmpty() || !window)
        return;
    if (ViewController* content = window->contentController())
        TipAlertView::of(*window).showMessage(content, damagedSettingsNotice(kept), QStringLiteral("确定"));
}

void installQuitShortcut(Program& program, QWidget* window)
{
    if (!window)
        window = program.appDelegate().window();
    if (!window)
        return;
    auto* quit = new QShortcut(QKeySequence(QKeySequence::Quit), window);
    quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QShortcut::activated, qApp, [&program] { program.appDelegate().quit(); });
}

}
