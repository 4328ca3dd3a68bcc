/*
 * Joins the interpreting window's option bar, row table and language lists to a LiveWindowSession
 * that runs the session. viewDidLoad() lays out the views, asks for both language lists and then
 * hands the overlay, button, clock and table to m_session. The start item goes to
 * m_session->press(), which comes back through the hooks given in the constructor:
 * languagesReady() allows the start and beginSession() turns the pop-ups' selections into a
 * configuration. The engine type decides which language list is asked for, which keys remember the
 * choice and which engine runs, so a change of type requests the lists again.
 */
#include "live/PXTranslatePagerVC.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/LanguagePair.h"
#include "kit/LoadingView.h"
#include "kit/Palette.h"
#include "live/LiveWindowSession.h"
#include "live/OptionPopUpButton.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "platform/core/Defaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>

// The hooks reach into m_views, which is made after m_session because it takes the session's rows.
// That holds because LiveWindowSession's constructor calls none of them, and forgetUser waits for
// watchSession(). m_session has to be declared before isPlaying and m_views, which are initialised
// from it.
PXTranslatePagerVC::PXTranslatePagerVC(LiveServices services, const ScreenTable& screens, Hooks hooks, QWidget* parent)
    : ViewController(parent)
    , m_session(new LiveWindowSession(this, services,
          {
              .languagesReady = [this] { return languagesReady(); },
              .begin = [this] { return beginSession(); },
              .drawn =
                  [this](bool running) {
                      // Locked while running, since beginSession() reads the pop-ups once and a
                      // later change would not reach the session.
                      optionView()->sourceBtn()->setEnabled(!running);
                      optionView()->targetBtn()->setEnabled(!running);
                      optionView()->typeBtn()->setEnabled(!running);
                  },
              .transitionBegins =
                  [this] {
                      showConnecting(false);
                      // The control already has its new state here: a start hides the tip at once,
                      // and a stop brings it back only if the table is empty.
                      tipStrLab()->setVisible(!(isPlaying || rows()->count() > 0));
                  },
              .running = [this] { showConnecting(false); },
              .stopped = [this] { showConnecting(false); },
              .interrupted = {},
              .forgetUser =
                  [this] {
                      // The share sheet of the user who left goes too.
                      if (WindowHost* sheet = m_views.builtTip1Window())
                          sheet->close();
                      tipStrLab()->setVisible(!isPlaying);
                  },
          },
          { .transitionOnInterruption = true, .quietUnstartedStop = true }))
    , switchModel(SystemSysSwitchModel::stored(services.defaults))
    , isPlaying(m_session->playing)
    , m_services(services)
    , m_views(this, m_session->rows(), services.options, screens,
          {
              .optionMenu = [this](int code) { handleOptionMenu(static_cast<TranslateOptionView::Code>(code)); },
              .collapse = [this] { didTap(); },
              .typeChosen = [this] { toSelct(); },
              .sourceChosen = [this] { toSelctLeft(); },
              .targetChosen = [this] { toSelctRight(); },
          })
    , m_placement(this)
    , m_languageLists(services.network, this,
          [this] {
              LoadingView* overlay = m_views.builtTipView();
              // The same overlay serves the start and stop transition, so a list arriving then
              // must not take it down.
              if (overlay && !m_session->isTransitioning())
                  overlay->dismiss();
          })
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("PXTranslatePagerVC"));
    setPreferredContentSize(QSize(900, 200));
    setAttribute(Qt::WA_TranslucentBackground);
    // The window outlives a sign-out: the next user finds the option bar,
    // and its start button, shown.
    connect(&m_services.users, &UserSession::signedOut, this, [this] { m_views.restoreOptionBar(); });
}

PXTranslatePagerVC::~PXTranslatePagerVC()
{
    // Cuts the session off while the views the hooks reach still exist; as a child object,
    // m_session may be deleted later than m_views.
    m_session->leave();
}

SubtitleRows* PXTranslatePagerVC::rows() const
{
    return m_session->rows();
}

int PXTranslatePagerVC::timeStr() const
{
    return m_session->elapsedSeconds();
}

QString PXTranslatePagerVC::fileName() const
{
    return m_session->fileName();
}

const QList<PXTranslationHistoryDetailsModel>& PXTranslatePagerVC::dataArr() const
{
    return rows()->rows();
}

// ---- views ----------------------------------------------------------------

void PXTranslatePagerVC::showIconTip(QWidget* icon, const QString& caption, bool entered, int gap)
{
    m_views.showIconTip(icon, caption, entered, gap);
}

// ---- load -------------------------------------------------------------------

