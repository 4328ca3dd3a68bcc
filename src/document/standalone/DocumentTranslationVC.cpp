/*
 * Shows the document translation as one screen and leaves the work to a DocumentTranslationFlow it
 * owns. User actions go down as calls to the flow, and results come back through the four hooks
 * set in the constructor, which refill a pop-up, redraw the record, or show the overlay and tips.
 * Views are created when their accessor is first called, so hooks and layout can ask for them in
 * whatever order they run. What the result lines show is read from the stored record, not from the
 * flow's members.
 */
#include "document/standalone/DocumentTranslationVC.h"

#include "document/DocumentFlowSteps.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomTipView.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/Style.h"
#include "kit/TimedTip.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "records/PersistKeys.h"

#include <QLabel>

namespace {
QLabel* recordLine(const QString& text, QWidget* parent)
{
    return Style::label(text, 14, Qt::black, parent);
}

PopUpButton* popUp(QWidget* parent)
{
    auto* button = new PopUpButton(15, parent);
    ViewExt::setLayerBackgroundColor(button, Qt::white);
    ViewExt::setCornerRadiusEx(button, 5);
    return button;
}
}

DocumentTranslationVC::DocumentTranslationVC(
    Desktop& desktop, Defaults& defaults, QWidget* parent, DocumentPollClock::Factory pollClocks)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_flow(new DocumentTranslationFlow(defaults,
          { PersistKeys::LanguageKeys::leftWdModel, PersistKeys::LanguageKeys::rightWdModel,
              QStringLiteral("英文(美国)"), QStringLiteral("中文") },
          this, std::move(pollClocks)))
{
    setObjectName(QStringLiteral("DocumentTranslationVC"));
    m_flow->languagesChanged = [this](int kind) { fill(kind); };
    m_flow->recordChanged = [this] { updateResult(); };
    // The overlay is created on the first upload; the check on m_tipView keeps an end signal from
    // creating one just to dismiss it.
    m_flow->uploadingChanged = [this](bool on) {
        if (on)
            tipView()->showOver(this, QStringLiteral("上传中"));
        else if (m_tipView)
            m_tipView->dismiss();
    };
    // The text itself selects the tip, so this literal must stay equal to the one copyLink sends;
    // a different wording would appear as an error tip.
    m_flow->notice = [this](const QString& text, int ms) {
        if (text == QStringLiteral("复制成功"))
            successView()->show(this, ms);
        else
            errorView()->show(this, text, ms);
    };
}

DocumentTranslationVC::~DocumentTranslationVC()
{
    // The overlay is created without a parent, so it is deleted here. The QPointer is null if it
    // was never made or is already gone, and deleting null does nothing.
    delete m_tipView.data();
}

QString DocumentTranslationVC::noteText()
{
    return QStringLiteral(".译文保留原格式，支持图表等多种排版\n.文档中的图片，不支持翻译n\n"
                          "注: 支持doc、docx、xls、xlsx、ppt、pptx、xml、html、htm、txt、pdf格式，文件大小限制40M内");
}

PopUpButton* DocumentTranslationVC::sourceBtn()
{
    if (!m_sourceBtn) {
        m_sourceBtn = popUp(this);
        // activated is sent for a user's choice only, not when code changes the index, so filling
        // the pop-up does not store a language.
        connect(m_sourceBtn, &QComboBox::activated, this, &DocumentTranslationVC::toSelct);
    }
    return m_sourceBtn;
}

PopUpButton* DocumentTranslationVC::targetBtn()
{
    if (!m_targetBtn) {
        m_targetBtn = popUp(this);
        connect(m_targetBtn, &QComboBox::activated, this, &DocumentTranslationVC::toSelct1);
    }
    return m_targetBtn;
}

ImageView* DocumentTranslationVC::changeImg()
{
    if (!m_changeImg) {
        m_changeImg = new ImageView(QStringLiteral("translate_change2"), this);
        ClickRecognizer::attach(m_changeImg, [this](ClickRecognizer&) { didTap(); });
    }
    return m_changeImg;
}

