/*
 * Joins the panel's views to one DocumentTranslationFlow. Upload, refresh, copy and language
 * choices go to the flow, which answers through callbacks set in the constructor. The result card
 * is redrawn from the flow's stored record, so the panel keeps no copy of the job. Loading starts
 * from a timer, after the callbacks are in place. The guide and the loading view are built on
 * first use and deleted in the destructor.
 */
#include "document/DocTranslateAlertView.h"

#include "document/DocTranslateResView.h"
#include "document/DocTranslateTopView.h"
#include "document/DocTranslateUsrView.h"
#include "document/DocumentFlowSteps.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/Palette.h"
#include "kit/PopUpButton.h"
#include "kit/Style.h"
#include "kit/TimedTip.h"
#include "platform/ui/Anchors.h"
#include "records/PersistKeys.h"

#include <QLabel>
#include <QTimer>

namespace {
// Adds vertical centring to the given horizontal alignment, so callers pass only the horizontal
// part. Wrapping starts on; the constructor turns it off for the one-line notes.
QLabel* note(const QString& text, int px, const QColor& color, QWidget* parent, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel* lab = Style::label(text, px, color, parent, align | Qt::AlignVCenter);
    lab->setWordWrap(true);
    return lab;
}

const QColor kRed(255, 59, 48);

// The picture is as wide as the panel, 330, so a change to one width needs the same change to the
// other.
HomeCardLook cardLook()
{
    HomeCardLook look;
    look.panelSize = { 330, 550 };
    look.panelRadius = 15;
    look.pictureSize = { 330, 209 };
    look.headerTop = 10;
    look.titleWraps = false;
    look.arrowCursor = false;
    return look;
}
}

