/*
 * Collects a feedback text, a contact and at most one picture, and sends them to the server. A
 * chosen picture is uploaded at once; only when that succeeds do the image and its address enter
 * m_imgImgArr and m_imgArr, from which reloadData rebuilds the picture strip. Submitting sends the
 * stored address, not the image. Both requests answer through callbacks that check whether the
 * card still exists before they touch it, and a successful submission removes the card.
 */
#include "me/FeekBackView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ProgressHUD.h"
#include "kit/SaveLocation.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "me/FeekImgCell.h"
#include "me/FeekTextFieldView.h"
#include "network/api/SupportApi.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Desktop.h"

#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {
QLabel* heading(const QString& text, QWidget* parent)
{
    return Style::label(text, systemFont(15, QFont::Black), color333333(), parent);
}

constexpr int kItemSide = 80;
constexpr int kItemSpacing = 10;
}

FeekBackView::FeekBackView(Desktop& desktop, FNetworkTool& network, QWidget* parent)
    : SupportCardView(QStringLiteral("用户反馈"), 500, parent)
    , m_desktop(desktop)
    , m_network(network)
{
    QWidget* box = bgView();
    // Each control is anchored to the bottom of the one above it, so these calls follow the card
    // from top to bottom, and the getters create the views on the way.
    Anchors::make(tipLab()).left(box, 20).top(titleLab(), 20, Anchors::Bottom);
    Anchors::make(inputText()).left(box, 20).right(box, -20).top(tipLab(), 10, Anchors::Bottom).height(100);
    Anchors::make(tip1Lab()).left(box, 20).top(inputText(), 15, Anchors::Bottom);
    Anchors::make(scrollView()).left(box, 20).right(box, -20).top(tip1Lab(), 15, Anchors::Bottom).height(kItemSide);
    Anchors::make(tip2Lab()).left(box, 20).top(scrollView(), 15, Anchors::Bottom);
    Anchors::make(input1Text()).left(box, 20).right(box, -20).top(tip2Lab(), 10, Anchors::Bottom).height(40);
    Anchors::make(sureBtn()).left(box, 20).right(box, -20).top(input1Text(), 10, Anchors::Bottom).height(40);
    ClickRecognizer::attach(sureBtn(), [this](ClickRecognizer&) { sureTap(); });
    reloadData();
}

QLabel* FeekBackView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = heading(QStringLiteral("问题与反馈"), bgView());
    return m_tipLab;
}

FeekTextFieldView* FeekBackView::inputText()
{
    if (!m_inputText) {
        m_inputText = new FeekTextFieldView(true, bgView());
        m_inputText->setPlaceholder(QStringLiteral("请输入内容"));
        m_inputText->setTextFont(systemFont14());
    }
    return m_inputText;
}

QLabel* FeekBackView::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = heading(QStringLiteral("添加图片"), bgView());
    return m_tip1Lab;
}

QLabel* FeekBackView::tip2Lab()
{
    if (!m_tip2Lab)
        m_tip2Lab = heading(QStringLiteral("联系方式"), bgView());
    return m_tip2Lab;
}

CustomButton* FeekBackView::sureBtn()
{
    if (!m_sureBtn) {
        m_sureBtn = new CustomButton(bgView());
        m_sureBtn->styleFilled(accentColor(), 20, QStringLiteral("体验反馈"), systemFont15(), Qt::white);
        m_sureBtn->setCursor(Qt::PointingHandCursor);
    }
    return m_sureBtn;
}

QScrollArea* FeekBackView::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new QScrollArea(bgView());
        m_scrollView->setFrameShape(QFrame::NoFrame);
        m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_scrollView->viewport()->setAutoFillBackground(false);
        // The scroll area takes ownership of the strip, which is created without a parent.
        m_scrollView->setWidget(collectionView());
        collectionView()->setAutoFillBackground(false); // setWidget fills it
    }
    return m_scrollView;
}

QWidget* FeekBackView::collectionView()
{
    if (!m_collectionView) {
        m_collectionView = new QWidget();
        m_collectionView->setAutoFillBackground(false);
        // A starting size only; reloadData sets the width again for the number of cells.
        m_collectionView->setGeometry(0, 0, 300, kItemSide);
    }
    return m_collectionView;
}

FeekTextFieldView* FeekBackView::input1Text()
{
    if (!m_input1Text) {
        m_input1Text = new FeekTextFieldView(false, bgView());
        m_input1Text->setPlaceholder(QStringLiteral("如果需要我们联系您，请填写您的手机/电子邮件"));
        m_input1Text->setTextFont(systemFont14());
    }
    return m_input1Text;
}

void FeekBackView::reloadData()
{
    // The cells are deleted immediately, not through the event loop, so this must not run inside
    // an event of one of them.
    qDeleteAll(m_cells);
    m_cells.clear();
    const int count = numberOfItems();
    for (int i = 0; i < count; ++i) {
        auto* cell = new FeekImgCell(collectionView());
        cell->tag = i;
        cell->setGeometry(i * (kItemSide + kItemSpacing), 0, kItemSide, kItemSide);
        // The index one past the last uploaded picture is the add cell: with no picture that is
        // cell 0, with one picture it would be cell 1.
        const bool addItem = i == m_imgArr.size();
        if (addItem) {
            cell->iconImg()->setImageName(QStringLiteral("feek_add"));
            cell->delImg()->hide();
        } else {
            // value() gives a null image instead of reading out of range if there are fewer images
            // than addresses.
            cell->iconImg()->setImage(m_imgImgArr.value(i));
            cell->delImg()->show();
        }
        // The index is captured by value, so each cell reports its own place after the loop has
        // moved on.
        ClickRecognizer::attach(cell->iconImg(), [this, i](ClickRecognizer&) { selectImgTap(i); });
        ClickRecognizer::attach(cell->delImg(), [this](ClickRecognizer&) { didTap(); });
        cell->show();
        m_cells.append(cell);
    }
    // At least 300 wide: one cell needs 90 and leaves it at 300, four would make it 360. The
    // spacing after the last cell is counted too.
    collectionView()->resize(std::max(300, count * (kItemSide + kItemSpacing)), kItemSide);
}

