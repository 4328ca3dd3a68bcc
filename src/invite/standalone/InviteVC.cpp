/*
 * Runs the stand-alone invitation page: the card reply fills `model` and the two labels, and
 * clicks on the cards open overlays or send requests. Binding goes from bringTip() through the
 * input view and didTap() to handleBind(); the rules view leads on to copying, the invitee list
 * and the share card. Overlays are built on first use and attached to the page's parent widget, so
 * without a parent none is opened. Copying and sharing both need `model`, which is empty until
 * handleCardInfo() has run.
 */
#include "invite/standalone/InviteVC.h"

#include "invite/BindSuccessTip.h"
#include "invite/InviteBringView.h"
#include "invite/InviteCodeInputView.h"
#include "invite/StudyCard.h"
#include "invite/standalone/InviteCodeRuleView.h"
#include "invite/standalone/InviteShareView.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "kit/Pasteboard.h"
#include "kit/RemoteImageLoader.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "records/UserBaseModel.h"

#include <QLabel>

namespace {
// The radius of 12 is half the height of 24, which makes both ends full half circles. A caller
// that changes the height must change the radius with it.
HomeCustomView* pill(const QString& title, const QFont& font, QWidget* parent)
{
    auto* view = new HomeCustomView(parent);
    view->resize(100, 24);
    view->titleLab()->setText(title);
    view->titleLab()->setFont(font);
    view->setLayerColor(QColor(252, 255, 106));
    view->setCornerRadius(12);
    return view;
}
}

// The labels and pills take the two background pictures as parents, so the pictures must stay
// declared before them in the class: members are initialised in declaration order. The number
// shown at first is only filler; copyTip() reads `model`, so a click on it copies nothing yet.
InviteVC::InviteVC(const Endpoints& endpoints, Defaults& defaults, RemoteImageLoader& images, QWidget* parent)
    : BaseViewController(parent)
    , m_endpoints(endpoints)
    , m_defaults(defaults)
    , m_images(images)
    , m_tip(new BindSuccessTip(this))
    , m_bgLeftImg(new ImageView(QStringLiteral("invite_bg_l"), this))
    , m_bgRightImg(new ImageView(QStringLiteral("invite_bg_r"), this))
    , m_tipLab(pill(QStringLiteral("绑定学霸卡"), systemFont12(), m_bgLeftImg))
    , m_tip1Lab(pill(QStringLiteral("查看规则"), systemFont14(), m_bgRightImg))
    , m_numberLab(
          Style::label(QStringLiteral("学霸卡号：1212312312312(复制)"), systemFont12(), Qt::white, m_bgRightImg))
    , m_countLab(Style::label(QStringLiteral("邀请人数：0"), systemFont12(), Qt::white, m_bgRightImg))
{
    // The whole left card is the click target for binding, not just its pill. On the right card
    // only the rules pill and the number label react.
    ClickRecognizer::attach(m_bgLeftImg, [this](ClickRecognizer&) { bringTip(); });
    ClickRecognizer::attach(m_tip1Lab, [this](ClickRecognizer&) { lookTip(); });
    ClickRecognizer::attach(m_numberLab, [this](ClickRecognizer&) { copyTip(); });
}

InviteVC::~InviteVC()
{
    // An overlay without a parent has no other widget to delete it, so that is done here; one with
    // a parent is left to that parent. A QPointer reads null once its overlay is gone, which rules
    // out a second delete.
    for (QWidget* overlay : { static_cast<QWidget*>(m_inputView.data()), static_cast<QWidget*>(m_ruleView.data()),
             static_cast<QWidget*>(m_shareView.data()), static_cast<QWidget*>(m_bringView.data()) })
        if (overlay && !overlay->parentWidget())
            delete overlay;
}

CustomTipView* InviteVC::errorView()
{
    return m_tip->errorView();
}

InviteCodeInputView* InviteVC::inputView()
{
    // The recogniser is attached only where the view is created. Attaching it on each call would
    // add another one every time, and a single click would then send several bind requests. If the
    // view has been destroyed, the pointer is null and the next call builds and wires a new one.
    if (!m_inputView) {
        m_inputView = new InviteCodeInputView();
        ClickRecognizer::attach(m_inputView->sureBtn(), [this](ClickRecognizer&) { didTap(); });
    }
    return m_inputView;
}

InviteCodeRuleView* InviteVC::ruleView()
{
    if (!m_ruleView) {
        m_ruleView = new InviteCodeRuleView();
        ClickRecognizer::attach(m_ruleView->numberBtn(), [this](ClickRecognizer&) { didTap1(); });
        ClickRecognizer::attach(m_ruleView->bringBtn(), [this](ClickRecognizer&) { didTap2(); });
        ClickRecognizer::attach(m_ruleView->shareBtn(), [this](ClickRecognizer&) { didTap4(); });
    }
    return m_ruleView;
}

InviteShareView* InviteVC::shareView()
{
    if (!m_shareView) {
        m_shareView = new InviteShareView(m_endpoints);
        // The chip copies the bare number; the card's own button the link.
        ClickRecognizer::attach(m_shareView->copyLab(), [this](ClickRecognizer&) { copyTip(); });
    }
    return m_shareView;
}