HomeCustomView* DocumentTranslationVC::selectLab()
{
    if (!m_selectLab) {
        m_selectLab = new HomeCustomView(this);
        DocStyle::textButton(m_selectLab, QStringLiteral("选择文件"), Qt::white, Qt::black, 10);
        ClickRecognizer::attach(m_selectLab, [this](ClickRecognizer&) { didTap(); });
    }
    return m_selectLab;
}

QLabel* DocumentTranslationVC::tipLab()
{
    if (!m_tipLab) {
        m_tipLab = Style::label(noteText(), 12, QColor(255, 59, 48), this);
        m_tipLab->setWordWrap(true);
    }
    return m_tipLab;
}

QLabel* DocumentTranslationVC::res1Lab()
{
    // The sample text is not what the user reads: viewDidLoad ends with updateResult, which either
    // hides this line or replaces its text.
    if (!m_res1Lab)
        m_res1Lab = recordLine(QStringLiteral("文件名称:测试英文txt"), this);
    return m_res1Lab;
}

QLabel* DocumentTranslationVC::res2Lab()
{
    if (!m_res2Lab)
        m_res2Lab = recordLine(QStringLiteral("时间:2023-08-07 14:50:29"), this);
    return m_res2Lab;
}

QLabel* DocumentTranslationVC::res3Lab()
{
    if (!m_res3Lab)
        m_res3Lab = recordLine(QStringLiteral("翻译语言:中文(简体)"), this);
    return m_res3Lab;
}

QLabel* DocumentTranslationVC::res5Lab()
{
    if (!m_res5Lab)
        m_res5Lab = recordLine(QStringLiteral("状态:文件翻译成功"), this);
    return m_res5Lab;
}

HomeCustomView* DocumentTranslationVC::sureLab()
{
    // The title set here also acts as state: updateResult changes it with the record's status, and
    // didTap2 reads it to pick the action.
    if (!m_sureLab) {
        m_sureLab = new HomeCustomView(this);
        DocStyle::textButton(m_sureLab, QStringLiteral("复制译文下载链接"), Qt::white, Qt::black, 10);
        ClickRecognizer::attach(m_sureLab, [this](ClickRecognizer&) { didTap2(); });
    }
    return m_sureLab;
}

LoadingView* DocumentTranslationVC::tipView()
{
    if (!m_tipView)
        m_tipView = new LoadingView();
    return m_tipView;
}

TimedTip* DocumentTranslationVC::errorView()
{
    if (!m_errorView)
        m_errorView = new TimedTip(this);
    return m_errorView;
}

TimedTip* DocumentTranslationVC::successView()
{
    if (!m_successView) {
        m_successView = new TimedTip(this);
        // This tip has one fixed text, set once; errorView gets its text at each show.
        m_successView->view()->tipLab()->setText(QStringLiteral("复制成功"));
    }
    return m_successView;
}

void DocumentTranslationVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The other top views take their vertical centre from this button, and the record lines hang
    // below the source pop-up in a chain. Across, the icon sits in the middle with a pop-up 20
    // away on either side: at a width of 900 the icon spans 437 to 463, the source 287 to 417 and
    // the target 483 to 613.
    Anchors::make(selectLab()).top(this, 9).right(this, -30).size(100, 25);
    Anchors::make(changeImg()).centerX(this).centerY(selectLab()).size(26, 18);
    Anchors::make(sourceBtn()).right(changeImg(), -20, Anchors::Left).centerY(selectLab()).size(130, 34);
    Anchors::make(targetBtn()).left(changeImg(), 20, Anchors::Right).centerY(selectLab()).size(130, 34);
    Anchors::make(tipLab()).left(this, 20).right(this, -20).bottom(this, -20).height(54);
    Anchors::make(res1Lab()).left(sourceBtn()).top(sourceBtn(), 80, Anchors::Bottom);
    Anchors::make(res2Lab()).left(sourceBtn()).top(res1Lab(), 5, Anchors::Bottom);
    Anchors::make(res3Lab()).left(sourceBtn()).top(res2Lab(), 5, Anchors::Bottom);
    Anchors::make(res5Lab()).left(sourceBtn()).top(res3Lab(), 5, Anchors::Bottom);
    Anchors::make(sureLab()).left(res5Lab(), 30, Anchors::Right).centerY(res5Lab()).size(150, 25);

    m_flow->loadLanguages(DocumentTranslationFlow::Source);
    m_flow->loadLanguages(DocumentTranslationFlow::Target);
    // Needs no reply from the server, so a document remembered from an earlier run shows at once.
    updateResult();
}

