/*
 * Shows one stored translation record: a picture that two tabs switch, and two scrolling texts
 * that can be copied. Controls are built by their getters on first use, so setModel works before
 * or after the view is loaded; viewDidLoad places them and applies a record that is already there.
 * The record in m_model is the one source for the tabs, the save button and the copy buttons,
 * which read it at the moment of the click. Text goes through setText, which sizes label and
 * document together so that the scroll range fits.
 */
#include "picture/standalone/PictureDetailVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/standalone/TipTool.h"
#include "picture/PictureSaver.h"
#include "platform/ui/Anchors.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>

namespace {
// Width of both text documents and the width at which setText measures the wrapped height; the two
// have to agree, or the measured height would not match the lines drawn.
constexpr int kTextSide = 400;

HomeCustomView* textButton(QWidget* parent, const QString& title, const QColor& titleColor, const QColor& background)
{
    auto* view = new HomeCustomView(parent);
    DocStyle::textButton(view, title, titleColor, background, 5);
    return view;
}

// A text area: a vertically scrolling view over a 400-wide document that
// holds the label. The document is as high as the wrapped text, so no line
// is cut off and the scroller shows only when the text is longer than the
// area.
QScrollArea* textArea(QWidget* parent, QWidget* content)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document keeps the size setText gives it; a resizable widget would be stretched to the
    // viewport by the scroll area.
    area->setWidgetResizable(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    content->resize(kTextSide, 1);
    area->setWidget(content);
    // (setWidget fills the document's background; it lies on the window.)
    content->setAutoFillBackground(false);
    return area;
}

// The label is a child of the document and starts 1 high; setText gives it its real height once
// there is text. Top alignment keeps the first line at the document's upper edge.
QLabel* resultLabel(QWidget* content)
{
    QLabel* label = Style::label(QString(), 12, Qt::black, content, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(0, 0, kTextSide, 1);
    return label;
}
}

PictureDetailVC::PictureDetailVC(Desktop& desktop, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("PictureDetailVC"));
}

HomeCustomView* PictureDetailVC::newLab()
{
    if (!m_newLab) {
        m_newLab = textButton(this, QStringLiteral("译图"), Qt::black, chosenTabColor());
        ClickRecognizer::attach(m_newLab, [this](ClickRecognizer&) { showTranslatedImage(); });
    }
    return m_newLab;
}

HomeCustomView* PictureDetailVC::oldLab()
{
    if (!m_oldLab) {
        m_oldLab = textButton(this, QStringLiteral("原图"), Qt::black, tabColor());
        ClickRecognizer::attach(m_oldLab, [this](ClickRecognizer&) { showSentImage(); });
    }
    return m_oldLab;
}

HomeCustomView* PictureDetailVC::saveLab()
{
    if (!m_saveLab) {
        m_saveLab = textButton(this, QStringLiteral("保存译图"), Qt::white, Qt::black);
        ClickRecognizer::attach(m_saveLab, [this](ClickRecognizer&) { saveTranslatedImage(); });
    }
    return m_saveLab;
}

ImageView* PictureDetailVC::imageImg()
{
    if (!m_imageImg) {
        m_imageImg = new ImageView(this);
        // A small picture shows at its own size, a large one scaled down.
        m_imageImg->setScaling(ImageView::Scaling::ProportionallyDown);
    }
    return m_imageImg;
}

QLabel* PictureDetailVC::langueLab()
{
    if (!m_langueLab)
        m_langueLab = Style::label(QStringLiteral("自动检测=>中文"), 12, color333333(), this);
    return m_langueLab;
}

QLabel* PictureDetailVC::shebieLab()
{
    if (!m_shebieLab)
        m_shebieLab = Style::label(QStringLiteral("识别结果"), 14, Qt::black, this);
    return m_shebieLab;
}

QLabel* PictureDetailVC::fanyiLab()
{
    if (!m_fanyiLab)
        m_fanyiLab = Style::label(QStringLiteral("翻译结果"), 14, Qt::black, this);
    return m_fanyiLab;
}

// Made without a parent: setWidget in textArea hands it to the scroll area, which owns it from
// then on. The same holds for content1View.
QWidget* PictureDetailVC::contentView()
{
    if (!m_contentView)
        m_contentView = new QWidget();
    return m_contentView;
}

QWidget* PictureDetailVC::content1View()
{
    if (!m_content1View)
        m_content1View = new QWidget();
    return m_content1View;
}

QLabel* PictureDetailVC::shebieJieguoLab()
{
    if (!m_shebieJieguoLab)
        m_shebieJieguoLab = resultLabel(contentView());
    return m_shebieJieguoLab;
}

QLabel* PictureDetailVC::fanyijieguoLab()
{
    if (!m_fanyijieguoLab)
        m_fanyijieguoLab = resultLabel(content1View());
    return m_fanyijieguoLab;
}

QScrollArea* PictureDetailVC::scrollView()
{
    if (!m_scrollView) {
        // Puts the label into the document before the scroll area takes the document over, so the
        // area is complete even when no text has been set yet.
        shebieJieguoLab();
        m_scrollView = textArea(this, contentView());
    }
    return m_scrollView;
}

QScrollArea* PictureDetailVC::scroll1View()
{
    if (!m_scroll1View) {
        fanyijieguoLab();
        m_scroll1View = textArea(this, content1View());
    }
    return m_scroll1View;
}

HomeCustomView* PictureDetailVC::copy1Lab()
{
    if (!m_copy1Lab) {
        m_copy1Lab = textButton(this, QStringLiteral("复制"), Qt::white, Qt::black);
        ClickRecognizer::attach(m_copy1Lab, [this](ClickRecognizer&) { copySourceText(); });
    }
    return m_copy1Lab;
}

