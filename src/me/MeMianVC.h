#pragma once

#include "kit/BaseViewController.h"

#include <QPointer>

class BusinessCooperationAlertView;
class ContactCustomerAlertView;
class Defaults;
class Desktop;
class FeekBackView;
class HistoryView;
class MeMainView;
class OverlayView;
class RecordingTool;
class RemoteImageLoader;
class ShareAppAlertView;
struct Endpoints;

// The personal-centre page of the home window (rail item 1): the header
// with the study-card number and the "更多工具" grid, whose five items open
// the saved sessions, the share-the-app card, the business-cooperation and
// customer-service cards and the feedback dialog over the whole home view.
// The stored user is read from defaults.
class MeMianVC : public BaseViewController {
    Q_OBJECT
public:
    MeMianVC(Desktop& desktop, RecordingTool& recordings, const Endpoints& endpoints, Defaults& defaults,
        RemoteImageLoader& images, QWidget* parent = nullptr);
    ~MeMianVC() override;

    MeMainView* meView();
    FeekBackView* feekBackView();
    ShareAppAlertView* shareView();
    BusinessCooperationAlertView* businessView();
    ContactCustomerAlertView* contactView();
    HistoryView* historyView();

    // The grid's click, by the item's position; other positions do nothing.
    void didSelectMeItem(int index);
    void getSysConfig(const QString& code, std::function<void(const class Json&)> onSuccess);
    void showShareAlert(const QString& address);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    Desktop& m_desktop;
    // The home view the overlays cover; none while the page is not shown.
    QWidget* overlayHost() const;
    bool showOverlay(OverlayView* overlay);

    RecordingTool& m_recordings;
    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    RemoteImageLoader& m_images;
    QPointer<MeMainView> m_meView;
    QPointer<FeekBackView> m_feekBackView;
    QPointer<ShareAppAlertView> m_shareView;
    QPointer<BusinessCooperationAlertView> m_businessView;
    QPointer<ContactCustomerAlertView> m_contactView;
    QPointer<HistoryView> m_historyView;
};
