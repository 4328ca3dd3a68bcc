#pragma once

#include "kit/LayerView.h"

#include <QString>

class Desktop;
class ImageView;
class QLabel;

// The left panel of every sign-in, reset and registration form: logo,
// feature blurbs, the support lines and the web-site link. Controllers
// replace the e-mail and WeChat lines and attach their own action to
// "点击查看".
class LoginLeftView : public LayerView {
    Q_OBJECT
public:
    explicit LoginLeftView(Desktop& desktop, QWidget* parent = nullptr);

    ImageView* logoImg() const { return m_logoImg; }
    QLabel* tipLab() const { return m_tip[0]; }
    QLabel* tip1Lab() const { return m_tip[1]; }
    QLabel* tip2Lab() const { return m_tip[2]; }
    QLabel* tip3Lab() const { return m_tip[3]; }
    QLabel* tip4Lab() const { return m_tip[4]; }
    QLabel* tip5Lab() const { return m_tip[5]; }
    QLabel* tip6Lab() const { return m_tip[6]; }
    QLabel* tip7Lab() const { return m_tip[7]; }
    QLabel* tip8Lab() const { return m_tip[8]; }
    QLabel* tip9Lab() const { return m_tip[9]; }
    QLabel* tip10Lab() const { return m_tip[10]; }
    QLabel* tip11Lab() const { return m_tip[11]; }

    // The product web site opened by the link, and the support address shown
    // before the server's contacts arrive.
    static QString siteURL();
    static QString supportEmail();

    // Opens the web site in the default browser.
    void didTap2();

private:
    Desktop& m_desktop;
    ImageView* m_logoImg;
    QLabel* m_tip[12];
};
