/*
 * Runs picture translation in a window of its own, from picking a file to showing the result. A
 * picked picture is put into the image area, and startTranslation takes it from there, so that
 * area holds the picture waiting to be sent. translatePicture uploads it with the two chosen
 * languages, and handlePictureTranslation stores a good reply and opens it in the result window.
 * The language lists must be filled before the pop-ups are loaded, because the pop-up positions
 * index into them. The history and result windows are built on first use and reused.
 */
#include "picture/standalone/PictureTranslationVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomTipView.h"
#include "kit/DocStyle.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/LanguagePair.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/Style.h"
#include "kit/TimedTip.h"
#include "kit/ViewExtensions.h"
#include "kit/standalone/TipTool.h"
#include "picture/PictureTranslateFlow.h"
#include "picture/PictureTranslateView.h"
#include "picture/PictureTranslator.h"
#include "picture/PictureUploadLimits.h"
#include "picture/standalone/PictureDetailVC.h"
#include "picture/standalone/PictureHistoryVC.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/PictureHistoryStore.h"

#include <QLabel>

namespace {
PopUpButton* popUp(QWidget* parent)
{
    auto* button = new PopUpButton(15, parent);
    ViewExt::setLayerBackgroundColor(button, Qt::white);
    ViewExt::setCornerRadiusEx(button, 5);
    ViewExt::setBorderWidth(button, 1);
    ViewExt::setBorderColor(button, QColor(0xDD, 0xDD, 0xDD));
    return button;
}

HomeCustomView* blackButton(QWidget* parent, const QString& title)
{
    auto* view = new HomeCustomView(parent);
    DocStyle::textButton(view, title, Qt::white, Qt::black, 5);
    return view;
}
}

PictureTranslationVC::PictureTranslationVC(Desktop& desktop, Defaults& defaults, FNetworkTool& network, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_defaults(defaults)
    , m_network(network)
{
    setObjectName(QStringLiteral("PictureTranslationVC"));
}

// These three are created without a parent, so no widget tree deletes them. The pointers are
// guarded: one that was not built, or is already gone, is null and deleting it does nothing.
PictureTranslationVC::~PictureTranslationVC()
{
    delete m_tipView.data();
    delete m_historyWindow.data();
    delete m_detailWindow.data();
}

QList<LanguageListModel> PictureTranslationVC::buildLanguageList(int kind)
{
    return PictureTranslateView::makeLanguageList(kind);
}

QString PictureTranslationVC::noteText()
{
    return QStringLiteral("注:支持png、jpeg、jpg、bmp格式，图片大小限制5M内，宽高不超过4000*4000");
}

PopUpButton* PictureTranslationVC::sourceBtn()
{
    if (!m_sourceBtn) {
        m_sourceBtn = popUp(this);
        // The activated signal comes from a choice by the user and not from setting the index in
        // code, so filling the pop-up does not run toSelct.
        connect(m_sourceBtn, &QComboBox::activated, this, &PictureTranslationVC::toSelct);
    }
    return m_sourceBtn;
}

PopUpButton* PictureTranslationVC::targetBtn()
{
    if (!m_targetBtn) {
        m_targetBtn = popUp(this);
        connect(m_targetBtn, &QComboBox::activated, this, &PictureTranslationVC::toSelct1);
    }
    return m_targetBtn;
}

// Created on first use and kept for later uploads. It has no parent; showOver is given the view to
// cover each time.
LoadingView* PictureTranslationVC::tipView()
{
    if (!m_tipView)
        m_tipView = new LoadingView();
    return m_tipView;
}

TimedTip* PictureTranslationVC::errorView()
{
    if (!m_errorView)
        m_errorView = new TimedTip(this);
    return m_errorView;
}

ImageView* PictureTranslationVC::changeImg()
{
    if (!m_changeImg) {
        m_changeImg = new ImageView(QStringLiteral("translate_change1"), this);
        ClickRecognizer::attach(m_changeImg, [this](ClickRecognizer&) { pickPicture(); });
    }
    return m_changeImg;
}

HomeCustomView* PictureTranslationVC::selectLab()
{
    if (!m_selectLab) {
        m_selectLab = blackButton(this, QStringLiteral("选择图片"));
        ClickRecognizer::attach(m_selectLab, [this](ClickRecognizer&) { pickPicture(); });
    }
    return m_selectLab;
}

HomeCustomView* PictureTranslationVC::historyLab()
{
    if (!m_historyLab) {
        m_historyLab = blackButton(this, QStringLiteral("历史记录"));
        ClickRecognizer::attach(m_historyLab, [this](ClickRecognizer&) { showHistory(); });
    }
    return m_historyLab;
}

HomeCustomView* PictureTranslationVC::sureLab()
{
    if (!m_sureLab) {
        m_sureLab = blackButton(this, QStringLiteral("确认上传"));
        ClickRecognizer::attach(m_sureLab, [this](ClickRecognizer&) { startTranslation(); });
    }
    return m_sureLab;
}

QLabel* PictureTranslationVC::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(noteText(), 12, Qt::red, this);
    return m_tipLab;
}

