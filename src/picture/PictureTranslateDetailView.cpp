/*
 * Shows one translation record as two text boxes side by side, with buttons to copy either text,
 * enlarge either picture and save the translated one. setModel keeps the record and fills the
 * texts; the pictures are fetched from the history store only when a button asks for them. The
 * enlarging overlay and the success card are built on first use and reused. Saving runs through a
 * panel that answers later, so its callbacks check that the view still exists.
 */
#include "picture/PictureTranslateDetailView.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/CustomSuccessTipView.h"
#include "kit/DocStyle.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "kit/ViewExtensions.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictureSaver.h"
#include "platform/ui/Anchors.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

namespace {
HomeLayerView* box(QWidget* parent, const QColor& colour)
{
    auto* view = new HomeLayerView(parent);
    view->setLayerColor(colour);
    view->setCornerRadius(10);
    return view;
}

HomeCardLook cardLook()
{
    HomeCardLook look;
    look.panelSize = { 600, 500 };
    look.pictureSize = { 600, 380 };
    look.headerTop = 10;
    look.titleWraps = false;
    look.arrowCursor = false;
    return look;
}

// A box is 280 wide and the text area is inset by 10 on both sides, which makes it 260 wide; 244
// leaves 16 for the vertical scroller.
constexpr int kTextWidth = 244;

// A scroll area whose document holds the label, narrower than the area by
// its scroller and as high as the wrapped text: the scroller shows only for
// a text longer than the area, and no line of a long one is cut off.
QScrollArea* textArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it over to the scroll area, which then
    // deletes it.
    auto* content = new QWidget();
    content->resize(kTextWidth, 1);
    content->setAutoFillBackground(false);
    QLabel* label = Style::label(QString(), 10, Qt::black, content, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(0, 0, kTextWidth, 1);
    area->setWidget(content);
    // (setWidget fills the document's background; it lies on the box.)
    content->setAutoFillBackground(false);
    return area;
}

// Gives the label and the widget around it the height the text needs at the fixed width; the
// scroll area takes its range from that widget. A text wrapping to 600 pixels is higher than the
// area, which has less than 370 in a 400 high box, so it scrolls. The minimum of 1 keeps the size
// valid when there is no text.
void setText(QLabel* label, const QString& text)
{
    label->setText(text);
    const int height = qMax(1, label->heightForWidth(kTextWidth));
    label->setGeometry(0, 0, kTextWidth, height);
    label->parentWidget()->resize(kTextWidth, height);
}

void lookButton(CustomButton* button, const QString& title)
{
    ViewExt::setCornerRadiusEx(button, 15);
    // An alpha of 26 out of 255 makes the border black at about a tenth of full strength.
    ViewExt::setBorderWidth(button, 1);
    ViewExt::setBorderColor(button, QColor(0, 0, 0, 26));
    button->setTitle(title, systemFont(12), accentColor());
    button->iconImg()->hide();
}
}

// Members are built in the order the header declares them, whatever the order of this list. The
// two boxes must therefore stay declared before the labels, icons and text areas that take them as
// parents.
PictureTranslateDetailView::PictureTranslateDetailView(Desktop& desktop, QWidget* parent)
    : HomeCardFrame(QStringLiteral("图片翻译结果"), QStringLiteral("tip_bg"), parent, cardLook())
    , m_desktop(desktop)
    , m_bg1View(box(bgView(), colorF9F9F9()))
    , m_changeImg(new ImageView(QStringLiteral("change1"), bgView()))
    , m_bg2View(box(bgView(), colorF9F9F9()))
    , m_tip1Lab(Style::label(QStringLiteral("识别结果"), 14, Qt::black, m_bg1View))
    , m_copy1Img(new ImageView(QStringLiteral("copy"), m_bg1View))
    , m_scrollView(textArea(m_bg1View))
    , m_tip2Lab(Style::label(QStringLiteral("翻译结果"), 14, Qt::black, m_bg2View))
    , m_copy2Img(new ImageView(QStringLiteral("copy"), m_bg2View))
    , m_scroll1View(textArea(m_bg2View))
    , m_lookNewBtn(new CustomButton(bgView()))
    , m_lookOldBtn(new CustomButton(bgView()))
    , m_savetBtn(new CustomButton(bgView()))
{
    // textArea returns the scroll area and not its label, so the label is looked up here. Each
    // content widget holds exactly one QLabel; adding a second would make this lookup ambiguous.
    m_res1Lab = m_scrollView->widget()->findChild<QLabel*>();
    m_res2Lab = m_scroll1View->widget()->findChild<QLabel*>();
    QFont heading = systemFont(14);
    heading.setWeight(QFont::Black);
    m_tip1Lab->setFont(heading);
    m_tip2Lab->setFont(heading);
    lookButton(m_lookNewBtn, QStringLiteral("查看译图"));
    lookButton(m_lookOldBtn, QStringLiteral("查看原图"));
    DocStyle::filledButton(m_savetBtn, QStringLiteral("保存译图"));

    // The two boxes take 280 each and stand 10 from the edges, which leaves a gap of 20 between
    // them on the 600 wide card.
    Anchors::make(m_bg1View).left(bgView(), 10).top(tipLab(), 20, Anchors::Bottom).size(280, 400);
    Anchors::make(m_changeImg).centerX(bgView()).centerY(bgView(), -20).size(25, 25);
    Anchors::make(m_bg2View).right(bgView(), -10).top(tipLab(), 20, Anchors::Bottom).size(280, 400);
    Anchors::make(m_tip1Lab).left(m_bg1View, 10).top(m_bg1View, 10);
    Anchors::make(m_copy1Img).right(m_bg1View, -10).centerY(m_tip1Lab).size(15, 15);
    Anchors::make(m_scrollView)
        .left(m_bg1View, 10)
        .right(m_bg1View, -10)
        .bottom(m_bg1View, -10)
        .top(m_tip1Lab, 10, Anchors::Bottom);
    Anchors::make(m_tip2Lab).left(m_bg2View, 10).top(m_bg2View, 10);
    Anchors::make(m_copy2Img).right(m_bg2View, -10).centerY(m_tip2Lab).size(15, 15);
    Anchors::make(m_scroll1View)
        .left(m_bg2View, 10)
        .right(m_bg2View, -10)
        .bottom(m_bg2View, -10)
        .top(m_tip2Lab, 10, Anchors::Bottom);
    // The middle button is centred and the other two hang on its sides, so on a 600 wide card they
    // span 80 to 220, 230 to 370 and 380 to 540. Moving or resizing the middle one shifts the
    // whole row.
    Anchors::make(m_lookNewBtn).centerX(bgView()).top(m_bg1View, 10, Anchors::Bottom).size(140, 30);
    Anchors::make(m_lookOldBtn).right(m_lookNewBtn, -10, Anchors::Left).centerY(m_lookNewBtn).size(140, 30);
    Anchors::make(m_savetBtn).left(m_lookNewBtn, 10, Anchors::Right).centerY(m_lookNewBtn).size(160, 30);

    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_copy1Img, [this](ClickRecognizer&) { copyTap(); });
    ClickRecognizer::attach(m_copy2Img, [this](ClickRecognizer&) { copy1Tap(); });
    ClickRecognizer::attach(m_lookOldBtn, [this](ClickRecognizer&) { lookTap(); });
    ClickRecognizer::attach(m_lookNewBtn, [this](ClickRecognizer&) { look1Tap(); });
    ClickRecognizer::attach(m_savetBtn, [this](ClickRecognizer&) { saveTap(); });
}

