/*
 * Connects the translation panel's buttons to choosing a picture, sending it, storing the answer
 * and showing the result or the history. The chosen picture is kept in the panel's image view,
 * which the start and enlarge steps read. A start passes through translatePicture to the network,
 * and the reply comes back to handlePictureTranslation, which ends in an error tip or in a stored
 * record and the detail view. The home screen, the panel and the overlays are held by guarded
 * pointers, since they can go away while a file panel or a request is open.
 */
#include "picture/PictureTranslateFlow.h"

#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/ProgressHUD.h"
#include "kit/SaveLocation.h"
#include "kit/TimedTip.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "picture/LookPictrueAlertView.h"
#include "picture/PictrueTranslateResView.h"
#include "picture/PictureHistoryView.h"
#include "picture/PictureTranslateDetailView.h"
#include "picture/PictureTranslateView.h"
#include "picture/PictureTranslator.h"
#include "picture/PictureUploadLimits.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Desktop.h"
#include "records/PictureHistoryStore.h"

#include <algorithm>

// The panel is the QObject parent, so the flow is deleted with it. The error tip is in turn a
// child of the flow, which is why the destructor does not delete it.
PictureTranslateFlow::PictureTranslateFlow(
    Desktop& desktop, Defaults& defaults, FNetworkTool& network, QWidget* home, PictureTranslateView* panel)
    : QObject(panel)
    , m_desktop(desktop)
    , m_defaults(defaults)
    , m_network(network)
    , m_home(home)
    , m_panel(panel)
    , m_errorView(new TimedTip(this))
{
    PictrueTranslateResView* area = panel->resView();
    ClickRecognizer::attach(area->useBtn(), [this](ClickRecognizer&) { imgtap1(); });
    ClickRecognizer::attach(area->uploadBtn(), [this](ClickRecognizer&) { imgtap2(); });
    ClickRecognizer::attach(area->startBtn(), [this](ClickRecognizer&) { imgtap3(); });
    ClickRecognizer::attach(area->resImg(), [this](ClickRecognizer&) { imgtap11(); });
}

PictureTranslateFlow::~PictureTranslateFlow()
{
    // The overlays are not children of the flow; laid over the home screen
    // they may already have gone with it.
    delete m_loadingView.data();
    delete m_lookImgView.data();
    delete m_pictureDetailView.data();
    delete m_historyView.data();
}

LoadingView* PictureTranslateFlow::loadingView()
{
    // This overlay and the three built below have no parent at first. If one is destroyed together
    // with the widget it was laid over, its QPointer becomes null and the next call builds a fresh
    // one.
    if (!m_loadingView)
        m_loadingView = new LoadingView();
    return m_loadingView;
}

TimedTip* PictureTranslateFlow::errorView()
{
    return m_errorView;
}

LookPictrueAlertView* PictureTranslateFlow::lookImgView()
{
    if (!m_lookImgView)
        m_lookImgView = new LookPictrueAlertView(m_desktop);
    return m_lookImgView;
}

PictureTranslateDetailView* PictureTranslateFlow::pictureDetailView()
{
    if (!m_pictureDetailView)
        m_pictureDetailView = new PictureTranslateDetailView(m_desktop);
    return m_pictureDetailView;
}

PictureHistoryView* PictureTranslateFlow::historyView()
{
    if (!m_historyView)
        m_historyView = new PictureHistoryView(m_desktop, m_defaults);
    return m_historyView;
}

void PictureTranslateFlow::imgtap1()
{
    if (!m_home)
        return;
    PictureHistoryView* list = historyView();
    list->attachTo(m_home);
    // The history view is reused, so the rows are read from the store at each opening; that way
    // records added since the last one appear. The rows must be set before the reload, which
    // builds the list from them.
    list->setDataArr(PictureHistoryStore::rows(m_defaults));
    list->reloadData();
}

void PictureTranslateFlow::choosePicture(
    Desktop& desktop, QWidget* parent, std::function<void(const QStringList&)> completion)
{
    Desktop::FileChoice choice;
    choice.filters
        = { Desktop::extensionFilter({ QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("jpg") }) };
    choice.folder = SaveLocation::pictureFolder();
    desktop.chooseFileToOpen(parent, choice, [completion = std::move(completion)](const std::optional<QString>& path) {
        // The completion is called for a cancelled panel too, with an empty list, which
        // pickedPicture turns into no value.
        if (completion)
            completion(path ? QStringList { *path } : QStringList());
    });
}

std::optional<QImage> PictureTranslateFlow::pickedPicture(const QStringList& paths)
{
    if (paths.isEmpty()) {
        Log::line(QStringLiteral("点击取消"));
        return std::nullopt;
    }
    for (const QString& path : paths)
        Log::line(QStringLiteral("路径是=") + path);
    // Every path is logged, but only the first one is read.
    return PictureUploadLimits::readFitted(paths.first());
}