void PXTranslatePagerVC::viewDidLoad()
{
    m_views.layOut();
    QPointer<PXTranslatePagerVC> self = this;
    Queue::after(250, this, [self] {
        if (self)
            self->pinWindowOnTop();
    });
    Queue::after(500, this, [check = m_hooks.microphoneCheck] {
        if (check)
            check();
    });

    tipView()->showOver(this, QStringLiteral("语言加载中..."));
    const int type = languageListType();
    // 1 asks for the source list and 2 for the target list; the answer brings the number back to
    // handleLanguageList().
    requestLanguageList(1, type);
    requestLanguageList(2, type);

    m_services.notices.observe(
        PXGlobalOptionManager::changTranslateSetting, this, [this](QObject*) { toChangeFontsize(); });
    tipLab()->raise();
    tipLab()->hide();
    m_services.notices.observe(
        PXGlobalOptionManager::changTranslateSettingMic, this, [this](QObject*) { toChangeMic(); });
    toChangeMic();

    TranslateOptionView* bar = optionView();
    m_session->setOverlay(tipView());
    // In ButtonLook's order: black on white when idle, white on orange when running. The views are
    // handed over before watchSession(), so the first signals find them.
    m_session->setStartButton(bar->startBtn(),
        { QStringLiteral("开始"), QStringLiteral("结束"), Qt::white, rgbColor(236, 122, 39), Qt::black, Qt::white });
    m_session->setClock(bar->timeLab());
    m_session->bindRows(mTableView());
    m_session->watchSession();
}

void PXTranslatePagerVC::showEvent(QShowEvent* event)
{
    ViewController::showEvent(event);
    // Settings stored before the window was built set its height too.
    if (isViewLoaded())
        fitWindowToLines();
}

// A hide event alone does not mean a close. It can also come while m_placement changes the
// window's level, and stopping then would end a running session just because the user pinned or
// unpinned the window.
void PXTranslatePagerVC::hideEvent(QHideEvent* event)
{
    ViewController::hideEvent(event);
    // A minimised window keeps its session; a closed one stops and saves it.
    if (m_placement.changingLevel() || (window() && window()->isMinimized()))
        return;
    // The window is gone from the screen, so the stop runs without the
    // overlay; reopened, the window shows the last rows and the control idle.
    if (isPlaying) {
        // Cleared first because showConnecting() reads it. The session is stopped last, so what it
        // emits meanwhile finds the control idle.
        isPlaying = false;
        m_session->drawStartButton();
        showConnecting(false);
        tipStrLab()->setVisible(rows()->count() == 0);
        stopInterpreting();
    }
}

// ---- languages ------------------------------------------------------------

int PXTranslatePagerVC::languageListType() const
{
    // List 1 goes with the operator's recogniser, list 4 with the cloud: superPrecision gets 4
    // whatever the switch says, and the other types get 4 when the operator's recogniser is off.
    if (translationType != TranslationType::superPrecision && SystemSysSwitchModel::usesOperatorRecognizer(switchModel))
        return 1;
    return 4;
}

QString PXTranslatePagerVC::sourceKey() const
{
    // superPrecision keeps its languages under keys of its own and the other types share one set,
    // so a choice made for one side does not overwrite the other's.
    return translationType == TranslationType::superPrecision ? PersistKeys::LanguageKeys::leftTcSModel
                                                              : PersistKeys::LanguageKeys::leftTcHModel;
}

QString PXTranslatePagerVC::targetKey() const
{
    return translationType == TranslationType::superPrecision ? PersistKeys::LanguageKeys::rightTcSModel
                                                              : PersistKeys::LanguageKeys::rightTcHModel;
}

QString PXTranslatePagerVC::defaultSourceTitle() const
{
    return translationType == TranslationType::superPrecision ? QStringLiteral("英语（美国）") : QStringLiteral("英语");
}

QString PXTranslatePagerVC::defaultTargetTitle() const
{
    return translationType == TranslationType::superPrecision ? QStringLiteral("简体中文") : QStringLiteral("中文");
}

void PXTranslatePagerVC::requestLanguageList(int isOriginal, int type)
{
    m_languageLists.request(type, isOriginal,
        [this](FResponseStatus status, const Json& json, int side) { handleLanguageList(status, json, side); });
}

void PXTranslatePagerVC::handleLanguageList(FResponseStatus status, const Json& json, int isOriginal)
{
    const std::optional<QList<LanguageListModel>> list = m_languageLists.receive(status, json);
    if (!list)
        return;
    if (isOriginal == 1) {
        leftLanguages = *list;
        fillSourceLanguages();
    } else {
        rightLanguages = *list;
        fillTargetLanguages();
    }
}

void PXTranslatePagerVC::fillSourceLanguages()
{
    fillLanguages(true);
}

void PXTranslatePagerVC::fillTargetLanguages()
{
    fillLanguages(false);
}