PictureTranslateDetailView::~PictureTranslateDetailView()
{
    // Both overlays are created without a parent. The QPointers are null if an overlay was never
    // built or has already been destroyed, and deleting null does nothing.
    delete m_lookImgView.data();
    delete m_suceessView.data();
}

LookPictrueAlertView* PictureTranslateDetailView::lookImgView()
{
    // The QPointer turns null when the overlay is destroyed elsewhere, so the next call builds a
    // new one instead of returning a dangling pointer.
    if (!m_lookImgView)
        m_lookImgView = new LookPictrueAlertView(m_desktop);
    return m_lookImgView;
}

CustomSuccessTipView* PictureTranslateDetailView::suceessView()
{
    if (!m_suceessView)
        m_suceessView = new CustomSuccessTipView();
    return m_suceessView;
}

void PictureTranslateDetailView::setModel(const PictureHistoryModel& model)
{
    // The record is kept because the picture and save buttons read from it later; the copy buttons
    // use the label texts instead.
    m_model = model;
    setText(m_res1Lab, model.sourceText);
    setText(m_res2Lab, model.resultText);
}

void PictureTranslateDetailView::didTap1()
{
    removeFromSuperview();
}

void PictureTranslateDetailView::copyTap()
{
    copyToPasteboard(m_res1Lab->text());
}

void PictureTranslateDetailView::copy1Tap()
{
    copyToPasteboard(m_res2Lab->text());
}

void PictureTranslateDetailView::copyToPasteboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
    TipAlertView::of(*this).showMessage(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void PictureTranslateDetailView::enlarge(const QImage& picture)
{
    LookPictrueAlertView* alert = lookImgView();
    alert->attachTo(this);
    // The overlay is reused, so the picture is set at every opening, even a null one; otherwise
    // the one enlarged before would still be there.
    alert->iconImg()->setImage(picture);
}

void PictureTranslateDetailView::lookTap()
{
    // The picture is fetched again at each click and not kept in this view. Before a record is
    // set, a null picture is passed on.
    enlarge(m_model ? PictureHistoryStore::oldPicture(*m_model) : QImage());
}

void PictureTranslateDetailView::look1Tap()
{
    enlarge(m_model ? PictureHistoryStore::newPicture(*m_model) : QImage());
}

void PictureTranslateDetailView::saveTap()
{
    const QImage picture = m_model ? PictureHistoryStore::newPicture(*m_model) : QImage();
    // A record titled "abc" proposes "abc.png"; the name is only a suggestion for the save panel.
    const QString name = (m_model ? m_model->title : QString()) + QStringLiteral(".png");
    // The user may take any time in the panel, and this view can be destroyed meanwhile, so the
    // callback holds a guarded pointer and not this.
    QPointer<PictureTranslateDetailView> self(this);
    PictureSaver::savePng(m_desktop, this, picture, name, [self](bool written, const QString& path) {
        if (!self)
            return;
        if (!written) {
            TipAlertView::of(*self).showMessage(self, QStringLiteral("保存失败"), QStringLiteral("确定"));
            return;
        }
        // The success card follows a quarter second after the write. The view is the timer's
        // context object, so Qt drops the call if the view is destroyed during the wait.
        QTimer::singleShot(250, self, [self, path] {
            if (!self)
                return;
            CustomSuccessTipView* card = self->suceessView();
            card->attachTo(self);
            card->showPath(QStringLiteral("路径：") + QUrl::fromLocalFile(path).toString());
        });
    });
}
