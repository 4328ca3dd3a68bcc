/*
 * Runs the home window: header on top, navigation rail at the left, and one page at a time in the
 * remaining area. Views, cards and pages are built by their accessors on first use and then kept
 * in guarded pointers. Rail clicks go through setSelectIndex() to showSelectedPage(), and clicks
 * in the main view go to openTool(), openBanner() or openMoreItem(). StartupSync delivers the
 * avatar, banner and version replies by signal. Sign-out and account deletion both end in
 * logOut().
 */
#include "home/HomeVC.h"

#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomeBannerCarousel.h"
#include "home/HomeCodeInputView.h"
#include "home/HomeHeaderView.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomePage.h"
#include "home/HomePlaceholderPage.h"
#include "home/HomePlaceholderPanel.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeTipView.h"
#include "home/HomeTool.h"
#include "home/HomeToolWindows.h"
#include "home/StartupSync.h"
#include "home/VersionForceAlertView.h"
#include "home/VersionMianVC.h"
#include "home/VersionModel.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/HomeMainItemView.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TipAlertView.h"
#include "kit/WebLinkFailure.h"
#include "network/api/AccountApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"

#include <QLabel>
#include <QTimer>

HomeVC::HomeVC(Desktop& desktop, HomeServices services, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_services(services)
{
    setPreferredContentSize(QSize(980, 600));
}

HomeVC::~HomeVC()
{
    // Cards laid over the window content, or taken off their host, are not
    // children of this view; they end with the controller all the same.
    const QList<QPointer<QWidget>> owned = { m_versionView.data(), m_tipView.data(), m_tip1View.data(),
        m_tip2View.data(), m_errorView.data(), m_contactView, m_inputView, m_pictureView, m_documentView };
    // The list holds guarded pointers, so a view already deleted, perhaps as a child of an earlier
    // one, reads as null here and is not deleted twice.
    for (const QPointer<QWidget>& view : owned)
        delete view.data();
}

// ---- members -------------------------------------------------------------

HomeHeaderView* HomeVC::headerView()
{
    if (!m_headerView)
        m_headerView = new HomeHeaderView(this);
    return m_headerView;
}

HomeLeftView* HomeVC::leftView()
{
    if (!m_leftView) {
        m_leftView = new HomeLeftView(this);
        // The callback is stored in another object, so it holds a guarded pointer and does nothing
        // once this controller is gone.
        QPointer<HomeVC> self(this);
        m_leftView->didSelectItem = [self](int index) {
            if (self)
                self->setSelectIndex(index);
        };
    }
    return m_leftView;
}

HomeMainView* HomeVC::mainView()
{
    if (!m_mainView) {
        m_mainView = new HomeMainView(m_services.images, this);
        QPointer<HomeVC> self(this);
        // The main view has three click sources, each with its own index range: the tool grid, the
        // banners and the further items. They need separate handlers because the same number means
        // something different in each.
        m_mainView->cyView()->didSelectItem = [self](int index) {
            if (self)
                self->openTool(index);
        };
        m_mainView->didSelectItem = [self](int index) {
            if (self)
                self->openBanner(index);
        };
        m_mainView->moreView()->didSelectItem = [self](int index) {
            if (self)
                self->openMoreItem(index);
        };
    }
    return m_mainView;
}

VersionForceAlertView* HomeVC::versionView()
{
    // Built without a parent: showNewerVersion() chooses the host, and the destructor deletes the
    // alert wherever it ends up.
    if (!m_versionView)
        m_versionView = new VersionForceAlertView(m_desktop);
    return m_versionView;
}

HomeTipView* HomeVC::tipView()
{
    if (!m_tipView) {
        m_tipView = new HomeTipView();
        // The card has no behaviour of its own. Confirming starts the deletion request, and the
        // other button only takes the card away.
        ClickRecognizer::attach(m_tipView->sureBtn(), [this](ClickRecognizer&) { didTap2(); });
        ClickRecognizer::attach(m_tipView->noBtn(), [this](ClickRecognizer&) { noTip(); });
    }
    return m_tipView;
}

HomeTip1View* HomeVC::tip1View()
{
    if (!m_tip1View) {
        m_tip1View = new HomeTip1View();
        ClickRecognizer::attach(m_tip1View->sureBtn(), [this](ClickRecognizer&) { didTap5(); });
    }
    return m_tip1View;
}

HomeTip2View* HomeVC::tip2View()
{
    if (!m_tip2View)
        m_tip2View = new HomeTip2View();
    return m_tip2View;
}

CustomTipView* HomeVC::errorView()
{
    if (!m_errorView)
        m_errorView = new CustomTipView();
    return m_errorView;
}

QWidget* HomeVC::contactView()
{
    if (!m_contactView)
        m_contactView = HomePlaceholderPanel::make(m_services.screens.contactCard, this, QStringLiteral("联系客服"));
    return m_contactView;
}

QWidget* HomeVC::inputView()
{
    if (!m_inputView) {
        // The card, its text reader and its confirm button come as one set. The reader is stored
        // together with the card, so if the card is destroyed and built anew, didTap() reads from
        // the new one.
        const ScreenTable::StudyCard card = HomeCodeInputView::make(m_services.screens.studyCard, this);
        m_inputView = card.card;
        m_inputText = card.text;
        ClickRecognizer::attach(card.confirmButton, [this](ClickRecognizer&) { didTap(); });
    }
    return m_inputView;
}

QWidget* HomeVC::pictureView()
{
    if (!m_pictureView)
        m_pictureView
            = HomePlaceholderPanel::make(m_services.screens.picturePanel, this, QStringLiteral("图片翻译(免费)"));
    return m_pictureView;
}

QWidget* HomeVC::documentView()
{
    if (!m_documentView)
        m_documentView = HomePlaceholderPanel::make(m_services.screens.documentPanel, this, QStringLiteral("文档翻译"));
    return m_documentView;
}

static ViewController* keepPage(
    QPointer<ViewController>& slot, const ScreenTable::ScreenFactory& factory, const QString& title, QWidget* owner)
{
    // The slot is passed by reference so that the member itself is filled. make() falls back to a
    // placeholder, so the slot is never null after this block.
    if (!slot) {
        slot = HomePlaceholderPage::make(factory, title);
        slot->setParent(owner);
        // A child that is not hidden explicitly would be shown along with its parent; the page
        // must wait for attachPage().
        slot->hide();
    }
    return slot;
}

ViewController* HomeVC::meVC()
{
    return keepPage(m_meVC, m_services.screens.mePage, QStringLiteral("我的中心"), this);
}

ViewController* HomeVC::settingVC()
{
    return keepPage(m_settingVC, m_services.screens.settingPage, QStringLiteral("通用设置"), this);
}

VersionMianVC* HomeVC::versionVC()
{
    if (!m_versionVC) {
        m_versionVC = new VersionMianVC(m_desktop, m_services.network, this);
        // This page is built directly, not from the screen table, but starts hidden for the same
        // reason as those from keepPage().
        m_versionVC->hide();
    }
    return m_versionVC;
}

ViewController* HomeVC::inviteVC()
{
    return keepPage(m_inviteVC, m_services.screens.invitePage, QStringLiteral("学霸卡"), this);
}

ViewController* HomeVC::activeVC()
{
    return keepPage(m_activeVC, m_services.screens.activePage, QStringLiteral("活动"), this);
}

WindowHost* HomeVC::screenWindow()
{
    return m_services.toolWindows.screenWindow();
}

WindowHost* HomeVC::yysbWindow()
{
    return m_services.toolWindows.yysbWindow();
}

WindowHost* HomeVC::headphonesWindow()
{
    return m_services.toolWindows.headphonesWindow();
}

// ---- load and appearance ---------------------------------------------------

WindowHost* HomeVC::mainWindow() const
{
    // The program's main window is preferred; the window hosting this controller is the fallback
    // and may be null, so callers check the result.
    if (WindowHost* main = WindowHost::mainWindow())
        return main;
    return windowHost();
}

StartupSync* HomeVC::startupSync()
{
    if (!m_startupSync) {
        m_startupSync = new StartupSync(m_services.defaults, m_services.network, m_services.users, this);
        // The connections are made once, before the object is returned, so they are in place when
        // a caller starts a request. The refresh result is ignored: loadAvatar() works from
        // whatever record the session holds.
        connect(m_startupSync, &StartupSync::userRefreshed, this, [this](bool) { loadAvatar(); });
        connect(m_startupSync, &StartupSync::bannersLoaded, this, &HomeVC::showBanners);
        connect(m_startupSync, &StartupSync::newerVersion, this, &HomeVC::showNewerVersion);
    }
    return m_startupSync;
}

void HomeVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (WindowHost* window = mainWindow())
        window->setBackgroundColor(Qt::white);

    // The header comes first because the rail and main view hang from its bottom edge. The fixed
    // sizes add up to the preferred content size: 180 + 800 = 980 wide and 50 + 550 = 600 high.
    Anchors::make(headerView()).top(this).left(this).right(this).height(50);
    Anchors::make(leftView()).left(this).bottom(this).top(headerView(), 0, Anchors::Bottom).width(180).height(550);
    Anchors::make(mainView())
        .right(this)
        .bottom(this)
        .top(headerView(), 0, Anchors::Bottom)
        .left(leftView(), 0, Anchors::Right)
        .width(800)
        .height(550);

    // Started last, when the views that the replies fill are laid out.
    startupSync()->start();
}

void HomeVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    // The version is checked at each appearance, while the other start-up requests begin once, in
    // viewDidLoad().
    startupSync()->checkVersion();
}

void HomeVC::loadAvatar()
{
    const std::optional<UserBaseModel> user = m_services.users.user();
    if (!user)
        return;
    // An address that cannot load keeps the default picture, and so does
    // one whose picture does not arrive (no server reachable).
    if (!RemoteImageLoader::isLoadable(QUrl(user->avatarAddress)))
        return;
    m_services.images.setImage(headerView()->headerImg(), user->avatarAddress, QStringLiteral("userDufel"));
}

void HomeVC::showBanners(bool loaded, const QList<HomeBannerModel>& banners)
{
    // A failed load changes only the placeholder text and leaves the banners already held in
    // place. A successful load with an empty list clears them and shows the "暂无活动" text.
    if (!loaded) {
        mainView()->collectionView()->setPlaceholderText(QStringLiteral("活动加载失败，请检查网络"));
        return;
    }
    mainView()->collectionView()->setPlaceholderText(QStringLiteral("暂无活动"));
    setBannerArr(banners);
}

void HomeVC::setBannerArr(const QList<HomeBannerModel>& banners)
{
    m_bannerArr = banners;
    QStringList pictures;
    // One picture per banner, in the same order and with none skipped: openBanner() uses the
    // carousel's index to look up m_bannerArr, so picture 2 must belong to banner 2.
    for (const HomeBannerModel& banner : banners)
        pictures.append(banner.bannerUrl);
    mainView()->setBannerArr(pictures);
}

