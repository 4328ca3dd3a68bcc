#pragma once

#include "kit/OverlayView.h"
#include "records/PXHistoryListModel.h"

#include <QList>
#include <functional>
#include <optional>

class ImageView;
class PalyView;
class QTimer;
class RecordingTool;
class RowTableView;

// The record detail laid over a saved-session list: a white card with the
// session's transcript, a playback bar for its recording and a share icon,
// over a dimmed backdrop that closes the detail when clicked.
//
// Playback uses the program's one shared player: opening a detail silences
// whatever played; play opens the recording the first time and then pauses
// and resumes it; a one-second tick moves the bar and the elapsed time and
// notices the natural end (the player back at 0), and while it plays the
// elapsed time also follows the player's position within a tenth of a
// second; closing a detail that played releases the player.
class SubtitleDetailAlertView : public OverlayView {
    Q_OBJECT
public:
    explicit SubtitleDetailAlertView(RecordingTool& recordings, QWidget* parent = nullptr);
    ~SubtitleDetailAlertView() override;

    QList<PXTranslationHistoryDetailsModel> dataArr;
    std::optional<PXHistoryListModel> model;
    std::function<void(int)> didSelectItem;

    QWidget* shareView() const { return m_shareView; }
    QWidget* contentView() const { return m_contentView; }
    PalyView* playView() const { return m_playView; }
    ImageView* iconImg() const { return m_iconImg; }
    RowTableView* mTableView() const { return m_tableView; }
    QTimer* timer() const { return m_timer; }
    // Moves the elapsed time with the player's position while it plays.
    QTimer* elapsedClock();
    static constexpr int kElapsedClockMs = 100;

    bool isEndPlaying() const { return m_isEndPlaying; }
    bool isPalying() const { return m_isPalying; }

    // "0m:ss" below ten minutes, "mm:ss" below an hour, "hh:mm:ss" beyond.
    static QString formatPlaybackTime(qint64 seconds);

    void paly(); // the play/pause image was clicked
    void didTap(); // the share icon: reports 1
    void didTap1(); // the backdrop: closes the detail
    void closeByEscape() override { didTap1(); }
    void updatePlayback(); // redraws and starts, resumes or pauses
    void onUpdate(); // the one-second tick
    void showElapsed(); // the elapsed time from the player's position

private:
    RecordingTool& m_recordings;
    QWidget* m_shareView;
    QWidget* m_contentView;
    RowTableView* m_tableView;
    PalyView* m_playView;
    ImageView* m_iconImg;
    QTimer* m_timer = nullptr;
    QTimer* m_elapsedClock = nullptr;
    bool m_isEndPlaying = false;
    bool m_isPalying = false;
};
