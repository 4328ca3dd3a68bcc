/*
 * Runs the start/stop control of one live window against a LiveSession that other windows may hold
 * too. press() checks a start and flips playing; toggle() then shows the overlay and goes through
 * the begin hook to start(), or to stop(), and the session answers through the signals connected
 * in watchSession(). m_sessionId, taken at each successful start, decides whether the current
 * session belongs to this window. The button is drawn from playing, so it has to be set before
 * toggle() or drawStartButton(). The overlay ends by a timer or, for a slow save, when the session
 * goes idle.
 */
#include "live/LiveWindowSession.h"

#include "app/PXGlobalOptionManager.h"
#include "kit/CustomButton.h"
#include "kit/LoadingView.h"
#include "kit/Palette.h"
#include "kit/SaveLocation.h"
#include "kit/ViewExtensions.h"
#include "live/LiveStartChecks.h"
#include "live/UnsavedSessionCard.h"
#include "live/rows/SubtitleTableView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Queue.h"
#include "platform/ui/Desktop.h"
#include "records/PXHistoryListModel.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "speech/share/SubtitleTool.h"

#include <QLabel>
#include <QWidget>

namespace {
constexpr int kTransitionMs = 1500;
}

// A child of the view, so Qt deletes it with the view. The sign-out is followed from here rather
// than from watchSession(), so the rows are cleared even for a window that was not loaded.
LiveWindowSession::LiveWindowSession(QWidget* view, LiveServices services, Hooks hooks, Options options)
    : QObject(view)
    , m_view(view)
    , m_services(services)
    , m_hooks(std::move(hooks))
    , m_options(options)
    , m_rows(new SubtitleRows(this))
{
    connect(&m_services.users, &UserSession::signedOut, this, &LiveWindowSession::forgetSignedOutUser);
}

LiveWindowSession::~LiveWindowSession()
{
    leave();
    // A card taken off the window has no parent to go with.
    if (m_unsavedCard && !m_unsavedCard->parentWidget())
        delete m_unsavedCard.data();
}

void LiveWindowSession::leave()
{
    LiveSession& session = m_services.session;
    // Cut off before the stop, so nothing the session emits while stopping reaches a window that
    // is going away. The lambda connections go too, since they were made with this object as their
    // context.
    disconnect(&session, nullptr, this, nullptr);
    if (playing && isOwnSession() && session.isActive())
        session.stop();
}

bool LiveWindowSession::isOwnSession() const
{
    // 0 stands for no session, so it is ruled out before the ids are compared.
    return m_sessionId && m_services.session.sessionId() == m_sessionId;
}

int LiveWindowSession::elapsedSeconds() const
{
    return isOwnSession() ? m_services.session.timeStr() : 0;
}

QString LiveWindowSession::fileName() const
{
    return isOwnSession() ? m_services.session.fileName() : QString();
}

// ---- views ----------------------------------------------------------------

void LiveWindowSession::bindRows(SubtitleTableView* table)
{
    // Meant to be called once: each call adds its own connections, and after a second one an
    // appended row would be inserted twice. The handlers test m_table because the rows can outlive
    // the table.
    m_table = table;
    connect(m_rows, &SubtitleRows::rowsReset, this, &LiveWindowSession::reloadTable);
    connect(m_rows, &SubtitleRows::rowAppended, this, [this](int row) {
        if (!m_table)
            return;
        m_table->insertRows(row, 1);
        m_table->scrollToEnd();
    });
    connect(m_rows, &SubtitleRows::rowReplaced, this, [this](int row) {
        if (!m_table)
            return;
        m_table->reloadRow(row);
        m_table->scrollToEnd();
    });
    // Rows that change by the interpreting rules go to the live share.
    connect(m_rows, &SubtitleRows::rowChanged, this,
        [this](const QString& text, const QString& translation, bool isSentence) {
            // The rows can stay on the window after its session, so a change is sent only while
            // the current session is this window's.
            if (isOwnSession())
                shareRow(text, translation, isSentence);
        });
}

void LiveWindowSession::setStartButton(CustomButton* button, const ButtonLook& look)
{
    m_button = button;
    m_look = look;
}

void LiveWindowSession::setClock(QLabel* clock)
{
    m_clock = clock;
}

void LiveWindowSession::setOverlay(LoadingView* overlay)
{
    m_overlay = overlay;
}

