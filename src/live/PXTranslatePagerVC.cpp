#include "live/PXTranslatePagerVC.h"

#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/LanguagePopUp.h"
#include "kit/LoadingView.h"
#include "kit/MouseTracker.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "live/LiveStartChecks.h"
#include "live/OptionPopUpButton.h"
#include "live/TranslateOptionView.h"
#include "live/rows/SubtitleTableView.h"
#include "live/rows/TranslateCell.h"
#include "network/LanguageListRequest.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Queue.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "speech/share/SubtitleTool.h"

#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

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
std::function<void(const QString&)>& shareWriter()
{
    static std::function<void(const QString&)> f;
    return f;
}

const QString kServiceWeChat = QStringLiteral("corvel_kf01");
constexpr qint64 kMaxSubtitleLines = 3;
constexpr int kTransitionMs = 1500;

QString idleHint()
{
    return QStringLiteral(" 请开始翻译，如遇问题可在设置中切换节点或输入端，客服微信：") + kServiceWeChat;
}
}

void PXTranslatePagerVC::setMicrophoneCheck(std::function<void()> check)
{
    microphoneCheck() = std::move(check);
}

void PXTranslatePagerVC::setLiveShare(
    std::function<void(std::function<void(bool)>)> open, std::function<void(const QString&)> write)
{
    shareOpener() = std::move(open);
    shareWriter() = std::move(write);
}

PXTranslatePagerVC::PXTranslatePagerVC(QWidget* parent)
    : ViewController(parent)
    , switchModel(SystemSysSwitchModel::stored())
    , m_rows(new SubtitleRows(this))
{
    setObjectName(QStringLiteral("PXTranslatePagerVC"));
    setPreferredContentSize(QSize(900, 200));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&UserSession::shared(), &UserSession::signedOut, this, &PXTranslatePagerVC::forgetSignedOutUser);
}

void PXTranslatePagerVC::forgetSignedOutUser()
{
    m_rows->clear();
    m_sessionId = 0;
    if (m_tip1Window)
        m_tip1Window->close();
    if (!isViewLoaded())
        return;
    if (isPlaying && !LiveSession::shared().isActive()) {
        isPlaying = false;
        drawStartButton();
    }
    optionView()->timeLab()->setText(QStringLiteral("0s"));
    tipStrLab()->setVisible(!isPlaying);
}

PXTranslatePagerVC::~PXTranslatePagerVC()
{
    if (isPlaying && LiveSession::shared().sessionId() == m_sessionId) {
        LiveSession::shared().stop();
        PXGlobalOptionManager::shared().setIsTranslate(false);
    }
}

int PXTranslatePagerVC::timeStr() const
{
    const LiveSession& session = LiveSession::shared();
    return session.sessionId() == m_sessionId && m_sessionId ? session.timeStr() : 0;
}

QString PXTranslatePagerVC::fileName() const
{
    const LiveSession& session = LiveSession::shared();
    return session.sessionId() == m_sessionId && m_sessionId ? session.fileName() : QString();
}