void DocumentTranslationVC::fill(int kind)
{
    DocumentFlowSteps::fillLanguages(
        *m_flow, kind, kind == DocumentTranslationFlow::Source ? sourceBtn() : targetBtn());
}

void DocumentTranslationVC::toSelct(int)
{
    // The index is read from the pop-up and the argument is ignored; choose refuses -1, the value
    // for no selection.
    m_flow->choose(DocumentTranslationFlow::Source, sourceBtn()->currentIndex());
}

void DocumentTranslationVC::toSelct1(int)
{
    m_flow->choose(DocumentTranslationFlow::Target, targetBtn()->currentIndex());
}

void DocumentTranslationVC::didTap()
{
    DocumentFlowSteps::chooseDocument(
        m_desktop, this, *m_flow, errorView(), [this](const QStringList& paths) { documentChosen(paths); });
}

void DocumentTranslationVC::documentChosen(const QStringList& paths)
{
    // An empty list leaves the earlier selection and any running upload as they are. Of several
    // paths the whole list is kept, but only the first is uploaded.
    if (paths.isEmpty())
        return;
    selectImgArr = paths;
    m_flow->uploadDocument(paths.first());
}

void DocumentTranslationVC::didTap2()
{
    const std::optional<DocumentTranslationModel> record = m_flow->storedRecord();
    if (!record)
        return;
    // While the title asks for the result, a tap sends a single status request without starting a
    // poll. If the reply brings status 1, the flow updates the record, updateResult changes the
    // title, and the next tap copies the link. filePath is set first because endPoll may have
    // cleared it.
    if (sureLab()->titleLab()->text() == QStringLiteral("获取结果")) {
        m_flow->filePath = record->orginPath;
        m_flow->requestStatus();
        return;
    }
    m_flow->copyLink();
}

void DocumentTranslationVC::updateResult()
{
    const std::optional<DocumentTranslationModel> record = m_flow->storedRecord();
    const QList<QWidget*> lines = { res1Lab(), res2Lab(), res3Lab(), res5Lab(), sureLab() };
    // Without a record all five views are hidden together, so no text of an earlier document stays
    // visible.
    for (QWidget* view : lines)
        view->setVisible(bool(record));
    if (!record)
        return;
    const QStringList texts = DocumentFlowSteps::recordLines(*record);
    res1Lab()->setText(texts[0]);
    res2Lab()->setText(texts[1]);
    res3Lab()->setText(texts[2]);
    // Statuses 0 and -1 both offer to ask again, and only 1 offers the link. Another value matches
    // no branch and leaves the status line and the button title as they were.
    if (record->status == QLatin1String("0")) {
        res5Lab()->setText(QStringLiteral("状态：文件翻译中"));
        sureLab()->titleLab()->setText(QStringLiteral("获取结果"));
    } else if (record->status == QLatin1String("1")) {
        res5Lab()->setText(QStringLiteral("状态：文件翻译成功"));
        sureLab()->titleLab()->setText(QStringLiteral("复制译文下载链接"));
    } else if (record->status == QLatin1String("-1")) {
        res5Lab()->setText(QStringLiteral("状态：文件翻译失败"));
        sureLab()->titleLab()->setText(QStringLiteral("获取结果"));
    }
    // The anchors give these labels a position but no size, so each is fitted to its new text;
    // otherwise a longer one could be cut off.
    for (QLabel* lab : { res1Lab(), res2Lab(), res3Lab(), res5Lab() })
        lab->adjustSize();
}