void LiveWindowSession::watchSession()
{
    // A second call would double the connections. forgetSignedOutUser() also reads this flag, as
    // the sign that the window is loaded.
    if (m_watching)
        return;
    m_watching = true;
    LiveSession& session = m_services.session;
    connect(&session, &LiveSession::tick, this, [this](int seconds) {
        if (playing && isOwnSession())
            showClock(seconds);
    });
    connect(&session, &LiveSession::stateChanged, this, [this](LiveSessionState state) {
        if (state == LiveSessionState::running && playing && isOwnSession() && m_hooks.running)
            m_hooks.running();
        // The stop waited for the service's last answers: saved now.
        if (state == LiveSessionState::idle && m_transitioning && !playing && m_savingShown)
            finishTransition();
    });
    connect(&session, &LiveSession::interrupted, this, [this] {
        if (playing && isOwnSession())
            interrupt();
    });
    // The signal's own id is compared. After a stop by the button playing is already false, so
    // that stop does not run the stopped hook a second time.
    connect(&session, &LiveSession::ended, this, [this](quint64 id, bool) {
        // Stopped from elsewhere (sign-out, quit): the control returns to idle.
        if (playing && id == m_sessionId)
            endedElsewhere();
    });
    // What the session must tell its user (a failed save, a recording that
    // stopped, a service that does not answer) shows in this window; a
    // session that could not be saved is offered to be saved again.
    connect(&session, &LiveSession::warning, this, [this](quint64 id, const QString& message) {
        // playing is not asked here, because a failed save can be reported when the control is
        // already idle.
        if (!m_sessionId || id != m_sessionId)
            return;
        const LiveSession& session = m_services.session;
        if (!session.isActive() && session.unsavedSessionId() == id)
            offerSaveAgain(message);
        else
            showNotice(message);
    });
    // A capture that cannot start is told to the user of the running session.
    LiveStartChecks::showCaptureFailures(m_services.recorders, m_view,
        [self = QPointer<LiveWindowSession>(this)] { return self && self->playing && self->isOwnSession(); });
}

// ---- start and stop -------------------------------------------------------

void LiveWindowSession::press()
{
    // The timer set by toggle() does not know which press it belongs to: a second press at 1000 ms
    // would have its overlay taken down 500 ms later.
    if (m_transitioning)
        return;
    if (!playing && refuseStart())
        return;
    playing = !playing;
    toggle();
}

bool LiveWindowSession::refuseStart()
{
    const QString problem
        = LiveStartChecks::refusal(m_services.session, m_services.users, m_services.options.isMicRelay());
    if (!problem.isEmpty()) {
        showNotice(problem);
        return true;
    }
    if (m_hooks.languagesReady && !m_hooks.languagesReady()) {
        showNotice(QStringLiteral("语言列表加载失败，请稍后重试"));
        return true;
    }
    return false;
}

void LiveWindowSession::toggle()
{
    if (!playing && m_options.quietUnstartedStop && isOwnSession()
        && m_services.session.state() == LiveSessionState::starting) {
        // The engine never got ready: back to idle without the saving
        // overlay, as nothing was recorded.
        finishTransition();
        drawStartButton();
        if (m_hooks.transitionBegins)
            m_hooks.transitionBegins();
        stop();
        return;
    }
    if (m_hooks.transitionBegins)
        m_hooks.transitionBegins();
    if (m_button)
        m_button->titleLab()->setEnabled(false);
    QWidget* host = m_view->parentWidget() ? m_view->parentWidget() : m_view;
    m_transitioning = true;
    if (m_overlay)
        m_overlay->showOver(host, playing ? QStringLiteral("初始化中...") : QStringLiteral("结束保存中..."));
    QPointer<LiveWindowSession> self = this;
    // Two events can end the overlay. If the session goes idle after 300 ms, m_savingShown is
    // still false, the state handler passes it over, and this timer ends the overlay at 1500 ms.
    // If saving takes 4000 ms, the timer finds the state stopping, sets m_savingShown and returns,
    // and the state handler ends the overlay at 4000 ms.
    Queue::after(kTransitionMs, this, [self] {
        if (!self)
            return;
        // "结束保存中..." stays while the session still waits for the
        // service's answers to the last audio; it goes when it is saved.
        if (!self->playing && self->isOwnSession() && self->m_services.session.state() == LiveSessionState::stopping) {
            self->m_savingShown = true;
            return;
        }
        self->finishTransition();
    });
    drawStartButton();
    if (!playing) {
        stop();
    } else if (!m_hooks.begin || !m_hooks.begin()) {
        // begin failed or is not set: the control goes back to idle, while the overlay stays until
        // the timer takes it down.
        playing = false;
        drawStartButton();
    }
}

