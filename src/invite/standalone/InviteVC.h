// Not opened by the program: kept for the stand-alone invitation page; only tests use it.
#pragma once

#include "invite/StudyCodeInfoModel.h"
#include "kit/BaseViewController.h"

#include <QPointer>
#include <optional>

class BindSuccessTip;
class CustomTipView;
class Defaults;
class HomeCustomView;
class ImageView;
class InviteBringView;
class InviteCodeInputView;
class InviteCodeRuleView;
class InviteShareView;
class Json;
class QLabel;
struct Endpoints;
class RemoteImageLoader;

// The stand-alone invitation page: the user's card number (click to copy)
// and invitee count on the right card, binding another user's number from
// the left card (refused when the stored user has bound one already), and
// the rules card with its copy, invitee-list and share actions. The stored
// user is read from defaults; the share card's avatar comes through
// `images`.
class InviteVC : public BaseViewController {
    Q_OBJECT
public:
    InviteVC(const Endpoints& endpoints, Defaults& defaults, RemoteImageLoader& images, QWidget* parent = nullptr);
    ~InviteVC() override;

    static constexpr int kQrSide = 120;

    std::optional<StudyCodeInfoModel> model;

    CustomTipView* errorView();
    ImageView* bgLeftImg() const { return m_bgLeftImg; }
    ImageView* bgRightImg() const { return m_bgRightImg; }
    HomeCustomView* tipLab() const { return m_tipLab; }
    HomeCustomView* tip1Lab() const { return m_tip1Lab; }
    QLabel* numberLab() const { return m_numberLab; }
    QLabel* countLab() const { return m_countLab; }
    InviteCodeInputView* inputView();
    InviteCodeRuleView* ruleView();
    InviteShareView* shareView();
    InviteBringView* bringView();

    void bringTip(); // bind, first click
    void didTap(); // bind, confirm
    void copyTip(); // the card number
    void lookTip(); // the rules card
    void didTap1(); // rules card: copy the number
    void didTap2(); // rules card: the invitee list
    void didTap4(); // rules card: the share card

    void handleCardInfo(const Json& reply);
    void handleBind(const Json& reply);
    void handleInviteeList(const Json& reply);

protected:
    void viewDidLoad() override;

private:
    QWidget* host() const { return parentWidget(); }

    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    RemoteImageLoader& m_images;
    BindSuccessTip* m_tip;
    ImageView* m_bgLeftImg;
    ImageView* m_bgRightImg;
    HomeCustomView* m_tipLab;
    HomeCustomView* m_tip1Lab;
    QLabel* m_numberLab;
    QLabel* m_countLab;
    QPointer<InviteCodeInputView> m_inputView;
    QPointer<InviteCodeRuleView> m_ruleView;
    QPointer<InviteShareView> m_shareView;
    QPointer<InviteBringView> m_bringView;
};
