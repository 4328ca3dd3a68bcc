/*
 * Shows two node pop-ups, fills them once the server's list arrives and stores what the user
 * picks. viewDidLoad lays the page out and sends the request; loadNodes puts the server's nodes
 * into dataArr and the built-in ones into data1Arr, and fill turns an array into items and selects
 * the stored node. An item's index is also its index in the array, which is how the choose methods
 * find the node, so an array and its pop-up have to change together.
 */
#include "settings/TranslateSettingVC.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "records/SecretNodeList.h"
#include "settings/SettingPopUpButton.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

TranslateSettingVC::TranslateSettingVC(Defaults& defaults, QWidget* parent)
    : ViewController(parent)
    , m_defaults(defaults)
{
    setPreferredContentSize(QSize(600, 500));
}

// isHeight 1 marks the node as general, the value that fillGeneralNodes and indexOfNodeInUse look
// for. The name goes through the translator, so the title can differ between interface languages.
SecretListModel TranslateSettingVC::builtInGeneralNode(int local)
{
    const QString name = local == 0 ? QCoreApplication::translate("TranslateSettingVC", "中国大陆通用节点")
                                    : QCoreApplication::translate("TranslateSettingVC", "港澳台通用节点");
    return SecretListModel::initFromJSON(Json(QJsonObject { { "name", name }, { "isHeight", 1 }, { "local", local } }));
}

QLabel* TranslateSettingVC::makeHeading(const QString& text)
{
    return Style::label(text, systemFont(18, QFont::Black), color333333(), this);
}

SettingPopUpButton* TranslateSettingVC::makePopUp()
{
    return new SettingPopUpButton(this);
}

QLabel* TranslateSettingVC::tip2Lab()
{
    if (!m_tip2Lab)
        m_tip2Lab = makeHeading(QStringLiteral("超精翻译服务器位置"));
    return m_tip2Lab;
}

QLabel* TranslateSettingVC::tip3Lab()
{
    if (!m_tip3Lab)
        m_tip3Lab = makeHeading(QStringLiteral("高精翻译服务器位置"));
    return m_tip3Lab;
}