void HomeVC::showNewerVersion(const VersionModel& model)
{
    // The alert goes over the parent widget, so it covers the header and rail as well. With no
    // parent the notice is dropped.
    QWidget* host = parentWidget();
    if (!host)
        return;
    VersionForceAlertView* alert = versionView();
    alert->attachTo(host);
    alert->setModel(model);
}

// ---- page switching ----------------------------------------------------------

void HomeVC::setSelectIndex(int index)
{
    m_selectIndex = index;
    showSelectedPage();
}

void HomeVC::detachPage(ViewController* page)
{
    // A page that was never opened is still null in its slot.
    if (!page)
        return;
    page->loadViewIfNeeded();
    // Only a page actually on screen is told that it is disappearing; the others were hidden
    // before and get no second call.
    if (page->isVisible())
        page->beginDisappearance();
    page->hide();
}

void HomeVC::attachPage(QWidget* page)
{
    // Takes any widget, since the main view is passed here as well as the controllers.
    if (page->parentWidget() != this)
        page->setParent(this);
    // The anchors are remade, not added, because the same page comes through here each time it is
    // selected.
    Anchors::remake(page)
        .top(headerView(), 0, Anchors::Bottom)
        .left(leftView(), 0, Anchors::Right)
        .width(800)
        .height(550)
        .bottom(this);
    // The appearance calls enclose show() and raise(): the page can prepare before it is visible
    // and finish once it is in front. A widget that is not a ViewController skips both.
    auto* controller = qobject_cast<ViewController*>(page);
    if (controller)
        controller->beginAppearance();
    page->show();
    page->raise();
    if (controller)
        controller->endAppearance();
}

