#include "live/PXTranslatePagerVC.h"

#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LanguagePair.h"
#include "kit/LoadingView.h"
#include "kit/MouseTracker.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "live/LiveWindowSession.h"
#include "live/OptionPopUpButton.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
#include "network/api/LanguageListRequest.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

namespace {
std::function<void()>& microphoneCheck()
{
    static std::function<void()> f;
    return f;
}
std::function<void(std::function<void(bool)>)>& shareOpener()
{
    static std::function<void(std::function<void(bool)>)> f;
    return f;
}

const QString kServiceWeChat = QStringLiteral("corvel_kf01");
constexpr qint64 kMaxSubtitleLines = 3;

QString idleHint()
{
    return QStringLiteral(" 请开始翻译，如遇问题可在设置中切换节点或输入端，客服微信：") + kServiceWeChat;
}
}

void PXTranslatePagerVC::setMicrophoneCheck(std::function<void()> check)
{
    microphoneCheck() = std::move(check);
}

void PXTranslatePagerVC::setLiveShare(std::function<void(std::function<void(bool)>)> open)
{
    shareOpener() = std::move(open);
}

PXTranslatePagerVC::PXTranslatePagerVC(QWidget* parent)
    : ViewController(parent)
    , m_session(new LiveWindowSession(this,
          {
              .languagesReady = [this] { return languagesReady(); },
              .begin = [this] { return beginSession(); },
              .drawn =
                  [this](bool running) {
                      optionView()->sourceBtn()->setEnabled(!running);
                      optionView()->targetBtn()->setEnabled(!running);
                      optionView()->typeBtn()->setEnabled(!running);
                  },
              .transitionBegins =
                  [this] {
                      showConnecting(false);
                      tipStrLab()->setVisible(!(isPlaying || rows()->count() > 0));
                  },
              .running = [this] { showConnecting(false); },
              .stopped = [this] { showConnecting(false); },
              .interrupted = {},
              .forgetUser =
                  [this] {
                      // The share sheet of the user who left goes too.
                      if (m_tip1Window)
                          m_tip1Window->close();
                      tipStrLab()->setVisible(!isPlaying);
                  },
          },
          { .transitionOnInterruption = true, .quietUnstartedStop = true }))
    , switchModel(SystemSysSwitchModel::stored())
    , isPlaying(m_session->playing)
{
    setObjectName(QStringLiteral("PXTranslatePagerVC"));
    setPreferredContentSize(QSize(900, 200));
    setAttribute(Qt::WA_TranslucentBackground);
}