HomeCustomView* PictureDetailVC::copy2Lab()
{
    if (!m_copy2Lab) {
        m_copy2Lab = textButton(this, QStringLiteral("复制"), Qt::white, Qt::black);
        ClickRecognizer::attach(m_copy2Lab, [this](ClickRecognizer&) { copyResultText(); });
    }
    return m_copy2Lab;
}

void PictureDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The left half holds the picture, the right half the texts.
    Anchors::make(newLab()).top(this, 20).left(this, 10).size(80, 30);
    Anchors::make(oldLab()).top(this, 20).left(newLab(), 10, Anchors::Right).size(80, 30);
    Anchors::make(saveLab()).top(this, 20).left(oldLab(), 10, Anchors::Right).size(100, 30);
    // Centred 200 left of the middle and 400 wide, the picture ends exactly at the centre line,
    // where the text column starts. Moved down by 30, its 350 height runs from 145 above the
    // middle to 205 below it, which leaves room for the tabs.
    Anchors::make(imageImg()).centerY(this, 30).centerX(this, -200).size(400, 350);
    Anchors::make(langueLab()).top(this, 20).left(this, 0, Anchors::CenterX);
    Anchors::make(shebieLab()).top(langueLab(), 10, Anchors::Bottom).left(this, 0, Anchors::CenterX);
    // The column runs from the centre line to 10 before the right edge; in a window 820 wide that
    // is 400, the width of the document.
    Anchors::make(scrollView())
        .top(shebieLab(), 10, Anchors::Bottom)
        .left(this, 0, Anchors::CenterX)
        .right(this, -10)
        .height(200);
    Anchors::make(copy1Lab()).centerY(shebieLab()).right(this, -10).size(60, 25);
    Anchors::make(fanyiLab()).top(this, 30, Anchors::CenterY).left(this, 0, Anchors::CenterX);
    Anchors::make(scroll1View())
        .top(fanyiLab(), 10, Anchors::Bottom)
        .left(this, 0, Anchors::CenterX)
        .right(this, -10)
        .height(200);
    Anchors::make(copy2Lab()).centerY(fanyiLab()).right(this, -10).size(60, 25);
    // A record set before loading was applied to controls that had no place yet, so it is applied
    // again after the layout.
    if (m_model)
        applyModel();
}

// Keeps a copy of the record, so later changes to the caller's object do not reach this screen.
void PictureDetailVC::setModel(const PictureHistoryModel& model)
{
    m_model = model;
    applyModel();
}

void PictureDetailVC::applyModel()
{
    if (!m_model)
        return;
    imageImg()->setImage(PictureHistoryStore::newPicture(*m_model));
    langueLab()->setText(m_model->form + QStringLiteral(" => ") + m_model->to);
    // The label is fitted to the new names; otherwise it would keep the width of the earlier text
    // and could cut off a longer pair.
    langueLab()->adjustSize();
    setText(shebieJieguoLab(), contentView(), m_model->sourceText);
    setText(fanyijieguoLab(), content1View(), m_model->resultText);
}

// Label and document get the same height, so the scroller's range is that of the text: a text 320
// high in the 200 high area leaves 120 to scroll, one of 150 needs no scroller.
void PictureDetailVC::setText(QLabel* label, QWidget* content, const QString& text)
{
    label->setText(text);
    // The label can report 0 or a negative height when it has nothing to measure; 1 keeps the
    // geometry valid.
    const int height = qMax(1, label->heightForWidth(kTextSide));
    label->setGeometry(0, 0, kTextSide, height);
    content->resize(kTextSide, height);
}

// Asks the store for the picture again on each click instead of keeping both pictures here.
// Without a record the image area is given a null picture. The two colours are set as a pair in
// both tab methods, so one tab looks chosen at a time.
void PictureDetailVC::showTranslatedImage()
{
    imageImg()->setImage(m_model ? PictureHistoryStore::newPicture(*m_model) : QImage());
    newLab()->setLayerColor(chosenTabColor());
    oldLab()->setLayerColor(tabColor());
}

void PictureDetailVC::showSentImage()
{
    imageImg()->setImage(m_model ? PictureHistoryStore::oldPicture(*m_model) : QImage());
    newLab()->setLayerColor(tabColor());
    oldLab()->setLayerColor(chosenTabColor());
}

void PictureDetailVC::saveTranslatedImage()
{
    if (!m_model)
        return;
    // The bytes come from the record now, before the panel opens; a record
    // without a readable picture has nothing to save.
    const QImage picture = PictureHistoryStore::newPicture(*m_model);
    if (picture.isNull()) {
        TipTool::of(*this).showTip(this, QStringLiteral("保存失败"));
        return;
    }
    // The callback may run after this screen is gone, hence the guarded pointer. A successful save
    // gives no message; only a written value of false shows the tip.
    QPointer<PictureDetailVC> self(this);
    PictureSaver::savePng(
        m_desktop, this, picture, m_model->title + QStringLiteral(".png"), [self](bool written, const QString&) {
            if (self && !written)
                TipTool::of(*self).showTip(self, QStringLiteral("保存失败"));
        });
}

void PictureDetailVC::copySourceText()
{
    if (m_model)
        copy(m_model->sourceText);
}

void PictureDetailVC::copyResultText()
{
    if (m_model)
        copy(m_model->resultText);
}

void PictureDetailVC::copy(const QString& text)
{
    // The Clipboard mode is the ordinary copy-and-paste clipboard; a separate mouse selection, on
    // platforms that have one, is left alone.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
    TipTool::of(*this).showTip(this, QStringLiteral("复制成功"));
}