InviteBringView* InviteVC::bringView()
{
    if (!m_bringView)
        m_bringView = new InviteBringView();
    return m_bringView;
}

void InviteVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ViewExt::setLayerBackgroundColor(this, colorF0F0F0());
    // At the preferred width of 900 the left card covers 20 to 390 and the right card 510 to 880.
    // Negative offsets move inwards from a right or bottom edge.
    Anchors::make(m_bgLeftImg).size(370, 128).left(this, 20).top(this, 20);
    Anchors::make(m_bgRightImg).size(370, 128).right(this, -20).top(this, 20);
    Anchors::make(m_tipLab).size(100, 24).centerX(m_bgLeftImg).bottom(m_bgLeftImg, -20);
    Anchors::make(m_numberLab).left(m_bgRightImg, 10).top(m_bgRightImg, 10);
    Anchors::make(m_countLab).left(m_bgRightImg, 10).top(m_numberLab, 10, Anchors::Bottom);
    Anchors::make(m_tip1Lab).size(100, 24).left(m_bgRightImg, 10).bottom(m_bgRightImg, -10);

    StudyCard::requestInfo(this, [this](const Json& reply) { handleCardInfo(reply); });
}

void InviteVC::handleCardInfo(const Json& reply)
{
    // Setting `model` is what opens the way for copyTip() and didTap4(), which return early
    // without it.
    model = parseStudyCodeInfo(reply["result"]);
    m_numberLab->setText(QStringLiteral("学霸卡卡号：") + model->studentCode + QStringLiteral("（复制）"));
    m_countLab->setText(QStringLiteral("邀请人数：") + QString::number(model->childCount));
}

void InviteVC::bringTip()
{
    // The stored user is read again on every click, so a binding saved since the last one is
    // noticed. With no stored user the click does nothing.
    const std::optional<UserBaseModel> user = UserBaseModel::stored(m_defaults);
    if (!user)
        return;
    if (!user->parentStudentCode.isEmpty()) {
        TipAlertView::of(*this).showMessage(this, QStringLiteral("已绑定学霸卡"), QStringLiteral("确定"));
        return;
    }
    if (host())
        inputView()->attachTo(host());
}

void InviteVC::didTap()
{
    const QString code = inputView()->text();
    // An empty number is stopped here with an alert; the input view stays attached and no request
    // is sent.
    if (code.isEmpty()) {
        TipAlertView::of(*this).showMessage(this, QStringLiteral("请输入学霸卡号"), QStringLiteral("确定"));
        return;
    }
    StudyCard::requestBind(this, code, [this](const Json& reply) { handleBind(reply); });
}

void InviteVC::handleBind(const Json&)
{
    // The member is tested directly because inputView() would build a new view just to remove it.
    if (m_inputView)
        m_inputView->removeFromSuperview();
    m_tip->show(this);
}

void InviteVC::copyTip()
{
    // Nothing to copy before the card information arrived.
    if (!model)
        return;
    // The number comes from `model` and not from the label, whose text also holds the caption and
    // the copy hint.
    Pasteboard::copyWithAlert(this, model->studentCode);
}

void InviteVC::lookTip()
{
    if (host())
        ruleView()->attachTo(host());
}

void InviteVC::didTap1()
{
    copyTip();
}

void InviteVC::didTap2()
{
    // With the base class defaults this asks for page 1 with 100 entries. The list overlay opens
    // only when the reply arrives.
    StudyCard::requestUserList(this, page, pageSize, [this](const Json& reply) { handleInviteeList(reply); });
}

void InviteVC::handleInviteeList(const Json& reply)
{
    // The parent is checked when the reply comes, since it may have changed after the request was
    // sent.
    if (!host())
        return;
    InviteBringView* list = bringView();
    list->attachTo(host());
    const StudyBringList parsed = parseStudyBringList(reply["result"]);
    list->numberLab()->setText(QString::number(parsed.total));
    pageAll = int(parsed.pages);
    // The entries replace those of an earlier opening and are not appended. They must be assigned
    // before reloadData(), which would otherwise work from the old ones.
    list->dataArr = parsed.items;
    list->reloadData();
}

void InviteVC::didTap4()
{
    // Nothing to share before the card information arrived.
    if (!model || !host())
        return;
    InviteShareView* card = shareView();
    card->attachTo(host());
    // An address that cannot load keeps the default picture.
    const std::optional<UserBaseModel> user = UserBaseModel::stored(m_defaults);
    if (user && RemoteImageLoader::isLoadable(QUrl(user->avatarAddress)))
        m_images.setImage(card->headerImg(), user->avatarAddress);
    // The share card is kept between openings, so its number, code and `studentCode` are all set
    // again from the current `model`. The code holds the share link, while the number label shows
    // the bare number.
    card->numberLab()->setText(model->studentCode);
    StudyCard::showQRCode(card->codeImg(), StudyCard::studyCardShareLink(m_endpoints, model->studentCode), kQrSide);
    card->studentCode = model->studentCode;
}