void HomeVC::showSelectedPage()
{
    const int n = m_selectIndex;
    // The two card items return before the rail or the pages are touched. With settings open,
    // index 7 lays the card over it and the rail keeps marking 3, although m_selectIndex is now 7.
    if (n == pageIndex(HomePage::signOut)) {
        tip1View()->attachTo(this);
        return;
    }
    if (n == pageIndex(HomePage::deleteAccount)) {
        tipView()->attachTo(this);
        return;
    }
    leftView()->selectIndex = n;
    leftView()->refreshSelection();
    // Everything is taken off first, then the chosen page is put on. Selecting the page already
    // shown therefore takes it off and attaches it again, and its appearance calls run anew.
    mainView()->hide();
    // Only the pages built so far are taken off; a page is built when it is
    // first shown.
    for (ViewController* page : { m_meVC.data(), m_settingVC.data(), static_cast<ViewController*>(m_versionVC.data()),
             m_inviteVC.data(), m_activeVC.data() })
        detachPage(page);
    switch (static_cast<HomePage>(n)) {
    case HomePage::tools:
        attachPage(mainView());
        break;
    case HomePage::me:
        attachPage(meVC());
        break;
    case HomePage::settings:
        attachPage(settingVC());
        break;
    case HomePage::version:
        attachPage(versionVC());
        break;
    case HomePage::invite:
        attachPage(inviteVC());
        break;
    case HomePage::activities:
        attachPage(activeVC());
        break;
    // An index without a page, such as 2 (history), still gets marked in the rail but leaves the
    // page area empty.
    default:
        break;
    }
}

// ---- tools ------------------------------------------------------------------

void HomeVC::layOver(QWidget* view, QWidget* host)
{
    if (!view || !host)
        return;
    // An overlay places itself on its host; only plain widgets need the steps below.
    if (auto* overlay = qobject_cast<OverlayView*>(view)) {
        overlay->attachTo(host);
        return;
    }
    if (view->parentWidget() != host)
        view->setParent(host);
    // The anchors keep the view at the host's size later on, and setGeometry() gives it that size
    // at once. show() is needed each time because setParent() hides a widget.
    Anchors::remake(view).edges(host);
    view->setGeometry(host->rect());
    view->show();
    view->raise();
}

void HomeVC::openTool(int position)
{
    // A position outside the enum matches no case and does nothing.
    switch (static_cast<HomeTool>(position)) {
    case HomeTool::interpreting:
        m_services.options.openTranslateWindow();
        break;
    case HomeTool::screenTranslate:
        // The window belongs to the program, so it is fetched and brought back here, never rebuilt
        // while it exists.
        screenWindow()->deminiaturize();
        break;
    case HomeTool::document:
        layOver(documentView(), this);
        break;
    case HomeTool::picture:
        layOver(pictureView(), this);
        break;
    case HomeTool::headphones:
        headphonesWindow()->deminiaturize();
        break;
    case HomeTool::liveStream:
        tip2View()->attachTo(this);
        break;
    case HomeTool::speechRecognition:
        yysbWindow()->deminiaturize();
        break;
    case HomeTool::contact:
        // This card is laid over the parent when there is one, unlike the document and picture
        // panels, which cover only this view.
        layOver(contactView(), parentWidget() ? parentWidget() : this);
        break;
    }
}

void HomeVC::openMoreItem(int)
{
    // The index is ignored: each further item shows the same mobile-app card.
    tip2View()->attachTo(this);
}

void HomeVC::openBanner(int index)
{
    // The index comes from the carousel; one outside the list does nothing.
    if (index < 0 || index >= m_bannerArr.size())
        return;
    const HomeBannerModel banner = m_bannerArr.at(index);
    // Types 1 and 2 open the banner's address, and type 6 asks for a study-card number after
    // refreshing the user record. Other types do nothing.
    if (banner.type == 1 || banner.type == 2) {
        openURL(banner.address);
    } else if (banner.type == 6) {
        QPointer<HomeVC> self(this);
        // The card opens whether or not the refresh succeeded; showCodeInput() then checks the
        // session itself.
        UserRecordRefresh::refresh(m_services.network, m_services.users, this, [self](bool) {
            if (self)
                self->showCodeInput();
        });
    }
}

void HomeVC::showCodeInput()
{
    // The user may have signed out while the refresh was under way, and a number can only be bound
    // for a signed-in user.
    if (!m_services.users.user())
        return;
    layOver(inputView(), parentWidget() ? parentWidget() : this);
}

