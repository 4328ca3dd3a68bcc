/*
 * Lays one saved session over a dimmed backdrop and drives its playback through the
 * RecordingTool's player. A click on the play image goes to paly(), which flips the state flags,
 * and on to updatePlayback(), which acts on them. While sound runs, two timers read the player's
 * position: m_timer moves the bar and spots the end, the faster elapsed clock only refreshes the
 * time label. m_timer is created at the first successful play, so a null m_timer also tells
 * didTap1() that there is no player of its own to release.
 */
#include "settings/SubtitleDetailAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/ProgressHUD.h"
#include "kit/ViewExtensions.h"
#include "live/rows/HistoryTranslateCell.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"
#include "settings/PalyView.h"
#include "settings/RowTableView.h"
#include "speech/audio/RecordingTool.h"

#include <QLabel>
#include <QTimer>

// The card is created after the backdrop and so stacks above it. The two are siblings, and Qt
// passes an unhandled click to the parent, not to a sibling, so a click on the card does not close
// the detail.
SubtitleDetailAlertView::SubtitleDetailAlertView(RecordingTool& recordings, QWidget* parent)
    : OverlayView(parent)
    , m_recordings(recordings)
    , m_shareView(new QWidget(this))
    , m_contentView(new QWidget(this))
    , m_tableView(new RowTableView(m_contentView))
    , m_playView(new PalyView(m_contentView))
    , m_iconImg(new ImageView(QStringLiteral("share"), m_contentView))
{
    ViewExt::setLayerBackgroundColor(m_shareView, QColor(0, 0, 0, int(0.7 * 255)));
    ViewExt::setLayerBackgroundColor(m_contentView, Qt::white);
    ViewExt::setCornerRadiusEx(m_contentView, 10);
    Anchors::make(m_shareView).edges(this);
    Anchors::make(m_contentView).center(this).size(600, 400);
    // The table gives up 50 at the right and bottom, leaving 550 x 350 of the 600 x 400 card. The
    // share icon takes 10 to 35 from the right edge and the playback bar 20 to 50 from the bottom,
    // so neither covers a row.
    Anchors::make(m_tableView)
        .left(m_contentView)
        .top(m_contentView)
        .right(m_contentView, -50)
        .bottom(m_contentView, -50);
    Anchors::make(m_playView).centerX(m_contentView).bottom(m_contentView, -20).size(400, 30);
    Anchors::make(m_iconImg).top(m_contentView, 15).right(m_contentView, -10).size(25, 25);

    m_tableView->setEstimatedRowHeight(60);
    // The rows keep clear of the card's rounded edge.
    m_tableView->setContentInsets(20, 15, 0, 0);
    m_tableView->setDataSource([this] { return int(dataArr.size()); },
        [this](int row, QWidget* reusable) -> QWidget* {
            auto* cell = qobject_cast<HistoryTranslateCell*>(reusable);
            if (!cell)
                cell = new HistoryTranslateCell();
            cell->setModel(dataArr.at(row));
            return cell;
        });

    ClickRecognizer::attach(m_playView->palyImg(), [this](ClickRecognizer&) { paly(); });
    ClickRecognizer::attach(m_iconImg, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_shareView, [this](ClickRecognizer&) { didTap1(); });

    // Whatever played anywhere stops now.
    m_recordings.setPlayer(nullptr);
}

SubtitleDetailAlertView::~SubtitleDetailAlertView() = default;

// The divisions drop remainders and two() pads with a zero: 75 gives "01:15", 754 gives "12:34",
// 3725 gives "01:02:05". A negative input counts as 0.
QString SubtitleDetailAlertView::formatPlaybackTime(qint64 n)
{
    if (n < 0)
        n = 0;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (n < 600)
        return QStringLiteral("0") + QString::number(n / 60) + QStringLiteral(":") + two(n % 60);
    if (n < 3600)
        return QString::number(n / 60) + QStringLiteral(":") + two(n % 60);
    return two(n / 3600) + QStringLiteral(":") + two((n % 3600) / 60) + QStringLiteral(":") + two(n % 60);
}

void SubtitleDetailAlertView::paly()
{
    // A natural end leaves this flag set; without clearing it updatePlayback() would change the
    // image and start nothing.
    m_isEndPlaying = false;
    m_isPalying = !m_isPalying;
    updatePlayback();
}

void SubtitleDetailAlertView::didTap()
{
    if (didSelectItem)
        didSelectItem(1);
}