const QList<PXTranslationHistoryDetailsModel>& PXTranslatePagerVC::dataArr() const
{
    return m_rows->rows();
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
        m_tableView->setDataSource([this] { return m_rows->count(); },
            [this](int row, QWidget* reusable) -> QWidget* {
                auto* cell = qobject_cast<TranslateCell*>(reusable);
                if (!reusable)
                    cell = new TranslateCell();
                else if (!cell)
                    return reusable; // not a subtitle row: left as it is
                if (const PXTranslationHistoryDetailsModel* line = m_rows->rowAt(row))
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

    connect(m_rows, &SubtitleRows::rowsReset, this, [this] {
        m_tableView->reloadData();
        m_tableView->scrollToEnd();
    });
    connect(m_rows, &SubtitleRows::rowAppended, this, [this](int row) {
        m_tableView->insertRows(row, 1);
        m_tableView->scrollToEnd();
    });
    connect(m_rows, &SubtitleRows::rowReplaced, this, [this](int row) {
        m_tableView->reloadRow(row);
        m_tableView->scrollToEnd();
    });
    connect(m_rows, &SubtitleRows::rowChanged, this, &PXTranslatePagerVC::shareSubtitle);

    LiveSession& session = LiveSession::shared();
    connect(&session, &LiveSession::tick, this, [this](int seconds) {
        if (LiveSession::shared().sessionId() == m_sessionId && isPlaying)
            tickElapsedTime(seconds);
    });
    connect(&session, &LiveSession::stateChanged, this, [this](LiveSessionState state) {
        if (state == LiveSessionState::running && LiveSession::shared().sessionId() == m_sessionId && isPlaying)
            showConnecting(false);
    });
    connect(&session, &LiveSession::interrupted, this, [this] {
        // The engine's connection was lost: the window goes back to idle
        // through the usual transition, which stops and saves the session.
        if (LiveSession::shared().sessionId() != m_sessionId || !isPlaying)
            return;
        isPlaying = false;
        toggleSession();
        // Said in this window, which may stand alone on the screen.
        const QString why = LiveSession::shared().interruptionMessage();
        if (!why.isEmpty())
            showNotice(why);
    });
    // A capture that cannot start is told to the user of the running session.
    LiveStartChecks::showCaptureFailures(
        this, [this] { return isPlaying && m_sessionId && LiveSession::shared().sessionId() == m_sessionId; });
    connect(&session, &LiveSession::ended, this, [this](quint64 id, bool) {
        // Stopped from elsewhere (sign-out, quit): the control returns to idle.
        if (id != m_sessionId || !isPlaying)
            return;
        isPlaying = false;
        PXGlobalOptionManager::shared().setIsTranslate(false);
        showConnecting(false);
        drawStartButton();
    });
    watchSessionWarnings();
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
        drawStartButton();
        showConnecting(false);
        tipStrLab()->setVisible(m_rows->count() == 0);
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
        if (self && self->m_tipView && !self->m_transitioning)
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

int PXTranslatePagerVC::defaultLanguageIndex(const QList<LanguageListModel>& list, bool source) const
{
    // The engine type's own default, then the default of the list that was
    // asked for (the cloud list serves both types when the operator's
    // recogniser is off), then the first language.
    const bool cloudList = languageListType() == 4;
    const QStringList titles = source
        ? QStringList { defaultSourceTitle(), cloudList ? QStringLiteral("英语（美国）") : QStringLiteral("英语") }
        : QStringList { defaultTargetTitle(), cloudList ? QStringLiteral("简体中文") : QStringLiteral("中文") };
    for (const QString& title : titles) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].name == title)
                return i;
        }
    }
    return list.isEmpty() ? -1 : 0;
}

void PXTranslatePagerVC::fillLanguages(bool source)
{
    OptionPopUpButton* button = source ? optionView()->sourceBtn() : optionView()->targetBtn();
    const QList<LanguageListModel>& list = source ? leftLanguages : rightLanguages;
    const QString key = source ? sourceKey() : targetKey();
    int index = LanguagePopUp::fill(button, list, key, source ? defaultSourceTitle() : defaultTargetTitle());
    if (index < 0 && !list.isEmpty()) {
        // The stored language is not in this list (it was chosen from the
        // list of the other engine): the list's default is selected and
        // stored, so the pop-up shows the language the next session uses.
        index = defaultLanguageIndex(list, source);
        const QSignalBlocker block(button);
        button->setCurrentIndex(index);
        LanguageListModel::store(key, list[index]);
    }
    // An empty list leaves no item selected and the previous language in
    // place.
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
    const int index = optionView()->sourceBtn()->currentIndex();
    if (index >= 0 && index < leftLanguages.size())
        LanguageListModel::store(sourceKey(), leftLanguages[index]);
}

void PXTranslatePagerVC::toSelctRight()
{
    const int index = optionView()->targetBtn()->currentIndex();
    if (index >= 0 && index < rightLanguages.size())
        LanguageListModel::store(targetKey(), rightLanguages[index]);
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
        if (m_transitioning)
            return;
        if (!isPlaying && refuseStart())
            return;
        isPlaying = !isPlaying;
        toggleSession();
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
            showNotice(QStringLiteral("请先开始翻译功能"));
        }
        break;
    default:
        break;
    }
}

