#pragma once

#include "network/FResponseStatus.h"
#include "network/api/SettingsApi.h"
#include "platform/ui/ViewController.h"
#include "records/SecretListModel.h"

#include <QList>

class Defaults;
class ImageView;
class Json;
class QLabel;
class SettingPopUpButton;

// The settings page "翻译设置": the super-precision node, chosen from the
// account server's list ("超精翻译服务器位置"), and the general node,
// mainland or Hong Kong, Macao and Taiwan ("高精翻译服务器位置"). A choice
// replaces the first stored node of the same kind in "secretList" whole;
// the engines read the list when they next start.
class TranslateSettingVC : public ViewController {
    Q_OBJECT
public:
    explicit TranslateSettingVC(Defaults& defaults, QWidget* parent = nullptr);

    static QString nodeListPath() { return SettingsApi::nodeListPath(); }
    // Title of a node in a pop-up: its name directly followed by its English name.
    static QString titleOf(const SecretListModel& node) { return node.name + node.enName; }
    // The two general nodes built into the page: mainland (local 0) and
    // Hong Kong, Macao and Taiwan (local 1).
    static SecretListModel builtInGeneralNode(int local);
    // The item showing the node in use: the one with its title; else, for a
    // general node, the built-in node of the same hosts (mainland or not);
    // else, for a server node, the one with its key and region. -1: none.
    static int indexOfNodeInUse(const QList<SecretListModel>& nodes, const SecretListModel& inUse);

    QList<SecretListModel> dataArr; // super-precision nodes from the server
    QList<SecretListModel> data1Arr; // the general nodes

    QLabel* tip2Lab();
    QLabel* tip3Lab();
    ImageView* down1Img();
    ImageView* down2Img();
    SettingPopUpButton* deviceBtn();
    SettingPopUpButton* device1Btn();

    // Reply of the node list.
    void loadNodes(FResponseStatus status, const Json& json);
    void fillServerNodes();
    void fillGeneralNodes();
    // A choice in either pop-up (the index of the chosen item).
    void chooseServerNode(int index);
    void chooseGeneralNode(int index);

protected:
    void viewDidLoad() override;

private:
    QLabel* makeHeading(const QString& text);
    SettingPopUpButton* makePopUp();
    void fill(SettingPopUpButton* popUp, const QList<SecretListModel>& nodes, qint64 isHeight);

    Defaults& m_defaults;
    QLabel* m_tip2Lab = nullptr;
    QLabel* m_tip3Lab = nullptr;
    ImageView* m_down1Img = nullptr;
    ImageView* m_down2Img = nullptr;
    SettingPopUpButton* m_deviceBtn = nullptr;
    SettingPopUpButton* m_device1Btn = nullptr;
};
