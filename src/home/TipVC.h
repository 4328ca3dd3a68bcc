#pragma once

#include "home/TipType.h"
#include "platform/ui/ViewController.h"

class CustomButton;
class ImageView;
class QLabel;
class UserSession;
struct Endpoints;

// A typed notice on a 300 x 270 white card (TipType: get the mobile app,
// already or not the latest version, live subtitles shared). Callers set
// type, call configureTip once, then show the controller. The share link
// names the signed-in user and the share service's host.
class TipVC : public ViewController {
    Q_OBJECT
public:
    TipVC(UserSession& users, const Endpoints& endpoints, QWidget* parent = nullptr);

    TipType type = TipType::mobileApp;
    void configureTip();

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* iconImg() const { return m_iconImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

    void didTap();
    void didTap1();
    void copyToPasteboard(const QString& text);

    // The link the subtitlesShared button copies for the stored user, or "" when no
    // user is stored.
    QString shareLink() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes the sheet out of whatever holds it.
    void detach();
    void closeWindow();
    // The window the user goes back to when the sheet's window closes: the
    // one it was opened from while that shows, else the main window.
    QWidget* returnWindow() const;

    UserSession& m_users;
    const Endpoints& m_endpoints;
    QLabel* m_tip1Lab;
    ImageView* m_iconImg;
    ImageView* m_closeImg;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