ImageView* TranslateSettingVC::down1Img()
{
    if (!m_down1Img) {
        m_down1Img = new ImageView(QStringLiteral("down"), this);
        ViewExt::setLayerBackgroundColor(m_down1Img, Qt::white);
        // Leaves clicks to the pop-up under the arrow.
        m_down1Img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_down1Img;
}

ImageView* TranslateSettingVC::down2Img()
{
    if (!m_down2Img) {
        m_down2Img = new ImageView(QStringLiteral("down"), this);
        ViewExt::setLayerBackgroundColor(m_down2Img, Qt::white);
        m_down2Img->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_down2Img;
}

SettingPopUpButton* TranslateSettingVC::deviceBtn()
{
    if (!m_deviceBtn) {
        m_deviceBtn = makePopUp();
        // activated fires for the user's choices but not for setCurrentIndex, so filling the
        // pop-up stores nothing.
        connect(m_deviceBtn, &QComboBox::activated, this, &TranslateSettingVC::chooseServerNode);
    }
    return m_deviceBtn;
}

SettingPopUpButton* TranslateSettingVC::device1Btn()
{
    if (!m_device1Btn) {
        m_device1Btn = makePopUp();
        connect(m_device1Btn, &QComboBox::activated, this, &TranslateSettingVC::chooseGeneralNode);
    }
    return m_device1Btn;
}

void TranslateSettingVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    // Added in this order so that the arrows lie above the pop-ups.
    deviceBtn();
    tip2Lab();
    tip3Lab();
    device1Btn();
    down1Img();
    down2Img();
    Anchors::make(m_tip2Lab).left(this, 40).top(this, 40);
    Anchors::make(m_deviceBtn).left(this, 40).top(m_tip2Lab, 10, Anchors::Bottom).size(220, 40);
    Anchors::make(m_tip3Lab).left(this, 40).top(m_deviceBtn, 20, Anchors::Bottom);
    Anchors::make(m_device1Btn).left(this, 40).top(m_tip3Lab, 10, Anchors::Bottom).size(220, 40);
    // Kept one point inside the pop-up's frame so the frame stays whole.
    Anchors::make(m_down1Img).right(m_deviceBtn, -1).centerY(m_deviceBtn).size(20, 15);
    Anchors::make(m_down2Img).right(m_device1Btn, -1).centerY(m_device1Btn).size(20, 15);

    // The reply may come after the page is gone; the guarded pointer is then null and the reply is
    // dropped.
    QPointer<TranslateSettingVC> self(this);
    SettingsApi::nodeList(FNetworkTool::shared(), [self](FResponseStatus status, const Json& json, const QString&) {
        if (self)
            self->loadNodes(status, json);
    });
}

void TranslateSettingVC::loadNodes(FResponseStatus status, const Json& json)
{
    // On failure the arrays and pop-ups stay as they were, so the built-in nodes are not added
    // either.
    if (status != FResponseStatus::success)
        return;
    QList<SecretListModel> nodes;
    for (const Json& element : json["result"].array()) {
        SecretListModel node = SecretListModel::initFromJSON(element);
        if (node.isHeight == 0)
            nodes.append(node);
    }
    dataArr = nodes;
    fillServerNodes();
    // fill starts by clearing the pop-up, so the second call replaces the items of the first. With
    // the built-in local 1 node stored, the first fill finds no match and sets -1; the second,
    // over both nodes, selects index 1.
    data1Arr.append(builtInGeneralNode(0));
    fillGeneralNodes();
    data1Arr.append(builtInGeneralNode(1));
    fillGeneralNodes();
}

// An equal title wins over the looser comparisons, which run only when there is none. A server
// node without a key is not compared further, since an empty key would match other keyless nodes
// of its region.
int TranslateSettingVC::indexOfNodeInUse(const QList<SecretListModel>& nodes, const SecretListModel& inUse)
{
    const QString title = titleOf(inUse);
    for (int i = 0; i < nodes.size(); ++i)
        if (titleOf(nodes.at(i)) == title)
            return i;
    // local counts only as zero or not zero: a stored 2 matches the built-in 1.
    if (inUse.isHeight == 1) {
        // The general nodes differ only in the hosts they reach; the stored
        // one keeps the server's English name, which the built-in items lack.
        for (int i = 0; i < nodes.size(); ++i)
            if (nodes.at(i).isHeight == 1 && (nodes.at(i).local != 0) == (inUse.local != 0))
                return i;
        return -1;
    }
    // A server node renamed since it was stored is still the same service.
    if (!inUse.key.isEmpty())
        for (int i = 0; i < nodes.size(); ++i)
            if (nodes.at(i).key == inUse.key && nodes.at(i).area == inUse.area)
                return i;
    return -1;
}

// isHeight says which stored node to show, 0 for the server list and 1 for the general one. If
// none is stored, the index stays where adding the items left it, which in a combo box is the
// first; if the stored one is not among nodes, -1 leaves nothing selected.
void TranslateSettingVC::fill(SettingPopUpButton* popUp, const QList<SecretListModel>& nodes, qint64 isHeight)
{
    popUp->clear();
    for (const SecretListModel& node : nodes)
        popUp->addItem(titleOf(node));
    if (const std::optional<SecretListModel> stored
        = SecretNodeList::firstWithIsHeight(SecretNodeList::stored(m_defaults), isHeight))
        popUp->setCurrentIndex(indexOfNodeInUse(nodes, *stored));
}

void TranslateSettingVC::fillServerNodes()
{
    fill(deviceBtn(), dataArr, 0);
}

void TranslateSettingVC::fillGeneralNodes()
{
    fill(device1Btn(), data1Arr, 1);
}

void TranslateSettingVC::chooseServerNode(int index)
{
    // Keeps an index that dataArr does not cover, such as -1, from reaching at().
    if (index < 0 || index >= dataArr.size())
        return;
    SecretNodeList::storeChosenNode(m_defaults, dataArr.at(index));
}

void TranslateSettingVC::chooseGeneralNode(int index)
{
    if (index < 0 || index >= data1Arr.size())
        return;
    SecretNodeList::storeChosenNode(m_defaults, data1Arr.at(index));
}