bool LiveWindowSession::start(const LiveSessionConfig& config)
{
    LiveSession& session = m_services.session;
    // The engine's calls for its key name this window: what they have to
    // say shows here.
    const FNetworkTool::AskedBy asking(m_view);
    if (!session.start(config, m_rows)) {
        // Another window's session holds the audio, or no engine.
        showNotice(
            session.isActive() ? QStringLiteral("已有翻译正在进行，请先结束") : QStringLiteral("翻译引擎不可用"));
        return false;
    }
    // Taken only after a successful start; until then the ownership checks still compare with the
    // previous id.
    m_sessionId = session.sessionId();
    // Each session's clock starts at zero.
    showClock(0);
    return true;
}

void LiveWindowSession::stop()
{
    LiveSession& session = m_services.session;
    // Another window's session is left running. The hook below is called either way, so the window
    // can bring its own views back to idle.
    if (isOwnSession() && session.isActive())
        session.stop();
    if (m_hooks.stopped)
        m_hooks.stopped();
}

void LiveWindowSession::interrupt()
{
    // The engine's connection was lost or its key refused: the session
    // stops and saves itself right after.
    playing = false;
    // With the option set, toggle() sees playing false and reaches the stopped hook through
    // stop(); the interrupted hook is not called on that path. Without it, both hooks are called
    // here and no overlay appears.
    if (m_options.transitionOnInterruption) {
        toggle();
    } else {
        drawStartButton();
        if (m_hooks.interrupted)
            m_hooks.interrupted();
        if (m_hooks.stopped)
            m_hooks.stopped();
    }
    // Said in this window, which may stand alone on the screen.
    const QString why = m_services.session.interruptionMessage();
    if (!why.isEmpty())
        showNotice(why);
}

void LiveWindowSession::endedElsewhere()
{
    playing = false;
    drawStartButton();
    if (m_hooks.stopped)
        m_hooks.stopped();
}

void LiveWindowSession::finishTransition()
{
    m_transitioning = false;
    // Left set, it would let the next stop's overlay go as soon as the session is idle, before the
    // 1500 ms are over.
    m_savingShown = false;
    if (m_overlay)
        m_overlay->dismiss();
    if (m_button)
        m_button->titleLab()->setEnabled(true);
}

void LiveWindowSession::drawStartButton()
{
    if (m_button) {
        const QColor fill = playing ? m_look.runningFill : m_look.idleFill;
        if (fill.isValid())
            ViewExt::setLayerBackgroundColor(m_button, fill);
        m_button->setTitle(playing ? m_look.runningTitle : m_look.idleTitle, systemFont14(),
            playing ? m_look.runningText : m_look.idleText);
    }
    // Called even when no button is set, as the window may tie other views to the state.
    if (m_hooks.drawn)
        m_hooks.drawn(playing);
}

// ---- a session that could not be saved -----------------------------------

UnsavedSessionCard* LiveWindowSession::unsavedCard() const
{
    // A card taken off the window may still exist for reuse, so being attached is what counts.
    return m_unsavedCard && m_unsavedCard->isAttached() ? m_unsavedCard.data() : nullptr;
}

void LiveWindowSession::offerSaveAgain(const QString& message)
{
    QWidget* host = m_view->parentWidget() ? m_view->parentWidget() : m_view;
    // Built at the first failed save and used again for later ones. The QPointer turns null if the
    // card is deleted along with its host, and then a new one is built.
    if (!m_unsavedCard) {
        m_unsavedCard = new UnsavedSessionCard();
        m_unsavedCard->retry = [this] { retrySave(); };
        m_unsavedCard->saveAs = [this] { saveUnsavedAs(); };
    }
    m_unsavedCard->attachTo(host);
    m_unsavedCard->showMessage(message + QStringLiteral("\n腾出磁盘空间后可点“") + UnsavedSessionCard::retryTitle()
        + QStringLiteral("”再次保存，或“") + UnsavedSessionCard::saveAsTitle() + QStringLiteral("”保存到其他文件夹。"));
}