void PictureTranslateFlow::imgtap2()
{
    if (!m_home)
        return;
    QPointer<PictureTranslateFlow> self(this);
    choosePicture(m_desktop, m_home, [self](const QStringList& paths) {
        if (self)
            self->loadPickedPicture(paths);
    });
}

void PictureTranslateFlow::loadPickedPicture(const QStringList& paths)
{
    // A picture beyond the panel's limits is taken made smaller; only a
    // file that cannot be read is refused.
    const std::optional<QImage> picture = pickedPicture(paths);
    // No value means the panel was cancelled, and the picture chosen earlier stays. That differs
    // from a null picture below, which stands for a file that could not be read.
    if (!picture || !m_panel)
        return;
    // The refused file leaves the area without a picture, so that nothing
    // picked before is sent in its place, and says so.
    if (picture->isNull()) {
        m_panel->resView()->resImg()->clear();
        if (m_home)
            showError(QStringLiteral("图片读取失败"));
        return;
    }
    m_panel->resView()->resImg()->setImage(*picture);
}

void PictureTranslateFlow::imgtap3()
{
    if (!m_panel)
        return;
    const QImage picture = m_panel->resView()->resImg()->image();
    if (picture.isNull()) {
        if (m_home)
            showError(QStringLiteral("请先选择图片"));
        return;
    }
    // Nothing to send before the languages are set (a quarter second).
    if (!m_panel->leftModel || !m_panel->rightModel)
        return;
    translatePicture(picture);
}

// Both language models must be set before this is called, because they are dereferenced without a
// check here; imgtap3 makes sure of it.
void PictureTranslateFlow::translatePicture(const QImage& picture)
{
    if (!m_home || !m_panel)
        return;
    // Brought within the limits here as well, since this method can be called with a picture that
    // did not come through the file panel.
    const QImage sent = PictureUploadLimits::fitted(picture);
    loadingView()->showOver(m_home, QStringLiteral("识别中..."));
    QPointer<PictureTranslateFlow> self(this);
    const FNetworkTool::AskedBy asking(m_home);
    PictureTranslator::translate(m_network, sent, *m_panel->leftModel, *m_panel->rightModel, this,
        [self, sent](FResponseStatus status, const Json& reply) {
            if (self)
                self->handlePictureTranslation(status, reply, sent);
        });
}

void PictureTranslateFlow::handlePictureTranslation(FResponseStatus status, const Json& reply, const QImage& sent)
{
    if (!m_home)
        return;
    // Taken down before the outcome is looked at, so that none of the branches below leaves the
    // loading overlay up.
    loadingView()->dismiss();
    // If the panel or its language is gone by now, the name is left empty and the reply is still
    // handled.
    const QString fromName = m_panel && m_panel->leftModel ? m_panel->leftModel->name : QString();
    const QString toName = m_panel && m_panel->rightModel ? m_panel->rightModel->name : QString();
    const PictureTranslator::Result result = PictureTranslator::handle(status, reply, sent, fromName, toName);
    switch (result.outcome) {
    case PictureTranslator::Outcome::failed:
    case PictureTranslator::Outcome::badPicture:
        showError(QStringLiteral("翻译失败"));
        return;
    case PictureTranslator::Outcome::refused:
        // Unlike the two outcomes above with their fixed text, a refusal shows the message carried
        // in the result.
        showError(result.errorMessage);
        return;
    case PictureTranslator::Outcome::record:
        break;
    }
    const std::optional<PictureHistoryModel> stored
        = PictureHistoryStore::append(m_defaults, result.record, result.sent, result.translated);
    PictureTranslateDetailView* detail = pictureDetailView();
    detail->attachTo(m_home);
    // When storing fails there is no stored record, so the fresh one is shown instead; the user
    // still sees the translation, with a tip that it was not saved.
    detail->setModel(stored.value_or(result.record));
    if (!stored)
        TipAlertView::of(*detail).showMessage(detail, PictureHistoryStore::notSavedMessage(), QStringLiteral("确定"));
}

void PictureTranslateFlow::showError(const QString& text)
{
    // The notice duration is in seconds and the tip takes milliseconds: 2.5 gives 2500, while 0.8
    // gives 800 and is raised to the minimum of 1500.
    if (m_home)
        m_errorView->show(m_home, text, std::max(kErrorMs, int(ProgressHUD::noticeDuration(text) * 1000)));
}

void PictureTranslateFlow::imgtap11()
{
    if (!m_home || !m_panel)
        return;
    // The enlarged picture is laid over the home screen's parent when there is one, and otherwise
    // over the home screen itself.
    QWidget* host = m_home->parentWidget() ? m_home->parentWidget() : m_home.data();
    LookPictrueAlertView* alert = lookImgView();
    alert->attachTo(host);
    alert->iconImg()->setImage(m_panel->resView()->resImg()->image());
}