ImageView* PictureTranslationVC::selectImg()
{
    if (!m_selectImg) {
        m_selectImg = new ImageView(this);
        m_selectImg->setScaling(ImageView::Scaling::ProportionallyDown);
        m_selectImg->setCornerRadius(10);
        // A click on the picture opens the newest stored record, which need not belong to the
        // picture shown.
        ClickRecognizer::attach(m_selectImg, [this](ClickRecognizer&) { showLatestRecord(); });
    }
    return m_selectImg;
}

WindowHost* PictureTranslationVC::historyWindow()
{
    if (!m_historyWindow)
        m_historyWindow = PictureHistoryVC::makeWindow(new PictureHistoryVC(m_desktop, m_defaults));
    return m_historyWindow;
}

// Unlike historyWindow, this does not build anything: it gives null until the history has been
// opened once.
PictureHistoryVC* PictureTranslationVC::historyVC() const
{
    return m_historyWindow ? qobject_cast<PictureHistoryVC*>(m_historyWindow->contentController()) : nullptr;
}

PictureDetailVC* PictureTranslationVC::vc()
{
    // The screen is made together with its window, so asking for either one builds both and the
    // two stay a pair.
    if (!m_vc)
        detailWindow();
    return m_vc;
}

WindowHost* PictureTranslationVC::detailWindow()
{
    if (!m_detailWindow) {
        m_vc = new PictureDetailVC(m_desktop);
        m_detailWindow = PictureHistoryVC::makeWindow(m_vc);
    }
    return m_detailWindow;
}

void PictureTranslationVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(historyLab()).top(this, 9).left(this, 25).size(100, 30);
    Anchors::make(selectLab()).top(this, 9).right(this, -25).size(100, 30);
    // The icon sits in the middle and the pop-ups are placed from it. With a width of 26 and gaps
    // of 20, each pop-up starts 33 from the centre line and, being 130 wide, ends 163 from it.
    Anchors::make(changeImg()).centerX(this).centerY(selectLab()).size(26, 18);
    Anchors::make(sourceBtn()).right(changeImg(), -20, Anchors::Left).centerY(selectLab()).size(130, 34);
    Anchors::make(targetBtn()).left(changeImg(), 20, Anchors::Right).centerY(selectLab()).size(130, 34);
    Anchors::make(selectImg()).center(this).size(800, 350);
    Anchors::make(sureLab()).right(this, -20).bottom(this, -20).size(100, 30);
    Anchors::make(tipLab()).left(this, 20).centerY(sureLab());

    // The list has to be there before loadSourceLanguages, which fills the pop-up from it and
    // picks leftModel out of it. The target side follows the same order.
    leftLanguages = buildLanguageList(1);
    loadSourceLanguages();
    rightLanguages = buildLanguageList(2);
    loadTargetLanguages();
}

// A stored language the list does not hold falls back to the default.
LanguagePair PictureTranslationVC::languagePair()
{
    // Built anew for each call from the settings and the two pop-ups, so the same rules apply when
    // a list is filled and when a choice is made. Each side has its own settings key and default
    // name, which keeps the two choices apart.
    LanguagePair pair(m_defaults, sourceBtn(), targetBtn());
    pair.setRules(LanguagePair::source,
        { PersistKeys::LanguageKeys::leftTpModel, QStringLiteral("自动检测"), LanguagePopUp::Missing::selectDefault });
    pair.setRules(LanguagePair::target,
        { PersistKeys::LanguageKeys::rightTpModel, QStringLiteral("中文"), LanguagePopUp::Missing::selectDefault });
    return pair;
}

void PictureTranslationVC::loadSourceLanguages()
{
    const int index = languagePair().fill(LanguagePair::source, leftLanguages);
    // A negative index means no row was selected, as no row can be taken from the list then; the
    // model keeps its earlier value, which may be none.
    if (index >= 0)
        leftModel = leftLanguages.at(index);
}

void PictureTranslationVC::loadTargetLanguages()
{
    const int index = languagePair().fill(LanguagePair::target, rightLanguages);
    if (index >= 0)
        rightModel = rightLanguages.at(index);
}

void PictureTranslationVC::toSelct(int)
{
    Log::line(QString::number(sourceBtn()->currentIndex()));
    // The signal's argument is ignored; the row comes from choose, which works on the pop-up
    // itself. The method can therefore be called with any number after the pop-up's index has been
    // set.
    const int index = languagePair().choose(LanguagePair::source, leftLanguages);
    if (index >= 0)
        leftModel = leftLanguages.at(index);
}