void LiveWindowSession::retrySave()
{
    LiveSession& session = m_services.session;
    // Nothing is waiting to be saved any more, so the card goes without a notice.
    if (!session.unsavedRecord()) {
        if (m_unsavedCard)
            m_unsavedCard->removeFromSuperview();
        return;
    }
    if (!session.retrySave()) {
        showNotice(QStringLiteral("仍无法保存，请腾出磁盘空间后重试，或另存到其他文件夹"));
        return;
    }
    if (m_unsavedCard)
        m_unsavedCard->removeFromSuperview();
    showNotice(QStringLiteral("会话已保存"));
}

void LiveWindowSession::saveUnsavedAs()
{
    LiveSession& session = m_services.session;
    const std::optional<PXHistoryListModel>& record = session.unsavedRecord();
    if (!record || !m_services.desktop)
        return;
    Desktop::FileChoice choice;
    choice.title = UnsavedSessionCard::saveAsTitle();
    choice.filters = { QStringLiteral("会话记录 (*.json)"), QStringLiteral("所有文件 (*)") };
    choice.folder = SaveLocation::startFolder();
    choice.suggestedName = UnsavedSessionCard::copyFileName(record->fileName);
    choice.defaultSuffix = QStringLiteral("json");
    QPointer<LiveWindowSession> self(this);
    // The answer comes through a callback, perhaps after the window is gone: self is tested first,
    // and the session is asked anew instead of using record, which refers to data the session
    // holds.
    m_services.desktop->chooseSaveLocation(m_unsavedCard ? static_cast<QWidget*>(m_unsavedCard.data()) : m_view, choice,
        [self](const std::optional<QString>& path) {
            if (!self || !path || path->isEmpty())
                return;
            LiveSession& session = self->m_services.session;
            // Tested before the write, so the copy cannot overwrite the file in which the session
            // keeps the unsaved record.
            if (session.isKeptUnsavedFile(*path)) {
                self->showNotice(UnsavedSessionCard::keptFileRefusal());
                return;
            }
            if (!session.saveUnsavedTo(*path)) {
                self->showNotice(QStringLiteral("另存失败：无法写入 ") + *path);
                return;
            }
            // The copy is the user's; the session still waits for its save
            // in the history, and the card stays to offer it.
            SaveLocation::copyLink(*path);
            const QString message = UnsavedSessionCard::copyWrittenMessage(*path);
            if (UnsavedSessionCard* card = self->unsavedCard())
                card->showMessage(message);
            else
                self->showNotice(message);
        });
}

// ---- what the window shows ------------------------------------------------

void LiveWindowSession::showClock(int seconds)
{
    if (m_clock)
        m_clock->setText(LiveSession::clockText(seconds));
}

void LiveWindowSession::showNotice(const QString& text)
{
    LiveStartChecks::showNotice(m_view, text);
}

void LiveWindowSession::shareRow(const QString& text, const QString& translation, bool isSentence)
{
    const std::function<void(const QString&)>& share = m_services.session.parts().share;
    // Read afresh for each row, so a row is sent under the user stored at that moment.
    const std::optional<UserBaseModel> user = UserBaseModel::stored(m_services.defaults);
    // No signed-in user: nobody to share with.
    if (!share || !user || user->userId.isEmpty())
        return;
    share(SubtitleTool::message(user->userId, text, translation, isSentence));
}

void LiveWindowSession::reloadTable()
{
    if (!m_table)
        return;
    m_table->reloadData();
    m_table->scrollToEnd();
}

void LiveWindowSession::forgetSignedOutUser()
{
    m_rows->clear();
    // With 0 here no session counts as this window's: later ticks and warnings of the old one are
    // ignored, elapsedSeconds() gives 0 and fileName() is empty.
    m_sessionId = 0;
    if (!m_watching)
        return;
    // The ended handler can no longer match the cleared id, so the control is put back to idle
    // here.
    if (playing && !m_services.session.isActive()) {
        playing = false;
        drawStartButton();
        if (m_hooks.stopped)
            m_hooks.stopped();
    }
    if (m_clock)
        m_clock->setText(QStringLiteral("0s"));
    if (m_hooks.forgetUser)
        m_hooks.forgetUser();
}
