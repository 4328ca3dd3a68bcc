/*
 * Runs the page where a card number is typed and bound, with contact lines below it. The confirm
 * button and Enter both lead to didTap, which refuses an empty entry or passes the text to
 * bindStudyCode; handleBindCode then shows the success tip. Loading the page places the views and
 * requests the contact list once. When that list arrives, fillContact writes the lines and raises
 * m_contactFilled, which decides where the "点击查看" link leads.
 */
#include "invite/NewInviteVC.h"

#include "invite/BindSuccessTip.h"
#include "invite/StudyCard.h"
#include "kit/CentredPlaceholder.h"
#include "kit/ClickRecognizer.h"
#include "kit/ContactTipView.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/ImageView.h"
#include "kit/LayerView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "kit/RemoteImageLoader.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "kit/ViewExtensions.h"
#include "kit/WebLinkFailure.h"
#include "network/api/HomeApi.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Desktop.h"

#include <QLabel>
#include <QLineEdit>

namespace {
QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = Style::label(text, font, Qt::white, parent, Qt::AlignCenter);
    return label;
}

QString defaultEmail()
{
    return QStringLiteral("support@corvel.example");
}
}

// m_bgImg is the parent of nearly everything after it, so it must stay declared ahead of those
// members in the header: declaration order, not this list, sets the order of construction.
NewInviteVC::NewInviteVC(Desktop& desktop, const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_endpoints(endpoints)
    , m_images(images)
    , m_tip(new BindSuccessTip(this))
    , m_bgImg(new ImageView(QStringLiteral("new_xkb_bg"), this))
    , m_titleImg(new ImageView(QStringLiteral("new_xkb_title"), m_bgImg))
    , m_desImg(new ImageView(QStringLiteral("new_xkb_des"), m_bgImg))
    , m_inputText(new LoginTextFieldView(m_bgImg))
    , m_sureBtn(new CustomButton(m_bgImg))
    , m_iconlImg(new ImageView(QStringLiteral("new_xkb_icon"), m_bgImg))
    , m_tipLab(whiteLabel(QStringLiteral("客服联系方式"), systemFont(24), m_bgImg))
    , m_iconrImg(new ImageView(QStringLiteral("new_xkb_icon"), m_bgImg))
    , m_tip1Lab(whiteLabel(QStringLiteral("邮箱： ") + defaultEmail(), systemFont13(), m_bgImg))
    , m_tip2Lab(whiteLabel(QStringLiteral("微信：xxxxxxxx"), systemFont13(), m_bgImg))
    , m_tip3Lab(whiteLabel(QStringLiteral("企业微信："), systemFont13(), m_bgImg))
    , m_tip4Lab(whiteLabel(QStringLiteral("点击查看"), systemFont13(), m_bgImg))
{
    QLineEdit* field = m_inputText->textFiled();
    field->setPlaceholderText(QStringLiteral("请输入学霸卡卡号"));
    field->setFont(systemFont14());
    field->setAlignment(Qt::AlignCenter);
    // This is a copy of the field's palette; the new colours take effect only once it is set back
    // below.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 170));
    field->setPalette(palette);
    // The field takes the focus when the page shows: keep its hint in sight.
    CentredPlaceholder::keep(field);
    m_inputText->bgView()->setBackgroundColor(QColor(98, 131, 255));

    m_sureBtn->styleFilled(Qt::white, 5, QStringLiteral("确认"), systemFont14(), QColor(66, 106, 255));

    // The underline is put on a copy of the font, so only the link label gets it.
    QFont link = systemFont13();
    link.setUnderline(true);
    m_tip4Lab->setFont(link);

    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_tip4Lab, [this](ClickRecognizer&) { didTapLink(); });
    // Enter calls didTap directly, so the empty check applies to it just as it does to the button.
    connect(field, &QLineEdit::returnPressed, this, [this] { didTap(); });
}

CustomTipView* NewInviteVC::errorView()
{
    return m_tip->errorView();
}

void NewInviteVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Each view hangs from the one above, so changing one height or gap moves everything below it.
    // In the 504-point picture the title takes 20 to 70, the description 90 to 114, the entry 204
    // to 248 and the button 268 to 312; the contact heading starts at 352.
    Anchors::make(m_bgImg).center(this).size(572, 504);
    Anchors::make(m_titleImg).centerX(m_bgImg).top(m_bgImg, 20).size(130, 50);
    Anchors::make(m_desImg).centerX(m_bgImg).top(m_titleImg, 20, Anchors::Bottom).size(260, 24);
    Anchors::make(m_inputText).centerX(m_bgImg).top(m_desImg, 90, Anchors::Bottom).size(272, 44);
    Anchors::make(m_sureBtn).centerX(m_bgImg).top(m_inputText, 20, Anchors::Bottom).size(272, 44);
    Anchors::make(m_tipLab).centerX(m_bgImg).top(m_sureBtn, 40, Anchors::Bottom);
    Anchors::make(m_iconlImg).centerY(m_tipLab).right(m_tipLab, -10, Anchors::Left).size(11, 11);
    Anchors::make(m_iconrImg).centerY(m_tipLab).left(m_tipLab, 10, Anchors::Right).size(11, 11);
    Anchors::make(m_tip1Lab).centerX(m_bgImg).top(m_tipLab, 20, Anchors::Bottom);
    Anchors::make(m_tip2Lab).centerX(m_bgImg).top(m_tip1Lab, 10, Anchors::Bottom);
    // The caption is shifted 34 points left of centre to make room for the link, which starts at
    // its right edge; the two read as one line.
    Anchors::make(m_tip3Lab).centerX(m_bgImg, -34).top(m_tip2Lab, 10, Anchors::Bottom);
    Anchors::make(m_tip4Lab).left(m_tip3Lab, 0, Anchors::Right).top(m_tip2Lab, 10, Anchors::Bottom);

    // The success flag is ignored: the number of entries alone decides in fillContact whether the
    // lines change.
    HomeApi::contactList(FNetworkTool::shared(), this,
        [this](bool, const QList<ContactServiceModel>& entries) { fillContact(entries); });
}

void NewInviteVC::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    // Focus is given on each appearance rather than at load, so the user can type at once on
    // returning to the page.
    m_inputText->textFiled()->setFocus(Qt::OtherFocusReason);
}

void NewInviteVC::didTap()
{
    const QString code = m_inputText->textFiled()->text();
    // Only the empty text is refused. Nothing is trimmed, so a single space counts as an entry and
    // goes on to bindStudyCode.
    if (code.isEmpty()) {
        TipAlertView::of(*this).showMessage(this, QStringLiteral("请输入学霸卡号"), QStringLiteral("确定"));
        return;
    }
    bindStudyCode(code);
}

void NewInviteVC::bindStudyCode(const QString& code)
{
    StudyCard::requestBind(this, code, [this](const Json& json) { handleBindCode(json); });
}

// The reply's content is not read; reaching this handler is enough to show the tip.
void NewInviteVC::handleBindCode(const Json&)
{
    m_tip->show(this);
}

void NewInviteVC::fillContact(const QList<ContactServiceModel>& entries)
{
    // Entries are taken by position: 0 is the mail address, 1 the WeChat account, 2 the contact
    // picture. With fewer than three nothing is touched, so the initial texts stay and the link
    // keeps opening the web site.
    if (entries.size() < 3)
        return;
    m_tip1Lab->setText(QStringLiteral("邮箱： ") + entries.at(0).value);
    m_tip2Lab->setText(QStringLiteral("微信： ") + entries.at(1).value);
    // The new texts may be wider or narrower than the old ones, so the labels are resized and the
    // layout, if there is one, is told to work out its positions again.
    m_tip1Lab->adjustSize();
    m_tip2Lab->adjustSize();
    if (auto* layout = m_bgImg->layout())
        layout->invalidate();
    m_images.setImage(wexinView()->iconImg(), entries.at(2).value);
    m_contactFilled = true;
}

void NewInviteVC::didTapLink()
{
    // One action for the link: the card once there is one to show.
    if (m_contactFilled)
        didTapContact();
    else
        didTap2();
}

void NewInviteVC::didTapContact()
{
    wexinView()->attachTo(this);
}

void NewInviteVC::didTap2()
{
    const QUrl url(m_endpoints.productSiteURL, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http and https addresses are opened. An empty address, one without a scheme or a file:
    // address ends here without any notice.
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return;
    if (!m_desktop.openUrl(url))
        WebLinkFailure::tell(m_desktop, url, this);
}