// Built anew for each use, because the keys and defaults follow translationType, which toSelct()
// changes.
LanguagePair PXTranslatePagerVC::languagePair()
{
    // A kept language the list lacks (it was chosen from the list of the
    // other engine) gives way to the engine type's own default, then to the
    // default of the list that was asked for (the cloud list serves both
    // types when the operator's recogniser is off), then the first language;
    // an empty list leaves no item selected and the previous language in
    // place.
    const bool cloudList = languageListType() == 4;
    LanguagePair pair(m_services.defaults, optionView()->sourceBtn(), optionView()->targetBtn());
    // Example: for a type other than superPrecision with the operator's recogniser off, the
    // language kept under leftTcHModel is tried first, then 英语, then 英语（美国）, the default of the
    // cloud list. For superPrecision both titles are the same, so the second adds nothing.
    pair.setRules(LanguagePair::source,
        { sourceKey(), defaultSourceTitle(), LanguagePopUp::Missing::selectNothing,
            { defaultSourceTitle(), cloudList ? QStringLiteral("英语（美国）") : QStringLiteral("英语") } });
    pair.setRules(LanguagePair::target,
        { targetKey(), defaultTargetTitle(), LanguagePopUp::Missing::selectNothing,
            { defaultTargetTitle(), cloudList ? QStringLiteral("简体中文") : QStringLiteral("中文") } });
    return pair;
}

void PXTranslatePagerVC::fillLanguages(bool source)
{
    const QList<LanguageListModel>& list = source ? leftLanguages : rightLanguages;
    const int index = languagePair().fill(source ? LanguagePair::source : LanguagePair::target, list);
    // Nothing could be selected; leftModel or rightModel keeps the earlier language, which
    // beginSession() can still use.
    if (index < 0)
        return;
    if (source && list.size() >= 2)
        leftModel = list[index];
    else if (!source && !list.isEmpty())
        rightModel = list[index];
}

void PXTranslatePagerVC::toSelct()
{
    const int index = optionView()->typeBtn()->currentIndex();
    if (index < 0)
        return;
    // The pop-up's position is used as the enum value, so its items must stand in the enum's
    // order. It is set before languageListType(), which reads it.
    translationType = static_cast<TranslationType>(index);
    const int type = languageListType();
    requestLanguageList(1, type);
    requestLanguageList(2, type);
}

void PXTranslatePagerVC::toSelctLeft()
{
    // leftModel is not touched here; beginSession() reads the pop-up when the session starts.
    languagePair().choose(LanguagePair::source, leftLanguages);
}

void PXTranslatePagerVC::toSelctRight()
{
    languagePair().choose(LanguagePair::target, rightLanguages);
}

// ---- settings -------------------------------------------------------------

void PXTranslatePagerVC::toChangeMic()
{
    optionView()->equipmentLab()->setText(
        m_services.options.isMicRelay() ? QStringLiteral("麦克风声音") : QStringLiteral("系统声音"));
}

void PXTranslatePagerVC::fitWindowToLines()
{
    m_placement.fitToLines(m_services.options.subtitleLines());
}

void PXTranslatePagerVC::toChangeFontsize()
{
    reloadRows();
    // The rows take the height of the chosen number of lines, below the
    // bar again, with the indent they had.
    fitWindowToLines();
    m_views.placeTable(false);
    mTableView()->scrollToEnd();
}

void PXTranslatePagerVC::didTap()
{
    toggleOptionBar();
}

void PXTranslatePagerVC::toggleOptionBar()
{
    m_views.toggleOptionBar();
}

// ---- option bar -----------------------------------------------------------

void PXTranslatePagerVC::setWindowLevel(int level)
{
    m_placement.setLevel(level);
}

void PXTranslatePagerVC::pinWindowOnTop()
{
    setWindowLevel(overlayLevel);
}

void PXTranslatePagerVC::handleOptionMenu(TranslateOptionView::Code code)
{
    switch (code) {
    case TranslateOptionView::Code::header:
        m_services.options.showHomePage();
        break;
    case TranslateOptionView::Code::start:
        m_session->press();
        break;
    case TranslateOptionView::Code::setting:
        // Above this window, which is kept on top of the others.
        m_services.options.settingWindow()->deminiaturizeAbove(this);
        break;
    case TranslateOptionView::Code::top:
        // A level other than normal goes back to normal. As viewDidLoad() has the window pinned
        // after a moment, the first press after that unpins it and the next pins it again.
        setWindowLevel(windowLevel() != normalLevel ? normalLevel : overlayLevel);
        break;
    case TranslateOptionView::Code::share:
        if (isPlaying) {
            openLiveShare();
        } else {
            m_session->showNotice(QStringLiteral("请先开始翻译功能"));
        }
        break;
    default:
        break;
    }
}