// The flow gets the keys under which the two languages are remembered, and the titles to fall back
// on when nothing is remembered: 英语 as source, 中文 as target.
DocTranslateAlertView::DocTranslateAlertView(
    Desktop& desktop, Defaults& defaults, FNetworkTool& network, QWidget* parent, DocumentPollClock::Factory pollClocks)
    : HomeCardFrame(QStringLiteral("文档翻译"), QStringLiteral("tip_bg"), parent, cardLook())
    , m_desktop(desktop)
    , m_flow(new DocumentTranslationFlow(defaults, network,
          { PersistKeys::LanguageKeys::leftWdModel, PersistKeys::LanguageKeys::rightWdModel, QStringLiteral("英语"),
              QStringLiteral("中文") },
          this, std::move(pollClocks)))
    , m_topView(new DocTranslateTopView(bgView()))
    , m_resView(new DocTranslateResView(bgView()))
    , m_tipLab(note(QStringLiteral("——支持以下格式(40M以内)——"), 10, kRed, bgView()))
    , m_tipImg(new ImageView(QStringLiteral("doc_tip"), bgView()))
    , m_tip2Lab(note(
          QStringLiteral(
              ".译文保留原格式，支持图表等多种排版\n.文档中的图片，不支持翻译\n.翻译前请确认好语种，否则可能翻译失败"),
          10, color333333(), bgView()))
    , m_tip3Lab(note(QStringLiteral("需要选择对应格式文件才能显示该类型文件"), 12, kRed, bgView()))
    , m_tip0Lab(note(
          QStringLiteral(
              "word、ppt、excel、pdf、xliff单个文件最大为10M，txt最大为1M，html最大为5M，且内容不超过500.000个字符"),
          10, kRed, bgView(), Qt::AlignHCenter))
    , m_tip4Lab(note(QStringLiteral("说明：翻译记录仅保留三天.请尽早复制到浏览器下载打开"), 12, kRed, bgView()))
    , m_errorView(new TimedTip(this))
{
    setObjectName(QStringLiteral("DocTranslateAlertView"));
    // These three notes are anchored without a width, so they stay on one line and take the width
    // of their text. The wrapping m_tip0Lab gets a fixed width of 250 instead.
    m_tipLab->setWordWrap(false);
    m_tip4Lab->setWordWrap(false);
    m_tip3Lab->setWordWrap(false);

    // The card's own order: picture, close, title, bar, result card, notes.
    m_tipLab->raise();
    m_tipImg->raise();
    m_tip2Lab->raise();
    m_tip3Lab->raise();
    m_tip0Lab->raise();
    m_tip4Lab->raise();

    // From here each view hangs from the bottom of the one above, so a changed height moves
    // everything below it. The bar starts 10 under the title and is 40 high, the result card takes
    // 200, and the first note follows after 10: 260 below the title's bottom edge.
    Anchors::make(m_topView).centerX(bgView()).top(tip1Lab(), 10, Anchors::Bottom).size(300, 40);
    Anchors::make(m_resView).left(bgView()).right(bgView()).top(m_topView, 0, Anchors::Bottom).height(200);
    Anchors::make(m_tipLab).centerX(bgView()).top(m_resView, 10, Anchors::Bottom);
    Anchors::make(m_tipImg).centerX(bgView()).top(m_tipLab, 10, Anchors::Bottom).size(150, 40);
    Anchors::make(m_tip0Lab).centerX(bgView()).top(m_tipImg, 10, Anchors::Bottom).width(250);
    Anchors::make(m_tip2Lab).left(bgView(), 60).top(m_tip0Lab, 10, Anchors::Bottom);
    Anchors::make(m_tip3Lab).centerX(bgView()).top(m_tip2Lab, 10, Anchors::Bottom);
    Anchors::make(m_tip4Lab).centerX(bgView()).top(m_tip3Lab, 10, Anchors::Bottom);

    // activated() is sent for the user's choices, not for changes made by code, so filling a
    // pop-up does not come back here as a choice.
    connect(m_topView->sourceBtn(), &QComboBox::activated, this, &DocTranslateAlertView::toSelct);
    connect(m_topView->targetBtn(), &QComboBox::activated, this, &DocTranslateAlertView::toSelct1);
    // The box is built with sample texts, so it stays hidden until updateResult() has a record to
    // write into it.
    m_resView->bgView()->hide();
    ClickRecognizer::attach(m_resView->useBtn(), [this](ClickRecognizer&) { useTap(); });
    ClickRecognizer::attach(m_resView->uploadBtn(), [this](ClickRecognizer&) { upLoadTap(); });
    ClickRecognizer::attach(m_resView->reflshImg(), [this](ClickRecognizer&) { didTap2(); });
    ClickRecognizer::attach(m_resView->sureLab(), [this](ClickRecognizer&) { didTap3(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    closeOnBackdropClickThrough([this] { didTap1(); });

    m_flow->languagesChanged = [this](int kind) { fill(kind); };
    m_flow->recordChanged = [this] { updateResult(); };
    // Switching on goes through tipView(), which builds the view if needed. Switching off looks at
    // the pointer itself, so no view is built just to be dismissed.
    m_flow->uploadingChanged = [this](bool on) {
        if (on)
            tipView()->showOver(this, QStringLiteral("上传中"));
        else if (m_tipView)
            m_tipView->dismiss();
    };
    m_flow->notice = [this](const QString& text, int ms) { m_errorView->show(this, text, ms); };

    // With this as the context object, the call is dropped if the panel is destroyed before the
    // 250 ms are over.
    QTimer::singleShot(250, this, [this] { startLoading(); });
}

DocTranslateAlertView::~DocTranslateAlertView()
{
    // Both views are created without a parent, so one that was never shown would have no other
    // owner. The QPointers turn null if a view has already been destroyed, and deleting null does
    // nothing.
    delete m_useView.data();
    delete m_tipView.data();
}

DocTranslateUsrView* DocTranslateAlertView::useView()
{
    if (!m_useView)
        m_useView = new DocTranslateUsrView();
    return m_useView;
}

LoadingView* DocTranslateAlertView::tipView()
{
    if (!m_tipView)
        m_tipView = new LoadingView();
    return m_tipView;
}

// The stored record is drawn at once, without waiting for either language list.
void DocTranslateAlertView::startLoading()
{
    m_flow->loadLanguages(DocumentTranslationFlow::Source);
    m_flow->loadLanguages(DocumentTranslationFlow::Target);
    updateResult();
}

void DocTranslateAlertView::fill(int kind)
{
    PopUpButton* popUp = kind == DocumentTranslationFlow::Source ? m_topView->sourceBtn() : m_topView->targetBtn();
    DocumentFlowSteps::fillLanguages(*m_flow, kind, popUp);
}

void DocTranslateAlertView::fillSourceLanguages()
{
    fill(DocumentTranslationFlow::Source);
}

void DocTranslateAlertView::fillTargetLanguages()
{
    fill(DocumentTranslationFlow::Target);
}

void DocTranslateAlertView::toSelct(int)
{
    // The index argument is ignored and the pop-up's current row is read, so a direct call with
    // any number stores the row that is selected.
    m_flow->choose(DocumentTranslationFlow::Source, m_topView->sourceBtn()->currentIndex());
}

void DocTranslateAlertView::toSelct1(int)
{
    m_flow->choose(DocumentTranslationFlow::Target, m_topView->targetBtn()->currentIndex());
}

void DocTranslateAlertView::upLoadTap()
{
    DocumentFlowSteps::chooseDocument(
        m_desktop, this, *m_flow, m_errorView, [this](const QStringList& paths) { documentChosen(paths); });
}

void DocTranslateAlertView::documentChosen(const QStringList& paths)
{
    // A cancelled file panel arrives as an empty list. Of several paths only the first is
    // uploaded.
    if (paths.isEmpty())
        return;
    uploadDocument(paths.first());
}

void DocTranslateAlertView::uploadDocument(const QString& path)
{
    m_flow->uploadDocument(path);
}

void DocTranslateAlertView::useTap()
{
    useView()->attachTo(this);
}

void DocTranslateAlertView::didTap1()
{
    removeFromSuperview();
}

void DocTranslateAlertView::didTap2()
{
    m_flow->refresh();
}

void DocTranslateAlertView::didTap3()
{
    m_flow->copyLink();
}

// Runs at loading and whenever the flow reports a changed record. It first puts the card into a
// plain state, with no icons, the text beside its label and the normal colour; the status branches
// then add only what differs.
void DocTranslateAlertView::updateResult()
{
    const std::optional<DocumentTranslationModel> record = m_flow->storedRecord();
    DocTranslateResView* card = m_resView;
    if (!record) {
        card->bgView()->hide();
        card->iconImg()->show();
        card->tipLab()->show();
        return;
    }
    card->bgView()->show();
    card->iconImg()->hide();
    card->tipLab()->hide();
    // recordLines() returns exactly three strings, which the fixed indexes 0 to 2 rely on.
    const QStringList lines = DocumentFlowSteps::recordLines(*record);
    card->res1Lab()->setText(lines[0]);
    card->res2Lab()->setText(lines[1]);
    card->res3Lab()->setText(lines[2]);
    card->statusImg()->hide();
    card->reflshImg()->hide();
    card->placeResultAfterIcon(false);
    Style::setTextColor(card->resLab(), color333333());

    if (record->status == QLatin1String("0")) {
        card->resLab()->setText(QStringLiteral("文件翻译中"));
        Style::setTextColor(card->resLab(), accentColor());
        // The copy button and the refresh picture share the right end of the status row, so the
        // button is hidden while refresh is shown.
        card->sureLab()->hide();
        card->statusImg()->setImageName(QStringLiteral("loading"));
        card->statusImg()->show();
        card->reflshImg()->show();
        card->placeResultAfterIcon(true);
    } else if (record->status == QLatin1String("1")) {
        card->resLab()->setText(QStringLiteral("文件翻译成功"));
        Style::setTextColor(card->resLab(), DocStyle::succeeded());
        card->sureLab()->show();
        card->statusImg()->setImageName(QStringLiteral("success"));
        card->statusImg()->show();
        card->placeResultAfterIcon(true);
    } else if (record->status == QLatin1String("-1")) {
        card->resLab()->setText(QStringLiteral("文件翻译失败"));
        Style::setTextColor(card->resLab(), failureColor());
        // A failed job has no link to copy. It shows no icon either, so the text keeps the place
        // beside its label set above.
        card->sureLab()->hide();
    }
    // The label has no anchored width, so it is resized to the text just set.
    card->resLab()->adjustSize();
}
