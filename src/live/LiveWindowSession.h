#pragma once

#include "live/LiveServices.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CustomButton;
class LoadingView;
class QLabel;
class QWidget;
class SubtitleRows;
class SubtitleTableView;
class UnsavedSessionCard;
struct LiveSessionConfig;

// The session side of a live window, the same for the interpreting window
// and the tool windows: the checks before a start and what the user is told
// about a refused one, the start/stop transition behind its 1.5-second
// overlay, the start button and the clock, the notices over the window, the
// window's rows bound to its row table and the sharing of a changed row.
// The window keeps its views and its languages; it tells this part where
// they are and what it adds to each step. A session of this window that
// could not be saved is offered to the user to save again ("重试") or to a
// file of their choice ("另存为…"); its rows stay on the window meanwhile.
class LiveWindowSession : public QObject {
    Q_OBJECT
public:
    // The start button idle and running; an invalid fill leaves the
    // button's own fill.
    struct ButtonLook {
        QString idleTitle;
        QString runningTitle;
        QColor idleFill;
        QColor runningFill;
        QColor idleText = Qt::white;
        QColor runningText = Qt::white;
    };
    // What the window adds. Every hook may be left empty.
    struct Hooks {
        // Whether the languages a start needs are there.
        std::function<bool()> languagesReady;
        // Builds the session's configuration from the window's choices and
        // calls start(); false when the start did not go through.
        std::function<bool()> begin;
        // The button was drawn for the running (true) or idle state.
        std::function<void(bool running)> drawn;
        // The transition is about to run.
        std::function<void()> transitionBegins;
        // The window's session now runs (the engine is ready).
        std::function<void()> running;
        // The window's session was stopped by its button, by its engine or
        // from elsewhere.
        std::function<void()> stopped;
        // The engine ended the window's session on its own (stopped follows
        // when the control returns to idle without the transition).
        std::function<void()> interrupted;
        // A sign-out, with the window loaded: what else of the user who left
        // the window clears.
        std::function<void()> forgetUser;
    };
    struct Options {
        // The engine's ending runs the stop transition with its overlay;
        // otherwise the control only returns to idle.
        bool transitionOnInterruption = false;
        // A stop while the engine is still connecting goes without the
        // saving overlay, as nothing was recorded.
        bool quietUnstartedStop = false;
    };

    LiveWindowSession(QWidget* view, LiveServices services, Hooks hooks, Options options);
    ~LiveWindowSession() override;

    // The start control's state.
    bool playing = false;

    SubtitleRows* rows() const { return m_rows; }
    // The id of this window's last session, 0 when none.
    quint64 sessionId() const { return m_sessionId; }
    // Whether the current session of the program is this window's.
    bool isOwnSession() const;
    bool isTransitioning() const { return m_transitioning; }
    // The clock and recording name of this window's session; 0 and empty
    // while another window's session is the current one.
    int elapsedSeconds() const;
    QString fileName() const;

    // The views this part drives, and its following of the session's
    // signals (once the window is loaded).
    void bindRows(SubtitleTableView* table);
    void setStartButton(CustomButton* button, const ButtonLook& look);
    void setClock(QLabel* clock);
    void setOverlay(LoadingView* overlay);
    void watchSession();

    // The start button: a refused start says why; otherwise the control
    // flips and the transition runs.
    void press();
    // Why a start cannot go ahead, told over the window; false when it can.
    bool refuseStart();
    // The transition for the value `playing` has just been given.
    void toggle();
    // Starts the program's session with this window's rows; false (with the
    // reason told) when another session holds the audio or no engine is there.
    bool start(const LiveSessionConfig& config);
    // Stops this window's session when it is the current one.
    void stop();
    void finishTransition();
    void drawStartButton();
    void showClock(int seconds);
    void showNotice(const QString& text);
    // Sends a changed row to the live share (a signed-in user only).
    void shareRow(const QString& text, const QString& translation, bool isSentence);
    void reloadTable();
    // After a sign-out: the rows and the clock of the user who left are gone
    // (the session was stopped before).
    void forgetSignedOutUser();
    // The window goes: its running session stops and saves, and nothing of
    // the session reaches the window any more.
    void leave();
    // The card that offers to save an unsaved session again; null while none shows.
    UnsavedSessionCard* unsavedCard() const;
    // The card's two actions.
    void retrySave();
    void saveUnsavedAs();

private:
    // Shows why the session could not be saved, with the card's two actions.
    void offerSaveAgain(const QString& message);
    void interrupt();
    void endedElsewhere();

    QWidget* const m_view;
    const LiveServices m_services;
    const Hooks m_hooks;
    const Options m_options;
    SubtitleRows* m_rows = nullptr;
    QPointer<SubtitleTableView> m_table;
    QPointer<CustomButton> m_button;
    ButtonLook m_look;
    QPointer<QLabel> m_clock;
    QPointer<LoadingView> m_overlay;
    quint64 m_sessionId = 0;
    bool m_transitioning = false;
    // The saving overlay outlasts the transition until the session is saved.
    bool m_savingShown = false;
    bool m_watching = false;
    QPointer<UnsavedSessionCard> m_unsavedCard;
};