void PXTranslatePagerVC::openLiveShare()
{
    if (!m_hooks.liveShare)
        return;
    // The share sheet says sharing works: it shows once the share server
    // took the connection, and a refusal is said instead.
    QPointer<PXTranslatePagerVC> self = this;
    m_hooks.liveShare([self](bool connected) {
        if (!self)
            return;
        if (connected)
            self->tip1Window()->deminiaturize();
        else
            self->m_session->showNotice(QStringLiteral("弹幕分享失败：无法连接分享服务器，请稍后重试"));
    });
}

// ---- session --------------------------------------------------------------

bool PXTranslatePagerVC::languagesReady() const
{
    const TranslateOptionView* bar = m_views.builtOptionView();
    const int source = bar ? bar->sourceBtn()->currentIndex() : -1;
    const int target = bar ? bar->targetBtn()->currentIndex() : -1;
    // Either a valid selection or a language kept from before will do, the same two sources
    // beginSession() draws on. If the lists are empty after a failed request, a leftModel and
    // rightModel set earlier still allow a start.
    const bool hasSource = (source >= 0 && source < leftLanguages.size()) || leftModel.has_value();
    const bool hasTarget = (target >= 0 && target < rightLanguages.size()) || rightModel.has_value();
    return hasSource && hasTarget;
}

QString PXTranslatePagerVC::historyLabel(TranslationType type)
{
    static const QStringList labels = { QStringLiteral("超精"), QStringLiteral("高精"), QStringLiteral("精准") };
    // The type's value is the position in the table: 0 gives 超精, and 3, being outside, gives an
    // empty label.
    const int index = static_cast<int>(type);
    return index >= 0 && index < labels.size() ? labels[index] : QString();
}

QString PXTranslatePagerVC::historyTitle() const
{
    const QString prefix
        = m_services.options.isMicRelay() ? QStringLiteral("同声传译(麦克风)") : QStringLiteral("同声传译(系统)");
    return prefix + QStringLiteral("(") + historyLabel(translationType) + QStringLiteral(")");
}

// Unlike press(), this neither checks a start nor flips the control; the caller has to give
// isPlaying its new value before.
void PXTranslatePagerVC::toggleSession()
{
    m_session->toggle();
}

void PXTranslatePagerVC::finishTransition()
{
    m_session->finishTransition();
}

// Runs inside toggle(), when the control already counts as playing; returning false makes toggle()
// put it back to idle.
bool PXTranslatePagerVC::beginSession()
{
    const int source = optionView()->sourceBtn()->currentIndex();
    const int target = optionView()->targetBtn()->currentIndex();
    // An index of -1, or one past the end of the list, keeps the model set earlier.
    if (source >= 0 && source < leftLanguages.size())
        leftModel = leftLanguages[source];
    if (target >= 0 && target < rightLanguages.size())
        rightModel = rightLanguages[target];
    // No selection (-1) becomes 0, the first type. This has to be settled before the engine is
    // chosen and historyTitle() is called, as both use it.
    translationType = static_cast<TranslationType>(std::max(0, optionView()->typeBtn()->currentIndex()));

    LiveSessionConfig config;
    // Follows the same conditions as languageListType(): the operator's engine goes with list 1,
    // both cloud engines with list 4.
    if (translationType == TranslationType::superPrecision)
        config.engine = LiveEngineKind::cloudTranslation;
    else if (SystemSysSwitchModel::usesOperatorRecognizer(switchModel))
        config.engine = LiveEngineKind::operatorRecognizer;
    else
        config.engine = LiveEngineKind::cloudRecognition;
    config.source = leftModel.value_or(LanguageListModel());
    config.target = rightModel.value_or(LanguageListModel());
    config.micRelay = m_services.options.isMicRelay();
    config.historyTitle = historyTitle();
    config.historyType = 0;
    if (!m_session->start(config))
        return false;
    // The session may be past starting by now, so its state is read instead of assumed. If it is
    // still starting, the running hook takes the hint down later.
    showConnecting(m_services.session.state() == LiveSessionState::starting);
    return true;
}

void PXTranslatePagerVC::showConnecting(bool connecting)
{
    // The second argument is true only with the control idle and the table empty, the rule the
    // transitionBegins hook applies to the tip as well.
    m_views.showConnecting(connecting, !isPlaying && rows()->count() == 0);
}

// Goes straight to the stop, without the overlay of toggle(); hideEvent() uses it for a window
// already off the screen.
void PXTranslatePagerVC::stopInterpreting()
{
    m_session->stop();
}

void PXTranslatePagerVC::tickElapsedTime(int seconds)
{
    m_session->showClock(seconds);
}

void PXTranslatePagerVC::reloadRows()
{
    m_session->reloadTable();
}

// The test for this window's own session sits in the row handler of bindRows(), not in shareRow(),
// so a row passed in here is sent without it.
void PXTranslatePagerVC::shareSubtitle(const QString& text, const QString& translation, bool isSentence)
{
    m_session->shareRow(text, translation, isSentence);
}
