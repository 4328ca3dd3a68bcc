#pragma once

#include "invite/StudyCodeInfoModel.h"
#include "kit/BaseViewController.h"
#include "records/ContactServiceModel.h"

#include <QPointer>
#include <optional>

class ActiveItemView;
class ActiveShareView;
class ActiveXbkView;
class InviteBringView;
class Json;
struct Endpoints;
class RemoteImageLoader;

// The activities page (rail item 9): two activity cards. The first opens
// the share card of the user's study card, the second the video-sharing
// card. When the page first loads it asks for the contact list (the QR
// picture of the video card, loaded through `images`) and for the card
// information (the share card's number, count and QR code); from the share
// card the user opens the invitee list, fetched anew on every click.
class ActiveVC : public BaseViewController {
    Q_OBJECT
public:
    ActiveVC(const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent = nullptr);
    ~ActiveVC() override;

    std::optional<StudyCodeInfoModel> model;

    ActiveShareView* shareAlertView();
    ActiveXbkView* xbkAlertView();
    InviteBringView* bringView();
    ActiveItemView* xbkView() const { return m_xbkView; }
    ActiveItemView* shareItemView() const { return m_shareItemView; }

    void didTap(); // the share card over the home window
    void didTap1(); // the video card over the home window
    void didTap3(); // the invitee list
    // Copies the card number of the last card information; nothing before
    // one arrived. No view sends it: "分享注册链接" copies the link.
    void copyTip();
    void copyToPasteboard(const QString& text);
    void loadInviteeList();

    void handleContactList(const QList<ContactServiceModel>& entries);
    void handleCardInfo(const Json& reply);
    void handleInviteeList(const Json& reply);

protected:
    void viewDidLoad() override;

private:
    // Lays an overlay over the view holding the page (the home window).
    bool showOverHost(QWidget* overlay);

    const Endpoints& m_endpoints;
    RemoteImageLoader& m_images;
    QPointer<ActiveShareView> m_shareAlertView;
    QPointer<ActiveXbkView> m_xbkAlertView;
    QPointer<InviteBringView> m_bringView;
    ActiveItemView* m_xbkView;
    ActiveItemView* m_shareItemView;
};