void FeekBackView::sureTap()
{
    submitFeedback();
}

void FeekBackView::didTap()
{
    // Both lists are emptied together because reloadData pairs them by index. After this a
    // submission carries no imageUrl.
    m_imgImgArr.clear();
    m_imgArr.clear();
    // The badge that was clicked belongs to a cell the reload deletes.
    QMetaObject::invokeMethod(
        this, [this] { reloadData(); }, Qt::QueuedConnection);
}

void FeekBackView::selectImgTap(int tag)
{
    // Only the add cell opens the file dialog; a click on a picture does nothing.
    if (tag == m_imgArr.size())
        pickImage();
}

void FeekBackView::pickImage()
{
    // The card may be gone by the time the dialog answers; the guarded pointer is null then and
    // the choice is dropped.
    QPointer<FeekBackView> weak(this);
    Desktop::FileChoice choice;
    choice.filters = { QStringLiteral("图片 (*.jpeg *.png *.jpg)") };
    choice.folder = SaveLocation::pictureFolder();
    m_desktop.chooseFileToOpen(this, choice, [weak](const std::optional<QString>& path) {
        if (weak && path && !path->isEmpty())
            weak->uploadPickedImage(*path);
    });
}

namespace {
// A refusal with the server's own message is shown by the REST client;
// every other failure (an HTTP error, a closed connection, an empty
// refusal) is told by the card.
bool serverSaysWhy(FResponseStatus status, const QString& message)
{
    return status == FResponseStatus::unusual && !message.isEmpty();
}
}

void FeekBackView::uploadPickedImage(const QString& path)
{
    QImageReader reader(path);
    // Must be set before read(): it applies the orientation stored in the file, so a rotated photo
    // is shown and uploaded upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be opened or decoded gives a null image; nothing is uploaded and the
    // present picture stays.
    if (image.isNull()) {
        ProgressHUD::over(*this).showNotice(QStringLiteral("无法读取该图片"));
        return;
    }
    QPointer<FeekBackView> weak(this);
    // The answer is told over the window the picture was chosen in.
    QPointer<ProgressHUD> hud(&ProgressHUD::over(*this));
    // Stays in scope until the method returns, so it exists throughout the uploadAsset call.
    const FNetworkTool::AskedBy asking(this);
    // The callback holds the image by value, as it is needed again when the answer arrives; QImage
    // shares its pixels, so this copies no picture data.
    SupportApi::uploadAsset(
        m_network, image, [weak, hud, image](FResponseStatus status, const QString& address, const QString& message) {
            if (!weak)
                return;
            if (status != FResponseStatus::success) {
                if (!serverSaysWhy(status, message) && hud)
                    hud->showNotice(QStringLiteral("图片上传失败"));
                return;
            }
            // A success without an address counts as a failure, since submitFeedback would have
            // nothing to send for the picture.
            if (address.isEmpty()) {
                if (hud)
                    hud->showNotice(QStringLiteral("图片上传失败"));
                return;
            }
            // Assigning one-element lists replaces an earlier picture instead of adding to it, and
            // keeps the two lists the same length.
            weak->m_imgImgArr = { image };
            weak->m_imgArr = { address };
            weak->reloadData();
        });
}

void FeekBackView::submitFeedback()
{
    const QString content = inputText()->text();
    const QString contact = input1Text()->text();
    // The content is checked before the contact, so with both fields empty only the first notice
    // appears. Neither case sends a request.
    if (content.isEmpty()) {
        ProgressHUD::over(*this).showNotice(QStringLiteral("请输入反馈内容"));
        return;
    }
    if (contact.isEmpty()) {
        ProgressHUD::over(*this).showNotice(QStringLiteral("请输入联系方式"));
        return;
    }
    // The contact goes out under "mobile" whatever its kind; the field's placeholder asks for a
    // phone number or an e-mail address.
    QJsonObject body { { QStringLiteral("content"), content }, { QStringLiteral("mobile"), contact } };
    // Without an uploaded picture the key is left out entirely rather than sent empty.
    if (!m_imgArr.isEmpty())
        body.insert(QStringLiteral("imageUrl"), m_imgArr.first());
    QPointer<FeekBackView> weak(this);
    // The answer is told over the window the feedback was typed in.
    QPointer<ProgressHUD> hud(&ProgressHUD::over(*this));
    const FNetworkTool::AskedBy asking(this);
    SupportApi::addMessage(m_network, body, [weak, hud](FResponseStatus status, const Json&, const QString& message) {
        // If the card was closed while the request was under way, the answer is dropped without a
        // notice.
        if (!weak)
            return;
        // The typed text stays for another try.
        if (status != FResponseStatus::success) {
            if (!serverSaysWhy(status, message) && hud)
                hud->showNotice(QStringLiteral("反馈发送失败，请稍后重试"));
            return;
        }
        if (hud)
            hud->showNotice(QStringLiteral("反馈成功"));
        // Reached only on success, as the failure branch has returned and left the card open.
        weak->removeFromSuperview();
    });
}