PXTranslatePagerVC::~PXTranslatePagerVC()
{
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

QLabel* PXTranslatePagerVC::tipLab()
{
    if (!m_tipLab) {
        m_tipLab = Style::label(QString(), systemFont14(), accentColor(), this, Qt::AlignCenter);
        m_tipLab->setObjectName(QStringLiteral("tipLab"));
        m_tipLab->hide();
    }
    return m_tipLab;
}

LoadingView* PXTranslatePagerVC::tipView()
{
    if (!m_tipView) {
        m_tipView = new LoadingView();
        m_tipView->setParent(this);
        m_tipView->hide();
        m_tipView->removeFromSuperview();
        connect(
            this, &QObject::destroyed, m_tipView, [view = QPointer<LoadingView>(m_tipView)] { delete view.data(); });
    }
    return m_tipView;
}

WindowHost* PXTranslatePagerVC::tip1Window()
{
    if (!m_tip1Window) {
        auto* window = new WindowHost();
        window->setObjectName(QStringLiteral("tip1Window"));
        window->setWindowTitle(QString());
        window->setHidesOnClose(true);
        window->setStyleMask(15);
        window->setBackgroundColor(Qt::white);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // The window takes the size of the sheet it holds, so its message
        // and button show whole.
        window->setContentController(ScreenTable::make(ScreenTable::shared().shareTip));
        window->center();
        connect(this, &QObject::destroyed, window, [window] { delete window; });
        m_tip1Window = window;
    }
    return m_tip1Window;
}

ImageView* PXTranslatePagerVC::openImg()
{
    if (!m_openImg) {
        m_openImg = new ImageView(QStringLiteral("translate_left"), this);
        m_openImg->setObjectName(QStringLiteral("openImg"));
        m_openImg->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(m_openImg, [this](ClickRecognizer&) { didTap(); });
        trackMouse(m_openImg, {}, [this](MouseMoveEvent e) {
            showIconTip(m_openImg,
                m_optionView && m_optionView->isHidden() ? QStringLiteral("展开") : QStringLiteral("收起"),
                e == MouseMoveEvent::entered, 0);
        });
    }
    return m_openImg;
}

QLabel* PXTranslatePagerVC::versionLab()
{
    if (!m_versionLab) {
        const QString version = AppInfo::shortVersion();
        m_versionLab = Style::label(version.isEmpty() ? QString() : QStringLiteral("珂沃翻译官：") + version,
            systemFont14(), colorAAAAAA(), this, Qt::AlignRight | Qt::AlignVCenter);
        m_versionLab->setObjectName(QStringLiteral("versionLab"));
    }
    return m_versionLab;
}

QLabel* PXTranslatePagerVC::tipStrLab()
{
    if (!m_tipStrLab) {
        m_tipStrLab = Style::label(idleHint(), systemFont(18, QFont::Black), Qt::white, this, Qt::AlignCenter);
        m_tipStrLab->setObjectName(QStringLiteral("tipStrLab"));
    }
    return m_tipStrLab;
}

TranslateOptionView* PXTranslatePagerVC::optionView()
{
    if (!m_optionView) {
        m_optionView = new TranslateOptionView(this);
        m_optionView->setObjectName(QStringLiteral("optionView"));
        QPointer<PXTranslatePagerVC> self = this;
        m_optionView->didSelectItem = [self](int code) {
            if (self)
                self->handleOptionMenu(code);
        };
        m_optionView->didSelectItem1 = [self](bool isTop) {
            if (self)
                self->tipLab()->setText(isTop ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
        };
        connect(m_optionView->typeBtn(), &QComboBox::activated, this, [this] { toSelct(); });
        connect(m_optionView->sourceBtn(), &QComboBox::activated, this, [this] { toSelctLeft(); });
        connect(m_optionView->targetBtn(), &QComboBox::activated, this, [this] { toSelctRight(); });
        const QList<QPair<QWidget*, QString>> captions = {
            { m_optionView->historyImg(), QStringLiteral("历史记录") },
            { m_optionView->headerImg(), QStringLiteral("个人中心") },
            { m_optionView->settingImg(), QStringLiteral("翻译设置") },
            { m_optionView->topImg(), QStringLiteral("取消置顶") },
            { m_optionView->shareImg(), QStringLiteral("实时字幕分享") },
        };
        for (const auto& [icon, caption] : captions) {
            QWidget* view = icon;
            const QString text = caption;
            trackMouse(view, {},
                [this, view, text](MouseMoveEvent e) { showIconTip(view, text, e == MouseMoveEvent::entered, 2); });
        }
    }
    return m_optionView;
}

SubtitleTableView* PXTranslatePagerVC::mTableView()
{
    if (!m_tableView) {
        m_tableView = new SubtitleTableView(this);
        m_tableView->setObjectName(QStringLiteral("mTableView"));
        // A row cut by the bar or the version label would read as broken:
        // only whole rows show.
        m_tableView->setShowsWholeRowsOnly(true);
        m_tableView->setDataSource([this] { return rows()->count(); },
            [this](int row, QWidget* reusable) -> QWidget* {
                auto* cell = qobject_cast<TranslateCell*>(reusable);
                if (!reusable)
                    cell = new TranslateCell();
                else if (!cell)
                    return reusable; // not a subtitle row: left as it is
                if (const PXTranslationHistoryDetailsModel* line = rows()->rowAt(row))
                    cell->setModel(*line);
                return cell;
            });
    }
    return m_tableView;
}

// ---- load -------------------------------------------------------------------

void PXTranslatePagerVC::viewDidLoad()
{
    new AnchorLayout(this);
    ImageView* open = openImg();
    TranslateOptionView* bar = optionView();
    mTableView(); // made in the stacking order: below the labels
    QLabel* version = versionLab();
    QLabel* hint = tipStrLab();
    Anchors::make(open).top(this, 20).left(this, 15).size(25, 25);
    Anchors::make(bar).centerY(open).left(open, 0, Anchors::Right).size(900, 40);
    Anchors::make(version).bottom(this, -10).right(this, -15);
    layoutScrollView(false);
    Anchors::make(hint).centerX(this).centerY(this, 20);

    QPointer<PXTranslatePagerVC> self = this;
    Queue::after(250, this, [self] {
        if (self)
            self->pinWindowOnTop();
    });
    Queue::after(500, this, [] {
        if (microphoneCheck())
            microphoneCheck()();
    });

    tipView()->showOver(this, QStringLiteral("语言加载中..."));
    const int type = languageListType();
    requestLanguageList(1, type);
    requestLanguageList(2, type);

    NotificationCenter::instance().observe(
        PXGlobalOptionManager::changTranslateSetting, this, [this](QObject*) { toChangeFontsize(); });
    tipLab()->raise();
    tipLab()->hide();
    NotificationCenter::instance().observe(
        PXGlobalOptionManager::changTranslateSettingMic, this, [this](QObject*) { toChangeMic(); });
    toChangeMic();

    m_session->setOverlay(tipView());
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

void PXTranslatePagerVC::hideEvent(QHideEvent* event)
{
    ViewController::hideEvent(event);
    // A minimised window keeps its session; a closed one stops and saves it.
    if (m_changingLevel || (window() && window()->isMinimized()))
        return;
    // The window is gone from the screen, so the stop runs without the
    // overlay; reopened, the window shows the last rows and the control idle.
    if (isPlaying) {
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
    if (translationType != superPrecision && SystemSysSwitchModel::usesOperatorRecognizer(switchModel))
        return 1;
    return 4;
}

QString PXTranslatePagerVC::sourceKey() const
{
    return translationType == superPrecision ? PersistKeys::LanguageKeys::leftTcSModel
                                             : PersistKeys::LanguageKeys::leftTcHModel;
}

QString PXTranslatePagerVC::targetKey() const
{
    return translationType == superPrecision ? PersistKeys::LanguageKeys::rightTcSModel
                                             : PersistKeys::LanguageKeys::rightTcHModel;
}

QString PXTranslatePagerVC::defaultSourceTitle() const
{
    return translationType == superPrecision ? QStringLiteral("英语（美国）") : QStringLiteral("英语");
}

QString PXTranslatePagerVC::defaultTargetTitle() const
{
    return translationType == superPrecision ? QStringLiteral("简体中文") : QStringLiteral("中文");
}

void PXTranslatePagerVC::requestLanguageList(int isOriginal, int type)
{
    QPointer<PXTranslatePagerVC> self = this;
    LanguageListRequest::fetch(
        type, isOriginal, [self, isOriginal](FResponseStatus status, const Json& json, const QString&) {
            if (self)
                self->handleLanguageList(status, json, isOriginal);
        });
}

void PXTranslatePagerVC::handleLanguageList(FResponseStatus status, const Json& json, int isOriginal)
{
    QPointer<PXTranslatePagerVC> self = this;
    Queue::after(700, this, [self] {
        if (self && self->m_tipView && !self->m_session->isTransitioning())
            self->m_tipView->dismiss();
    });
    if (status != FResponseStatus::success)
        return;
    const QList<LanguageListModel> list = LanguageListRequest::languages(json);
    if (isOriginal == 1) {
        leftLanguages = list;
        fillSourceLanguages();
    } else {
        rightLanguages = list;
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

LanguagePair PXTranslatePagerVC::languagePair()
{
    // A kept language the list lacks (it was chosen from the list of the
    // other engine) gives way to the engine type's own default, then to the
    // default of the list that was asked for (the cloud list serves both
    // types when the operator's recogniser is off), then the first language;
    // an empty list leaves no item selected and the previous language in
    // place.
    const bool cloudList = languageListType() == 4;
    LanguagePair pair(optionView()->sourceBtn(), optionView()->targetBtn());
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
    translationType = index;
    const int type = languageListType();
    requestLanguageList(1, type);
    requestLanguageList(2, type);
}

void PXTranslatePagerVC::toSelctLeft()
{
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
        PXGlobalOptionManager::shared().isMicRelay() ? QStringLiteral("麦克风声音") : QStringLiteral("系统声音"));
}

int PXTranslatePagerVC::windowHeightForLines(qint64 lines)
{
    // 100 points of rows per subtitle line, below the bar and above the
    // version label: one line gives the window's first 200 points.
    return 100 * (int(std::clamp<qint64>(lines, 1, kMaxSubtitleLines)) + 1);
}

int PXTranslatePagerVC::tableBottomInset()
{
    // The version label's line and its margin stay clear of the rows.
    return 10 + versionLab()->sizeHint().height() + 4;
}

void PXTranslatePagerVC::layoutScrollView(bool optionBarHidden)
{
    SubtitleTableView* table = mTableView();
    Anchors::Maker rows = Anchors::remake(table);
    if (optionBarHidden)
        rows.top(this);
    else
        rows.top(optionView(), 10, Anchors::Bottom);
    rows.left(this, m_tableLeft).right(this).bottom(this, -tableBottomInset());
    if (layout())
        layout()->activate();
}

void PXTranslatePagerVC::fitWindowToLines()
{
    const int height = windowHeightForLines(PXGlobalOptionManager::shared().subtitleLines());
    setPreferredContentSize(QSize(preferredContentSize().width(), height));
    QWidget* top = window();
    if (!top || top == this || top->height() == height)
        return;
    // The window grows or shrinks upwards: its bottom edge, where the
    // newest row is, stays put.
    const int rise = height - top->height();
    if (top->minimumHeight() == top->maximumHeight())
        top->setFixedHeight(height);
    else
        top->resize(top->width(), height);
    if (top->isVisible()) {
        QPoint position = top->pos() - QPoint(0, rise);
        if (const QScreen* screen = top->screen())
            position.setY(std::max(position.y(), screen->availableGeometry().top()));
        top->move(position);
    }
}

void PXTranslatePagerVC::toChangeFontsize()
{
    reloadRows();
    // The rows take the height of the chosen number of lines, below the
    // bar again, with the indent they had.
    fitWindowToLines();
    layoutScrollView(false);
    mTableView()->scrollToEnd();
}

void PXTranslatePagerVC::didTap()
{
    toggleOptionBar();
}

void PXTranslatePagerVC::toggleOptionBar()
{
    TranslateOptionView* bar = optionView();
    bar->setHidden(!bar->isHidden());
    const bool hidden = bar->isHidden();
    tipLab()->setText(hidden ? QStringLiteral("展开") : QStringLiteral("收起"));
    openImg()->setImageName(hidden ? QStringLiteral("translate_right") : QStringLiteral("translate_left"));
    m_tableLeft = kTableLeftAfterToggle;
    layoutScrollView(hidden);
    mTableView()->scrollToEnd();
}

// ---- option bar -----------------------------------------------------------

void PXTranslatePagerVC::setWindowLevel(int level)
{
    m_windowLevel = level;
    QWidget* top = window();
    if (!top || top == this)
        return;
    const bool visible = top->isVisible();
    // New window flags hide the window for a moment; that is not a close.
    m_changingLevel = true;
    top->setWindowFlag(Qt::WindowStaysOnTopHint, level != normalLevel);
    if (visible)
        top->show();
    m_changingLevel = false;
}

void PXTranslatePagerVC::pinWindowOnTop()
{
    setWindowLevel(overlayLevel);
}

void PXTranslatePagerVC::handleOptionMenu(int code)
{
    switch (code) {
    case TranslateOptionView::header:
        PXGlobalOptionManager::shared().showHomePage();
        break;
    case TranslateOptionView::start:
        m_session->press();
        break;
    case TranslateOptionView::setting:
        // Above this window, which is kept on top of the others.
        PXGlobalOptionManager::shared().settingWindow()->deminiaturizeAbove(this);
        break;
    case TranslateOptionView::top:
        setWindowLevel(m_windowLevel != normalLevel ? normalLevel : overlayLevel);
        break;
    case TranslateOptionView::share:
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
    if (!shareOpener())
        return;
    // The share sheet says sharing works: it shows once the share server
    // took the connection, and a refusal is said instead.
    QPointer<PXTranslatePagerVC> self = this;
    shareOpener()([self](bool connected) {
        if (!self)
            return;
        if (connected)
            self->tip1Window()->deminiaturize();
        else
            self->m_session->showNotice(QStringLiteral("弹幕分享失败：无法连接分享服务器，请稍后重试"));
    });
}

void PXTranslatePagerVC::showIconTip(QWidget* icon, const QString& caption, bool entered, int gap)
{
    QLabel* label = tipLab();
    if (!entered || !icon) {
        label->hide();
        return;
    }
    label->setText(caption);
    label->adjustSize();
    const QRect frame(icon->mapTo(this, QPoint(0, 0)), icon->size());
    label->move(frame.center().x() - label->width() / 2, frame.top() - gap - label->height());
    label->raise();
    label->show();
}

// ---- session --------------------------------------------------------------

bool PXTranslatePagerVC::languagesReady() const
{
    const int source = m_optionView ? m_optionView->sourceBtn()->currentIndex() : -1;
    const int target = m_optionView ? m_optionView->targetBtn()->currentIndex() : -1;
    const bool hasSource = (source >= 0 && source < leftLanguages.size()) || leftModel.has_value();
    const bool hasTarget = (target >= 0 && target < rightLanguages.size()) || rightModel.has_value();
    return hasSource && hasTarget;
}

QString PXTranslatePagerVC::historyLabel(int type)
{
    static const QStringList labels = { QStringLiteral("超精"), QStringLiteral("高精"), QStringLiteral("精准") };
    return type >= 0 && type < labels.size() ? labels[type] : QString();
}

QString PXTranslatePagerVC::historyTitle() const
{
    const QString prefix = PXGlobalOptionManager::shared().isMicRelay() ? QStringLiteral("同声传译(麦克风)")
                                                                        : QStringLiteral("同声传译(系统)");
    return prefix + QStringLiteral("(") + historyLabel(translationType) + QStringLiteral(")");
}

void PXTranslatePagerVC::toggleSession()
{
    m_session->toggle();
}

void PXTranslatePagerVC::finishTransition()
{
    m_session->finishTransition();
}

bool PXTranslatePagerVC::beginSession()
{
    const int source = optionView()->sourceBtn()->currentIndex();
    const int target = optionView()->targetBtn()->currentIndex();
    if (source >= 0 && source < leftLanguages.size())
        leftModel = leftLanguages[source];
    if (target >= 0 && target < rightLanguages.size())
        rightModel = rightLanguages[target];
    translationType = std::max(0, optionView()->typeBtn()->currentIndex());

    LiveSessionConfig config;
    if (translationType == superPrecision)
        config.engine = LiveEngineKind::cloudTranslation;
    else if (SystemSysSwitchModel::usesOperatorRecognizer(switchModel))
        config.engine = LiveEngineKind::operatorRecognizer;
    else
        config.engine = LiveEngineKind::cloudRecognition;
    config.source = leftModel.value_or(LanguageListModel());
    config.target = rightModel.value_or(LanguageListModel());
    config.micRelay = PXGlobalOptionManager::shared().isMicRelay();
    config.historyTitle = historyTitle();
    config.historyType = 0;
    if (!m_session->start(config))
        return false;
    showConnecting(LiveSession::shared().state() == LiveSessionState::starting);
    return true;
}

void PXTranslatePagerVC::showConnecting(bool connecting)
{
    if (connecting) {
        tipStrLab()->setText(QStringLiteral("连接中..."));
        tipStrLab()->show();
    } else if (tipStrLab()->text() != idleHint()) {
        tipStrLab()->setText(idleHint());
        tipStrLab()->setVisible(!isPlaying && rows()->count() == 0);
    }
}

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

void PXTranslatePagerVC::shareSubtitle(const QString& text, const QString& translation, bool isSentence)
{
    m_session->shareRow(text, translation, isSentence);
}
