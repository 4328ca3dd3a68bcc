/*
 * Shows the running version and, on a click, asks the server for the latest one. The reply arrives
 * later, so it is handled only if the page still exists, and the alert appears only if the page is
 * still in place. The alert is built on first need, reused for later checks and deleted with the
 * page.
 */
#include "home/VersionMianVC.h"

#include "home/VersionForceAlertView.h"
#include "home/VersionModel.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ProgressHUD.h"
#include "kit/Style.h"
#include "network/api/HomeApi.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPainter>

VersionMianVC::VersionMianVC(Desktop& desktop, FNetworkTool& network, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_network(network)
    , m_tipLab(Style::label(QStringLiteral("当前版本：1.0.0"), 16, color333333(), this, Qt::AlignCenter))
    , m_versionImg(new ImageView(QStringLiteral("version"), this))
    , m_sureBtn(new CustomButton(this))
{
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(accentColor(), 20, QStringLiteral("检查最新版本"), systemFont(15), Qt::white);
    // The controls stay hidden until viewDidLoad has anchored them.
    m_tipLab->hide();
    m_versionImg->hide();
    m_sureBtn->hide();
}

// The QPointer turns null if the alert was already destroyed together with its host, and deleting
// null does nothing.
VersionMianVC::~VersionMianVC()
{
    // The alert may lie on the home screen rather than on this page.
    delete m_tipView.data();
}

void VersionMianVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(m_versionImg).width(32).height(32).centerX(this).top(this, 150);
    Anchors::make(m_tipLab).width(300).centerX(this).top(m_versionImg, 15, Anchors::Bottom);
    Anchors::make(m_sureBtn).size(300, 40).centerX(this).top(m_tipLab, 25, Anchors::Bottom);
    m_versionImg->show();
    m_tipLab->show();
    m_sureBtn->show();
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { didTap(); });
}

void VersionMianVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    // Replaces the constructor's 1.0.0 text, which stands only until the first appearance.
    m_tipLab->setText(QStringLiteral("当前版本：") + VersionModel::runningVersion());
}

void VersionMianVC::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorF9F9F9());
}

VersionForceAlertView* VersionMianVC::tipView()
{
    // Made without a parent; attachTo later places it on the host. If it has been destroyed since,
    // the pointer is null and a new one is made.
    if (!m_tipView)
        m_tipView = new VersionForceAlertView(m_desktop);
    return m_tipView;
}

void VersionMianVC::didTap()
{
    QPointer<VersionMianVC> self(this);
    HomeApi::version(m_network, [self](FResponseStatus status, const Json& json, const QString&) {
        if (self)
            self->handleVersionCheck(status, json);
    });
}

void VersionMianVC::handleVersionCheck(FResponseStatus status, const Json& json)
{
    if (status != FResponseStatus::success)
        return;
    const VersionModel model = parseVersionModel(json["result"]);
    // A version text that is no version number gives no answer at all.
    if (!model.isComparable())
        return;
    // Both versions are known to be readable by now, so false means equal or older. Without the
    // check above, a malformed text could be reported as being up to date.
    if (!model.isNewerThanRunning()) {
        ProgressHUD::over(*this).showNotice(QStringLiteral("当前已经最新版本"));
        return;
    }
    // The page must still be on the home screen to cover it.
    QWidget* host = parentWidget();
    if (!host || isHidden())
        return;
    VersionForceAlertView* alert = tipView();
    // The alert goes on the parent rather than on this page, so it can cover what lies beside the
    // page as well.
    alert->attachTo(host);
    alert->setModel(model);
}