void SubtitleDetailAlertView::updatePlayback()
{
    m_playView->palyImg()->setImageName(m_isPalying ? QStringLiteral("pasue") : QStringLiteral("paly"));
    // onUpdate() and didTap1() set the flag to get just the redraw above, with no pause or stop of
    // the player.
    if (m_isEndPlaying)
        return;
    RecordingTool& tool = m_recordings;
    if (m_isPalying) {
        if (const std::shared_ptr<AudioPlayer> player = tool.player()) {
            Log::line(QStringLiteral("AudioServices - 继续播放---"));
            player->play();
        } else {
            const QString name = model ? model->fileName : QString();
            tool.play(name, QStringLiteral("caf"));
            // The outcome of play() is read back through player(): null means the recording did
            // not open.
            const std::shared_ptr<AudioPlayer> opened = tool.player();
            if (!opened) {
                // Missing or unreadable recording: nothing plays, the user
                // is told which, and a later click tries again.
                m_isPalying = false;
                m_playView->palyImg()->setImageName(QStringLiteral("paly"));
                const bool exists = !tool.recordingPath(name).isEmpty();
                ProgressHUD::over(*this).showNotice(
                    exists ? QStringLiteral("录音文件无法播放") : QStringLiteral("录音文件不存在"));
                return;
            }
            m_playView->timeAllLab()->setText(formatPlaybackTime(qint64(opened->duration())));
        }
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(1000);
            connect(m_timer, &QTimer::timeout, this, &SubtitleDetailAlertView::onUpdate);
        }
        m_timer->start();
        elapsedClock()->start();
        return;
    }
    const std::shared_ptr<AudioPlayer> player = tool.player();
    if (!player) {
        m_isPalying = false;
        return;
    }
    if (m_timer)
        m_timer->stop();
    elapsedClock()->stop();
    // A player with time left is paused and kept in the tool, so the next click resumes it. One at
    // its end is dropped, so the next click opens the recording again.
    if (player->duration() > player->currentTime()) {
        Log::line(QStringLiteral("AudioServices - 暂停播放---"));
        player->pause();
    } else {
        player->stop();
        Log::line(QStringLiteral("AudioServices - 播放结束---"));
        tool.setPlayer(nullptr);
    }
}

void SubtitleDetailAlertView::onUpdate()
{
    const std::shared_ptr<AudioPlayer> player = m_recordings.player();
    if (!player)
        return;
    const double position = player->currentTime();
    const double duration = player->duration();
    m_playView->setProgress(duration > 0 ? position / duration : 0);
    m_playView->timeLab()->setText(formatPlaybackTime(qint64(position)));
    // Back at the start: the recording ran to its end.
    if (position == 0) {
        if (m_timer)
            m_timer->stop();
        elapsedClock()->stop();
        // Set before updatePlayback(), which then only restores the image. The player stays in the
        // tool, so the next click plays it without reopening the recording.
        m_isEndPlaying = true;
        m_isPalying = false;
        updatePlayback();
    }
}

// Creates the clock on first use, which is why didTap1() tests the field instead of calling this.
QTimer* SubtitleDetailAlertView::elapsedClock()
{
    if (!m_elapsedClock) {
        m_elapsedClock = new QTimer(this);
        m_elapsedClock->setInterval(kElapsedClockMs);
        connect(m_elapsedClock, &QTimer::timeout, this, &SubtitleDetailAlertView::showElapsed);
    }
    return m_elapsedClock;
}

void SubtitleDetailAlertView::showElapsed()
{
    // The sound starts a moment after the click, so the one-second tick
    // would show each second up to a second late: the label follows the
    // player's own position.
    const std::shared_ptr<AudioPlayer> player = m_recordings.player();
    if (!player || !player->isPlaying())
        return;
    m_playView->timeLab()->setText(formatPlaybackTime(qint64(player->currentTime())));
}

// Without m_timer nothing was played from here, and the shared player is left alone. The view goes
// through deleteLater() because this can run inside a click callback of its own child, which has
// to return first.
void SubtitleDetailAlertView::didTap1()
{
    if (m_elapsedClock)
        m_elapsedClock->stop();
    if (m_timer) {
        m_timer->stop();
        m_isEndPlaying = true;
        m_isPalying = false;
        updatePlayback();
        m_recordings.setPlayer(nullptr);
    }
    removeFromSuperview();
    deleteLater();
}