bool HomeVC::openURL(const QString& address)
{
    // Strict parsing rejects malformed addresses instead of repairing them. An address with no
    // scheme may still parse, but it fails the scheme test below.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid())
        return false;
    // Only web addresses from the server are opened.
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return false;
    if (m_desktop.openUrl(url))
        return true;
    // Only an address that passed the checks and still did not open is reported to the user; a
    // refused one just returns false.
    WebLinkFailure::tell(m_desktop, url, this);
    return false;
}

void HomeVC::didTap()
{
    // Called for its side effect: it makes sure the card exists, and with it the m_inputText
    // reader used next.
    inputView();
    const QString code = m_inputText ? m_inputText() : QString();
    if (code.isEmpty()) {
        TipAlertView::of(*this).showMessage(this, QStringLiteral("请输入学霸卡号"), QStringLiteral("确定"));
        return;
    }
    bindStudyCode(code);
}

void HomeVC::bindStudyCode(const QString& code)
{
    // The reply can arrive after this controller is destroyed; the guarded pointer then drops it.
    // didTap2() does the same.
    QPointer<HomeVC> self(this);
    AccountApi::bindInvitationCode(
        m_services.network, code, [self](FResponseStatus status, const Json& json, const QString&) {
            if (self)
                self->handleBindCode(status, json);
        });
}

void HomeVC::handleBindCode(FResponseStatus status, const Json&)
{
    // A failed binding ends here with the number card still open, so the user can correct the
    // number.
    if (status != FResponseStatus::success)
        return;
    CustomTipView* tip = errorView();
    tip->tipLab()->setText(QStringLiteral("绑定成功"));
    // The number card lies over the window's content: the tip goes above it
    // there, or it would confirm the binding underneath the card.
    QWidget* host
        = m_inputView && m_inputView->parentWidget() && m_inputView->isVisible() ? m_inputView->parentWidget() : this;
    tip->attachTo(host);
    // A fresh notice gets its own full time.
    if (!m_errorTimer) {
        m_errorTimer = new QTimer(this);
        m_errorTimer->setSingleShot(true);
        // The tip may have been deleted before the timer fires, so the member is tested, not a
        // captured pointer.
        connect(m_errorTimer, &QTimer::timeout, this, [this] {
            if (m_errorView)
                m_errorView->removeFromSuperview();
        });
    }
    // Starting a running timer restarts it: a second success 1000 ms after the first closes the
    // tip at 2500 ms, not at 1500.
    m_errorTimer->start(1500);
}

// ---- sign-out and account deletion --------------------------------------------

void HomeVC::didTap5()
{
    logOut();
}

void HomeVC::didTap2()
{
    QPointer<HomeVC> self(this);
    // The server is asked first, and the local session ends only in the reply handler.
    AccountApi::deleteAccount(m_services.network, [self](FResponseStatus status, const Json& json, const QString&) {
        if (self)
            self->handleAccountDeletion(status, json);
    });
}

void HomeVC::noTip()
{
    // Uses the member, not tipView(), so that no card is built only to be removed.
    if (m_tipView)
        m_tipView->removeFromSuperview();
}

void HomeVC::handleAccountDeletion(FResponseStatus status, const Json&)
{
    // After a failed deletion the account still exists, so the user stays signed in.
    if (status != FResponseStatus::success)
        return;
    logOut(SignOutReason::accountDeleted);
}

void HomeVC::logOut(SignOutReason reason)
{
    // Both ways out meet here. The session's signedOut signal is also what hides the tool windows.
    m_services.users.signOut(reason);
}

QList<QRect> HomeVC::controlsKeptClear() const
{
    QList<QRect> out;
    // Before the rail is built there is nothing to keep clear; the member is tested because
    // leftView() would build it.
    if (!m_leftView)
        return out;
    for (QWidget* item :
        { static_cast<QWidget*>(m_leftView->loingouBtn()), static_cast<QWidget*>(m_leftView->zhuxiaoBtn()) }) {
        // Rectangles are in screen coordinates, for use outside this view: a 100 x 30 button with
        // its corner at screen point (200, 700) gives (200, 700, 100, 30). Hidden buttons are left
        // out.
        if (item && item->isVisible())
            out.append(QRect(item->mapToGlobal(QPoint(0, 0)), item->size()));
    }
    return out;
}