void PictureTranslationVC::toSelct1(int)
{
    const int index = languagePair().choose(LanguagePair::target, rightLanguages);
    if (index >= 0)
        rightModel = rightLanguages.at(index);
}

void PictureTranslationVC::pickPicture()
{
    // The file panel may answer after this screen has been destroyed; the guarded pointer then
    // drops the answer.
    QPointer<PictureTranslationVC> self(this);
    PictureTranslateFlow::choosePicture(m_desktop, this, [self](const QStringList& paths) {
        if (self)
            self->loadPickedPicture(paths);
    });
}

void PictureTranslationVC::loadPickedPicture(const QStringList& paths)
{
    // A picture beyond the screen's limits is taken made smaller.
    const std::optional<QImage> picture = PictureTranslateFlow::pickedPicture(paths);
    // No value means there is no picture to take, and the earlier picture and paths stay. A value
    // holding a null picture is a different case: a file was picked but could not be read, so the
    // paths are replaced and the area is emptied below.
    if (!picture)
        return;
    selectImgArr = paths;
    // A file that cannot be read leaves the area empty.
    if (picture->isNull())
        selectImg()->clear();
    else
        selectImg()->setImage(*picture);
}

void PictureTranslationVC::showHistory()
{
    historyWindow()->deminiaturize();
}

void PictureTranslationVC::startTranslation()
{
    // The picture comes from the image area and not from the paths, so the file is not read a
    // second time and may have been moved since.
    const QImage picture = selectImg()->image();
    if (picture.isNull()) {
        TipTool::of(*this).showTip(this, QStringLiteral("请先选择图片"));
        return;
    }
    if (!leftModel || !rightModel)
        return;
    translatePicture(picture);
}

void PictureTranslationVC::translatePicture(const QImage& picture)
{
    // Checked here as well as in startTranslation, since this method can be called directly and
    // both models are dereferenced below.
    if (!leftModel || !rightModel)
        return;
    // Brings the longest side down to 4000 and keeps the proportions: 6000 x 3000 becomes 4000 x
    // 2000. A picture within the limit passes unchanged. The lambda holds this same image, so the
    // record is made with the picture handed to the upload, even if another one is picked
    // meanwhile.
    const QImage sent = PictureUploadLimits::fitted(picture);
    tipView()->showOver(this, QStringLiteral("识别中..."));
    QPointer<PictureTranslationVC> self(this);
    PictureTranslator::translate(
        m_network, sent, *leftModel, *rightModel, this, [self, sent](FResponseStatus status, const Json& reply) {
            if (self)
                self->handlePictureTranslation(status, reply, sent);
        });
}

void PictureTranslationVC::handlePictureTranslation(FResponseStatus status, const Json& reply, const QImage& sent)
{
    // Taken down before the outcome is looked at, because several outcomes return early and would
    // leave it covering the window. The field is used instead of the getter so that a reply
    // handled without a shown indicator does not create one.
    if (m_tipView)
        m_tipView->dismiss();
    const PictureTranslator::Result result = PictureTranslator::handle(
        status, reply, sent, leftModel ? leftModel->name : QString(), rightModel ? rightModel->name : QString());
    switch (result.outcome) {
    case PictureTranslator::Outcome::failed:
        // A refusal's message is the REST client's to show; a call that got
        // no answer at all says so here.
        if (status == FResponseStatus::failure)
            errorView()->show(this, QStringLiteral("翻译失败"), kErrorMs);
        return;
    case PictureTranslator::Outcome::refused:
        errorView()->show(this, QStringLiteral("提示"), kErrorMs);
        return;
    case PictureTranslator::Outcome::badPicture:
        errorView()->show(this, QStringLiteral("翻译失败"), kErrorMs);
        return;
    case PictureTranslator::Outcome::record:
        break;
    }
    // Storing comes before showing, so the window gets the record as the store returned it. An
    // empty result means it was not saved; the window then opens with the unsaved record, so the
    // texts can still be read, and the tip follows.
    const std::optional<PictureHistoryModel> stored
        = PictureHistoryStore::append(m_defaults, result.record, result.sent, result.translated);
    vc()->setModel(stored.value_or(result.record));
    detailWindow()->deminiaturize();
    if (!stored)
        TipTool::of(*this).showTip(this, PictureHistoryStore::notSavedMessage());
}

void PictureTranslationVC::showLatestRecord()
{
    const PictureHistoryRows rows = PictureHistoryStore::rows(m_defaults);
    // With nothing stored the click does nothing, and the result window is not built.
    if (rows.isEmpty())
        return;
    // The rows run from oldest to newest, so the last one is the latest: with 3 rows that is index
    // 2.
    vc()->setModel(rows.at(rows.count() - 1));
    detailWindow()->deminiaturize();
}
