#pragma once

#include "kit/BaseViewController.h"
#include "network/FResponseStatus.h"

#include <QPointer>

class CustomButton;
class Desktop;
class FNetworkTool;
class ImageView;
class Json;
class QLabel;
class VersionForceAlertView;

// The version page: the running version and a button that asks the server
// for the latest one. A newer version lays the update alert over the home
// window; an equal or older one says so in the HUD. The request goes
// through the REST client given.
class VersionMianVC : public BaseViewController {
    Q_OBJECT
public:
    VersionMianVC(Desktop& desktop, FNetworkTool& network, QWidget* parent = nullptr);
    ~VersionMianVC() override;

    QLabel* tipLab() const { return m_tipLab; }
    ImageView* versionImg() const { return m_versionImg; }
    CustomButton* sureBtn() const { return m_sureBtn; }
    VersionForceAlertView* tipView();

    void didTap();
    void handleVersionCheck(FResponseStatus status, const Json& json);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop& m_desktop;
    FNetworkTool& m_network;
    QLabel* m_tipLab;
    ImageView* m_versionImg;
    CustomButton* m_sureBtn;
    QPointer<VersionForceAlertView> m_tipView;
};
