#pragma once

#include "home/TipType.h"
#include "platform/ui/ViewController.h"

class CustomButton;
class ImageView;
class QLabel;

// A typed notice on a 300 x 270 white card (TipType: get the mobile app,
// already or not the latest version, live subtitles shared). Callers set
// type, call configureTip once, then show the controller.
class TipVC : public ViewController {
    Q_OBJECT
public:
    explicit TipVC(QWidget* parent = nullptr);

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
    static QString shareLink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes the sheet out of whatever holds it.
    void detach();
    void closeWindow();
    // The window the user goes back to when the sheet's window closes: the
    // one it was opened from while that shows, else the main window.
    QWidget* returnWindow() const;

    QLabel* m_tip1Lab;
    ImageView* m_iconImg;
    ImageView* m_closeImg;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
