#include "SavedSessionsFixture.h"
#include "kit/ImageView.h"
#include "kit/ProgressHUD.h"
#include "live/rows/HistoryTranslateCell.h"
#include "settings/PalyView.h"
#include "settings/SubtitleDetailAlertView.h"
#include "speech/audio/RecordingTool.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <memory>

using namespace SettingsTest;

TEST(RecordDetail, PlaybackTimeFormat)
{
    const QList<QPair<qint64, QString>> cases
        = { { 0, "00:00" }, { 5, "00:05" }, { 75, "01:15" }, { 599, "09:59" }, { 600, "10:00" }, { 754, "12:34" },
              { 3599, "59:59" }, { 3600, "01:00:00" }, { 3725, "01:02:05" }, { 36061, "10:01:01" } };
    for (const auto& c : cases)
        EXPECT_EQ(SubtitleDetailAlertView::formatPlaybackTime(c.first), c.second) << c.first;
}

class RecordDetailPlayback : public SavedSessionsFixture {
protected:
    void SetUp() override
    {
        SavedSessionsFixture::SetUp();
        program().recordings().setPlayer(nullptr);
    }
    void TearDown() override
    {
        program().recordings().setPlayer(nullptr);
        SavedSessionsFixture::TearDown();
    }

    std::unique_ptr<SubtitleDetailAlertView> openDetail(const QString& fileName)
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 500);
        auto detail = std::make_unique<SubtitleDetailAlertView>(program().recordings());
        detail->attachTo(host.get());
        detail->model = session("2024-01-01 10:00:00", "T", 1, fileName,
            { line("10:00:01", "你好", "Hello"), line("10:00:02", "谢谢", "Thanks") });
        detail->dataArr = detail->model->models;
        detail->mTableView()->reloadData();
        host->show();
        TestEnv::spin(20);
        return detail;
    }
    static QString image(SubtitleDetailAlertView& d) { return d.playView()->palyImg()->imageName(); }
    std::shared_ptr<AudioPlayer> player() { return program().recordings().player(); }

    std::unique_ptr<QWidget> host;
};

