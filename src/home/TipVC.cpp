/*
 * Draws a rounded card whose message, button caption and visible controls follow from type, and
 * carries out its two clicks. The constructor leaves the button and the close icon hidden, and
 * configureTip fills in the text and reveals what the type needs. The click handlers read type
 * again, so it must be set before configureTip and stay unchanged while the card shows. Depending
 * on type, a click closes the whole window or only takes the card out of its parent.
 */
#include "home/TipVC.h"

#include "home/HomeLinks.h"
#include "home/TipType.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ProgressHUD.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"
#include "records/UserSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TipVC::TipVC(UserSession& users, const Endpoints& endpoints, QWidget* parent)
    : ViewController(parent)
    , m_users(users)
    , m_endpoints(endpoints)
    , m_tip1Lab(Style::label(QStringLiteral("提示"), 15, color333333(), this, Qt::AlignCenter))
    , m_iconImg(new ImageView(QStringLiteral("tishi_r"), this))
    , m_closeImg(new ImageView(QStringLiteral("close"), this))
    , m_tipLab(Style::label(QString(), 16, color333333(), this, Qt::AlignCenter))
    , m_sureBtn(new CustomButton(this))
{
    setPreferredContentSize(QSize(300, 270));
    m_tip1Lab->setWordWrap(true);
    m_tipLab->setWordWrap(true);
    m_tipLab->setFont(systemFont(16, QFont::Black));
    m_closeImg->hide();
    m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("去下载"), systemFont(15), Qt::white);
    m_sureBtn->hide();
    // The message label and the button are created after the close icon and would stack above it,
    // so it is raised to stay on top.
    m_closeImg->raise();

    ClickRecognizer::attach(m_closeImg, [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { didTap(); });

    // On a card 300 wide the icon spans x 265 to 290 and the centred title 40 to 260, so a long
    // title wraps without running under the icon.
    Anchors::make(m_closeImg).right(this, -10).top(this, 20).size(25, 25);
    Anchors::make(m_tip1Lab).centerX(this).top(this, 20).width(220);
    Anchors::make(m_iconImg).centerX(this).top(m_tip1Lab, 10, Anchors::Bottom).size(40, 40);
    // Title, icon and message hang one below the other, so a title that wraps pushes the message
    // down, while the button stays pinned to the bottom edge.
    Anchors::make(m_tipLab).centerX(this).top(m_iconImg, 20, Anchors::Bottom).width(260);
    Anchors::make(m_sureBtn).centerX(this).bottom(this, -20).size(200, 40);
}

void TipVC::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, Qt::white);
}

void TipVC::configureTip()
{
    // Controls are shown here but not hidden again, so a second call with another type would keep
    // what the first one revealed.
    switch (type) {
    case TipType::mobileApp:
        m_tipLab->setText(QStringLiteral("请下载移动端App\n下载官网") + HomeLinks::siteURL());
        m_sureBtn->titleLab()->setText(QStringLiteral("复制链接"));
        m_sureBtn->show();
        break;
    case TipType::latestVersion:
        m_tipLab->setText(QStringLiteral("当前已是最新版本"));
        m_closeImg->show();
        break;
    case TipType::notLatestVersion:
        m_tipLab->setText(QStringLiteral("当前不是最新版本"));
        m_sureBtn->titleLab()->setText(QStringLiteral("下载最新版本"));
        m_sureBtn->show();
        m_closeImg->show();
        break;
    case TipType::subtitlesShared:
        m_tipLab->setText(QStringLiteral("分享弹幕成功，点击复制链接，粘贴分享给好友可以同步查看弹幕"));
        m_sureBtn->titleLab()->setText(QStringLiteral("复制链接"));
        m_sureBtn->show();
        m_closeImg->show();
        break;
    default:
        break;
    }
}

QString TipVC::shareLink() const
{
    // The user is looked up at each call, so the link follows whoever is stored at that moment; a
    // userId of 42 ends it in "?id=42".
    const std::optional<UserBaseModel> user = m_users.user();
    if (!user)
        return QString();
    return HomeLinks::sharePageURL(m_endpoints) + QStringLiteral("?id=") + user->userId;
}

void TipVC::didTap()
{
    const TipType kind = type;
    QString text;
    if (kind == TipType::mobileApp || kind == TipType::notLatestVersion) {
        text = HomeLinks::siteURL();
    } else if (kind == TipType::subtitlesShared) {
        // Without a stored user there is no link: nothing is copied and no
        // success is claimed.
        text = shareLink();
    }
    if (kind == TipType::notLatestVersion) {
        // Copying comes before detach() because the confirmation is requested through this card
        // while it still has its parent. The surrounding window stays open on this path.
        copyToPasteboard(text);
        detach();
        return;
    }
    // The sheet's window closes: the success shows over the window the user
    // goes back to, where it can be seen.
    QWidget* back = returnWindow();
    // The return window had to be found while this one was still open. From here on only locals
    // are read, so the rest does not depend on the card outliving its window.
    closeWindow();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
        if (ProgressHUD* hud = ProgressHUD::forAsker(back))
            hud->showNotice(QStringLiteral("复制成功"));
    }
}

void TipVC::didTap1()
{
    // The shared-subtitles card takes its window with it; for the other types the window around
    // the card stays.
    if (type == TipType::subtitlesShared)
        closeWindow();
    else
        detach();
}

void TipVC::copyToPasteboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::of(*this).showMessage(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void TipVC::detach()
{
    if (!parentWidget())
        return;
    hide();
    // Without a parent the card is no longer deleted along with its former holder, so its lifetime
    // rests with whoever keeps a pointer to it.
    setParent(nullptr);
}

QWidget* TipVC::returnWindow() const
{
    QWidget* back = nullptr;
    if (auto* host = qobject_cast<WindowHost*>(window()))
        back = host->opener();
    // An opener that is gone, hidden or the very window about to close cannot carry the notice.
    // The main window must be visible too, otherwise the result is null.
    if (!back || back == window() || !back->isVisible())
        back = WindowHost::mainWindow();
    return back && back->isVisible() ? back : nullptr;
}

void TipVC::closeWindow()
{
    // A card without a parent is its own window() and is left open.
    if (QWidget* w = window(); w && w != this)
        w->close();
}
