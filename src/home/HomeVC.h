#pragma once

#include "app/HomePageSelector.h"
#include "home/HomeBannerModel.h"
#include "home/HomeServices.h"
#include "home/VersionModel.h"
#include "kit/BaseViewController.h"
#include "network/FResponseStatus.h"
#include "records/SignOutReason.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>

class CustomTipView;
class Desktop;
class HomeHeaderView;
class HomeLeftView;
class HomeMainView;
class HomeTip1View;
class HomeTip2View;
class HomeTipView;
class Json;
class QTimer;
class StartupSync;
class VersionForceAlertView;
class VersionMianVC;
class WindowHost;

// The main window's content while a user is signed in: the header, the
// navigation rail and the page area (the tools page at first). Its
// StartupSync sends the start-up requests when its view loads and checks the
// version each time it appears; the window shows what comes back, switches
// pages, opens the tools and signs the user out.
class HomeVC : public BaseViewController, public HomePageSelector {
    Q_OBJECT
public:
    HomeVC(Desktop& desktop, HomeServices services, QWidget* parent = nullptr);
    ~HomeVC() override;

    // Members, each built on first read and kept for the controller's life.
    HomeHeaderView* headerView();
    HomeLeftView* leftView();
    HomeMainView* mainView();
    VersionForceAlertView* versionView();
    HomeTipView* tipView();
    HomeTip1View* tip1View();
    HomeTip2View* tip2View();
    CustomTipView* errorView();
    QWidget* contactView();
    QWidget* inputView();
    QWidget* pictureView();
    QWidget* documentView();
    ViewController* meVC();
    ViewController* settingVC();
    VersionMianVC* versionVC();
    ViewController* inviteVC();
    ViewController* activeVC();
    WindowHost* screenWindow();
    WindowHost* yysbWindow();
    WindowHost* headphonesWindow();

    // Banners of the tools page; assigning hands their pictures to the page.
    const QList<HomeBannerModel>& bannerArr() const { return m_bannerArr; }
    void setBannerArr(const QList<HomeBannerModel>& banners);

    // The page switch: every assignment switches at once.
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index);
    void selectHomePage(int index) override { setSelectIndex(index); }
    // The rail's sign-out and account-deletion items, where they show.
    QList<QRect> controlsKeptClear() const override;
    void showSelectedPage();

    // The start-up and version requests, made on first read, and what the
    // window shows of their replies.
    StartupSync* startupSync();
    void loadAvatar();
    void showBanners(bool loaded, const QList<HomeBannerModel>& banners);
    void showNewerVersion(const VersionModel& model);

    // Tool dispatch.
    void openTool(int position);
    void openMoreItem(int position);
    void openBanner(int index);
    void showCodeInput();
    void bindStudyCode(const QString& code);
    void handleBindCode(FResponseStatus status, const Json& json);
    // Opens an http or https address in the browser; anything else does
    // nothing. Returns whether it was handed over.
    bool openURL(const QString& address);

    // Card actions.
    void didTap(); // study-card confirm
    void didTap2(); // account deletion confirm
    void didTap5(); // sign-out confirm
    void noTip(); // closes the deletion card
    void handleAccountDeletion(FResponseStatus status, const Json& json);
    void logOut(SignOutReason reason = SignOutReason::userChoice);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    Desktop& m_desktop;
    void layOver(QWidget* view, QWidget* host);
    void attachPage(QWidget* page);
    void detachPage(ViewController* page);
    WindowHost* mainWindow() const;

    const HomeServices m_services;
    QPointer<StartupSync> m_startupSync;
    QList<HomeBannerModel> m_bannerArr;
    int m_selectIndex = 0;

    QPointer<HomeHeaderView> m_headerView;
    QPointer<HomeLeftView> m_leftView;
    QPointer<HomeMainView> m_mainView;
    QPointer<VersionForceAlertView> m_versionView;
    QPointer<HomeTipView> m_tipView;
    QPointer<HomeTip1View> m_tip1View;
    QPointer<HomeTip2View> m_tip2View;
    QPointer<CustomTipView> m_errorView;
    QPointer<QWidget> m_contactView;
    QPointer<QWidget> m_inputView;
    std::function<QString()> m_inputText; // reads the study card's number
    QPointer<QWidget> m_pictureView;
    QPointer<QWidget> m_documentView;
    QPointer<ViewController> m_meVC;
    QPointer<ViewController> m_settingVC;
    QPointer<VersionMianVC> m_versionVC;
    QPointer<ViewController> m_inviteVC;
    QPointer<ViewController> m_activeVC;
    QTimer* m_errorTimer = nullptr;
};