TEST_F(RecordDetailPlayback, ShowsTheTranscriptInGreyRowsAndStartsFresh)
{
    auto detail = openDetail("none");
    auto* cell = qobject_cast<HistoryTranslateCell*>(detail->mTableView()->viewAtRow(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->sourceLab()->text(), "谢谢");
    EXPECT_EQ(cell->targetLab()->text(), "Thanks");
    EXPECT_TRUE(cell->isVisible());
    EXPECT_TRUE(cell->sourceLab()->isVisible());
    EXPECT_GT(cell->height(), 30);
    EXPECT_GT(cell->sourceLab()->height(), 10);
    EXPECT_GT(cell->sourceLab()->width(), 100);
    EXPECT_EQ(cell->parentWidget(), detail->mTableView()->viewport());
    // Grey text on the white card, whatever role the label draws with.
    EXPECT_EQ(cell->sourceLab()->palette().color(QPalette::Text), QColor("#333333"));
    EXPECT_EQ(cell->targetLab()->palette().color(cell->targetLab()->foregroundRole()), QColor("#333333"));
    EXPECT_EQ(image(*detail), "paly");
    // The times start in the form playback writes them.
    EXPECT_EQ(detail->playView()->timeLab()->text(), SubtitleDetailAlertView::formatPlaybackTime(0));
    EXPECT_EQ(detail->playView()->timeAllLab()->text(), "00:00");
    EXPECT_FALSE(detail->isPalying());
    EXPECT_EQ(detail->timer(), nullptr);
}

// A recording that is missing or cannot be read plays nothing and says so,
// in the words the export uses for a missing recording.
TEST_F(RecordDetailPlayback, AMissingOrBrokenRecordingSaysSoOnPlay)
{
    QFile broken(QDir(program().recordings().basePath()).filePath("1600000011.caf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a recording at all, only some text");
    broken.close();
    const struct {
        const char* fileName;
        const char* notice;
    } cases[] = { { "1600000010", "录音文件不存在" }, { "1600000011", "录音文件无法播放" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        if (host)
            ProgressHUD::over(*host).hide();
        auto detail = openDetail(c.fileName);
        click(detail->playView()->palyImg());
        EXPECT_FALSE(detail->isPalying());
        EXPECT_EQ(player(), nullptr);
        ASSERT_TRUE(ProgressHUD::over(*host).isShowing());
        EXPECT_EQ(ProgressHUD::over(*host).status(), c.notice);
    }
    broken.remove();
}

TEST_F(RecordDetailPlayback, AMissingRecordingPlaysNothingAndCanBeTriedAgain)
{
    auto detail = openDetail("1600000009");
    click(detail->playView()->palyImg());
    EXPECT_FALSE(detail->isPalying());
    EXPECT_EQ(image(*detail), "paly");
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(detail->playView()->timeAllLab()->text(), "00:00");
    // Closing a detail whose playback never started only removes it (once
    // the notice of the missing recording, which covers the window, is gone).
    ProgressHUD::over(*host).hide(false);
    QPointer<SubtitleDetailAlertView> gone(detail.release());
    clickAt(gone, QPoint(5, 5));
    TestEnv::spin(20);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(RecordDetailPlayback, Audio_PlaysPausesResumesAndNoticesTheEnd)
{
    ASSERT_TRUE(writeRecording(documents + "/1700000100.caf", 44100, 2, 44100 * 2 + 22050));
    auto detail = openDetail("1700000100");
    click(detail->playView()->palyImg());
    ASSERT_TRUE(detail->isPalying());
    std::shared_ptr<AudioPlayer> first = player();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(image(*detail), "pasue");
    EXPECT_EQ(detail->playView()->timeAllLab()->text(), "00:02");
    ASSERT_NE(detail->timer(), nullptr);
    EXPECT_TRUE(detail->timer()->isActive());
    EXPECT_EQ(detail->timer()->interval(), 1000);

    // The elapsed time follows the player; the one-second tick moves the bar.
    ASSERT_TRUE(TestEnv::waitFor([&] { return detail->playView()->timeLab()->text() == "00:01"; }, 30000));
    EXPECT_TRUE(TestEnv::waitFor([&] { return detail->playView()->progress() > 0.3; }, 30000));

    // Pause keeps the position; play goes on from there on the same player.
    click(detail->playView()->palyImg());
    EXPECT_FALSE(detail->isPalying());
    EXPECT_EQ(image(*detail), "paly");
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(detail->timer()->isActive());
    const double pausedAt = first->currentTime();
    EXPECT_GT(pausedAt, 0.9);
    TestEnv::spin(300);
    EXPECT_DOUBLE_EQ(first->currentTime(), pausedAt);
    detail->playView()->timeAllLab()->setText("untouched");
    click(detail->playView()->palyImg());
    EXPECT_EQ(player(), first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_GE(first->currentTime(), pausedAt);
    EXPECT_EQ(detail->playView()->timeAllLab()->text(), "untouched");

    // The natural end: the next tick finds the player back at 0.
    ASSERT_TRUE(TestEnv::waitFor([&] { return detail->isEndPlaying(); }, 30000));
    EXPECT_FALSE(detail->isPalying());
    EXPECT_EQ(image(*detail), "paly");
    EXPECT_EQ(detail->playView()->timeLab()->text(), "00:00");
    EXPECT_EQ(detail->playView()->progress(), 0);
    EXPECT_FALSE(detail->timer()->isActive());

    // Play again starts the same recording over without opening it again.
    click(detail->playView()->palyImg());
    EXPECT_EQ(player(), first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_LT(first->currentTime(), 0.5);

    // Closing while it plays releases the player, which silences it.
    std::weak_ptr<AudioPlayer> watched = first;
    first.reset();
    QPointer<SubtitleDetailAlertView> closing(detail.release());
    clickAt(closing, QPoint(5, 5));
    EXPECT_EQ(player(), nullptr);
    EXPECT_TRUE(watched.expired());
}

TEST_F(RecordDetailPlayback, Audio_OpeningAnotherDetailSilencesTheFirst)
{
    ASSERT_TRUE(writeRecording(documents + "/1700000101.caf", 16000, 1, 16000 * 3));
    auto detail = openDetail("1700000101");
    click(detail->playView()->palyImg());
    std::weak_ptr<AudioPlayer> first = player();
    ASSERT_FALSE(first.expired());
    SubtitleDetailAlertView second(program().recordings());
    EXPECT_EQ(player(), nullptr);
    EXPECT_TRUE(first.expired());
    // The first still shows "pasue" until toggled; its ticks change nothing.
    EXPECT_EQ(image(*detail), "pasue");
    const QString elapsed = detail->playView()->timeLab()->text();
    detail->onUpdate();
    EXPECT_EQ(detail->playView()->timeLab()->text(), elapsed);
    EXPECT_TRUE(detail->isPalying());
}

namespace {
// An output whose played position the test sets, as a sound card that
// starts late and then plays at its own pace.
class SteeredOutput : public AudioOutputBackend {
public:
    explicit SteeredOutput(std::shared_ptr<std::atomic<uint64_t>> played)
        : m_played(std::move(played))
    {
    }
    bool start(int, int, Pull, std::function<void()>) override { return true; }
    void stop() override { }
    uint64_t playedFrames() override { return m_played->load(); }

private:
    std::shared_ptr<std::atomic<uint64_t>> m_played;
};
}

TEST_F(RecordDetailPlayback, TheElapsedTimeFollowsThePlayersPosition)
{
    constexpr int rate = 16000;
    ASSERT_TRUE(writeRecording(documents + "/1700000102.caf", rate, 1, rate * 5));
    auto detail = openDetail("1700000102");
    auto played = std::make_shared<std::atomic<uint64_t>>(0);
    const std::shared_ptr<AudioPlayer> player = AudioPlayer::open(
        documents + "/1700000102.caf", [played] { return std::make_unique<SteeredOutput>(played); });
    ASSERT_NE(player, nullptr);
    program().recordings().setPlayer(player);
    click(detail->playView()->palyImg());
    ASSERT_TRUE(player->isPlaying());

    // The sound came 0.1 s after the click: at the first tick 0.9 s played.
    played->store(uint64_t(rate * 0.9));
    TestEnv::spin(1100);
    EXPECT_EQ(detail->playView()->timeLab()->text(), "00:00");
    // One second of sound: the label says so at once, not at the next tick.
    played->store(uint64_t(rate * 1.02));
    EXPECT_TRUE(TestEnv::waitFor([&] { return detail->playView()->timeLab()->text() == "00:01"; }, 30000));
    played->store(uint64_t(rate * 2.01));
    EXPECT_TRUE(TestEnv::waitFor([&] { return detail->playView()->timeLab()->text() == "00:02"; }, 30000));
    saveScreenshot(host.get(), "settings-record-detail-playing.png");

    // Paused, the label keeps the time it reached.
    click(detail->playView()->palyImg());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(detail->elapsedClock()->isActive());
    TestEnv::spin(300);
    EXPECT_EQ(detail->playView()->timeLab()->text(), "00:02");
}

// The bar between the two times keeps its place and length whatever the
// times read, and every time fits its label.
TEST_F(RecordDetailPlayback, TheProgressBarKeepsItsPlaceAsTheTimesChange)
{
    auto detail = openDetail("none");
    PalyView* bar = detail->playView();
    const QRect before = bar->progressView()->geometry();
    EXPECT_GT(before.width(), 120);
    const QStringList times = { "0:00", "00:01", "09:59", "59:59", "01:02:05", "10:01:01", "88:88:88" };
    for (const QString& elapsed : times) {
        for (const QString& total : times) {
            bar->timeLab()->setText(elapsed);
            bar->timeAllLab()->setText(total);
            TestEnv::spin(0);
            QApplication::sendPostedEvents();
            EXPECT_EQ(bar->progressView()->geometry(), before) << elapsed.toStdString() << " " << total.toStdString();
        }
        const QFontMetrics metrics(bar->timeLab()->font());
        EXPECT_LE(metrics.horizontalAdvance(elapsed), bar->timeLab()->width()) << elapsed.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(elapsed), bar->timeAllLab()->width()) << elapsed.toStdString();
    }
    // The elapsed time ends next to the bar, the total starts next to it.
    EXPECT_EQ(bar->timeLab()->geometry().right() + 1 + 10, before.left());
    EXPECT_EQ(before.right() + 1 + 10, bar->timeAllLab()->geometry().left());
}
