#pragma once

#include "kit/BaseViewController.h"
#include "records/ContactServiceModel.h"

#include <QUrl>
#include <functional>

class BindSuccessTip;
class CustomButton;
class CustomTipView;
class Desktop;
class ImageView;
class Json;
class LoginTextFieldView;
class QLabel;
struct Endpoints;
class RemoteImageLoader;

// The study-card page (rail item 6): the user types another user's card
// number and binds it; below, the customer-service contact lines, filled
// from the server's contact list once, when the page first loads (the
// contact picture through `images`).
class NewInviteVC : public BaseViewController {
    Q_OBJECT
public:
    NewInviteVC(Desktop& desktop, const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent = nullptr);

    CustomTipView* errorView();
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* titleImg() const { return m_titleImg; }
    ImageView* desImg() const { return m_desImg; }
    LoginTextFieldView* inputText() const { return m_inputText; }
    CustomButton* sureBtn() const { return m_sureBtn; }
    ImageView* iconlImg() const { return m_iconlImg; }
    QLabel* tipLab() const { return m_tipLab; }
    ImageView* iconrImg() const { return m_iconrImg; }
    QLabel* tip1Lab() const { return m_tip1Lab; }
    QLabel* tip2Lab() const { return m_tip2Lab; }
    QLabel* tip3Lab() const { return m_tip3Lab; }
    QLabel* tip4Lab() const { return m_tip4Lab; }

    // Confirm: an empty entry is refused with "请输入学霸卡号"; otherwise the
    // number is bound exactly as typed.
    void didTap();
    void bindStudyCode(const QString& code);
    void handleBindCode(const Json& json);
    // The contact lines from the type-2 entries (needs three of them).
    void fillContact(const QList<ContactServiceModel>& entries);
    bool hasContact() const { return m_contactFilled; }
    // "点击查看": the contact card once the contact list has filled the
    // lines, the product web site before.
    void didTapLink();
    void didTapContact();
    void didTap2();

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    Desktop& m_desktop;
    const Endpoints& m_endpoints;
    RemoteImageLoader& m_images;
    BindSuccessTip* m_tip;
    ImageView* m_bgImg;
    ImageView* m_titleImg;
    ImageView* m_desImg;
    LoginTextFieldView* m_inputText;
    CustomButton* m_sureBtn;
    ImageView* m_iconlImg;
    QLabel* m_tipLab;
    ImageView* m_iconrImg;
    QLabel* m_tip1Lab;
    QLabel* m_tip2Lab;
    QLabel* m_tip3Lab;
    QLabel* m_tip4Lab;
    bool m_contactFilled = false;
};