void PXTranslatePagerVC::showNotice(const QString& text)
{
    LiveStartChecks::showNotice(this, text);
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
            self->showNotice(QStringLiteral("弹幕分享失败：无法连接分享服务器，请稍后重试"));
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

bool PXTranslatePagerVC::refuseStart()
{
    const QString problem = LiveStartChecks::refusal(PXGlobalOptionManager::shared().isMicRelay());
    if (!problem.isEmpty()) {
        showNotice(problem);
        return true;
    }
    const int source = optionView()->sourceBtn()->currentIndex();
    const int target = optionView()->targetBtn()->currentIndex();
    const bool hasSource = (source >= 0 && source < leftLanguages.size()) || leftModel.has_value();
    const bool hasTarget = (target >= 0 && target < rightLanguages.size()) || rightModel.has_value();
    if (!hasSource || !hasTarget) {
        showNotice(QStringLiteral("语言列表加载失败，请稍后重试"));
        return true;
    }
    return false;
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

void PXTranslatePagerVC::drawStartButton()
{
    CustomButton* button = optionView()->startBtn();
    if (isPlaying) {
        ViewExt::setLayerBackgroundColor(button, rgbColor(236, 122, 39));
        button->setTitle(QStringLiteral("结束"), systemFont14(), Qt::white);
    } else {
        ViewExt::setLayerBackgroundColor(button, Qt::white);
        button->setTitle(QStringLiteral("开始"), systemFont14(), Qt::black);
    }
    optionView()->sourceBtn()->setEnabled(!isPlaying);
    optionView()->targetBtn()->setEnabled(!isPlaying);
    optionView()->typeBtn()->setEnabled(!isPlaying);
}

void PXTranslatePagerVC::toggleSession()
{
    LiveSession& session = LiveSession::shared();
    if (!isPlaying && m_sessionId && session.sessionId() == m_sessionId
        && session.state() == LiveSessionState::starting) {
        abandonUnstartedSession();
        return;
    }
    showConnecting(false);
    optionView()->startBtn()->titleLab()->setEnabled(false);
    tipStrLab()->setVisible(!(isPlaying || m_rows->count() > 0));
    QWidget* host = parentWidget() ? parentWidget() : this;
    m_transitioning = true;
    tipView()->showOver(host, isPlaying ? QStringLiteral("初始化中...") : QStringLiteral("结束保存中..."));
    QPointer<PXTranslatePagerVC> self = this;
    Queue::after(kTransitionMs, this, [self] {
        if (self)
            self->finishTransition();
    });
    drawStartButton();
    if (isPlaying)
        beginSession();
    else
        stopInterpreting();
}

void PXTranslatePagerVC::finishTransition()
{
    m_transitioning = false;
    tipView()->dismiss();
    optionView()->startBtn()->titleLab()->setEnabled(true);
}

void PXTranslatePagerVC::beginSession()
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

    PXGlobalOptionManager::shared().setIsTranslate(true);
    LiveSession& session = LiveSession::shared();
    if (!session.start(config, m_rows)) {
        // Another window's session holds the audio, or no engine: back to idle.
        PXGlobalOptionManager::shared().setIsTranslate(session.isActive());
        showNotice(
            session.isActive() ? QStringLiteral("已有翻译正在进行，请先结束") : QStringLiteral("翻译引擎不可用"));
        isPlaying = false;
        drawStartButton();
        return;
    }
    m_sessionId = session.sessionId();
    // Each session's clock starts at zero.
    tickElapsedTime(0);
    showConnecting(session.state() == LiveSessionState::starting);
}

void PXTranslatePagerVC::showConnecting(bool connecting)
{
    if (connecting) {
        tipStrLab()->setText(QStringLiteral("连接中..."));
        tipStrLab()->show();
    } else if (tipStrLab()->text() != idleHint()) {
        tipStrLab()->setText(idleHint());
        tipStrLab()->setVisible(!isPlaying && m_rows->count() == 0);
    }
}

void PXTranslatePagerVC::abandonUnstartedSession()
{
    m_transitioning = false;
    tipView()->dismiss();
    optionView()->startBtn()->titleLab()->setEnabled(true);
    drawStartButton();
    showConnecting(false);
    stopInterpreting();
}

void PXTranslatePagerVC::stopInterpreting()
{
    LiveSession& session = LiveSession::shared();
    if (m_sessionId && session.sessionId() == m_sessionId && session.isActive())
        session.stop();
    PXGlobalOptionManager::shared().setIsTranslate(false);
}

void PXTranslatePagerVC::tickElapsedTime(int seconds)
{
    optionView()->timeLab()->setText(LiveSession::clockText(seconds));
}

void PXTranslatePagerVC::reloadRows()
{
    mTableView()->reloadData();
    mTableView()->scrollToEnd();
}

void PXTranslatePagerVC::shareSubtitle(const QString& text, const QString& translation, bool isSentence)
{
    const std::optional<UserBaseModel> user = UserBaseModel::stored();
    // No signed-in user: nobody to share with.
    if (!user || user->userId.isEmpty() || !shareWriter())
        return;
    shareWriter()(SubtitleTool::message(user->userId, text, translation, isSentence));
}

void PXTranslatePagerVC::watchSessionWarnings()
{
    connect(&LiveSession::shared(), &LiveSession::warning, this, [this](quint64 id, const QString& message) {
        if (m_sessionId && id == m_sessionId)
            showNotice(message);
    });
}
