#pragma once

#include "live/LanguageListLoader.h"
#include "live/LiveServices.h"
#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "records/LanguageListModel.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

enum class FResponseStatus;
class CustomButton;
class ImageView;
class LiveWindowSession;
class LoadingView;
class OptionPopUpButton;
class SubtitleRows;
class SubtitleTableView;
class TranscriptCell;

// The common frame of the speech-recognition and translation-headphones
// windows: a title strip, a settings caption with the session clock at its
// right, three captioned pop-ups (the third the font size) and the start
// button in one row, the transcript table, and a red line under it. The
// start button runs one live session through the window's session side,
// behind a 1.5-second overlay; the windows fill in their languages, engine
// and row rules.
class LiveToolVC : public ViewController {
    Q_OBJECT
    // Made first: isPlaying is its state.
    LiveWindowSession* const m_session;

public:
    struct Texts {
        QString title;
        QString setting;
        QString caption1;
        QString caption2;
        int popUp1Width = 120;
        int popUp2Width = 200;
    };

    ~LiveToolVC() override;

    // Fields.
    // The start control's state.
    bool& isPlaying;
    const QStringList sizeArr { QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("20"),
        QStringLiteral("24") };
    QString sizeFont = QStringLiteral("14");
    SubtitleRows* rows() const;

    // Views.
    QWidget* bgView();
    QLabel* titleLab();
    QLabel* settingLab();
    QLabel* timeLab();
    QLabel* caption1Lab();
    OptionPopUpButton* popUp1();
    QLabel* caption2Lab();
    OptionPopUpButton* popUp2();
    QLabel* sizeLab();
    OptionPopUpButton* sizeBtn();
    CustomButton* startBtn();
    QLabel* centerLab();
    SubtitleTableView* mTableView();
    ImageView* downImg(int index);
    LoadingView* tipView();

    // Start/stop button.
    void didTap1();
    // Font size pop-up.
    void toSelct2();
    bool isTransitioning() const;
    // The session id of this window's running session, 0 when none.
    quint64 sessionId() const;
    // The window's title ("耳机翻译", "语音识别").
    QString toolName() const { return m_texts.title; }
    // True while this window's session runs with the window off the screen.
    bool runsUnseen() const { return m_unseen; }
    // Stops this window's running session as its button would; the window
    // is idle afterwards.
    void stopRunningSession();

signals:
    // The session began or stopped running with the window off the screen.
    void runsUnseenChanged(bool unseen);

protected:
    LiveToolVC(LiveServices services, const Texts& texts, const QString& sizeKey, QWidget* parent);

    void viewDidLoad() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // A subclass: the row view, its size, whether its languages are there
    // for a start, the session start (through session()->start), and what
    // follows from the session's signals.
    virtual TranscriptCell* makeCell() = 0;
    virtual bool languagesReady() = 0;
    virtual bool beginSession() = 0;
    virtual void sessionEnded() { }
    // The engine ended the session on its own (sessionEnded follows).
    virtual void sessionInterrupted() { }

    void requestLanguageList(int isOriginal);
    virtual void handleLanguageList(FResponseStatus status, const Json& json, int isOriginal) = 0;
    void dismissLoadingLater();
    LiveWindowSession* session() const { return m_session; }
    // Disables the choices that a running session fixes.
    virtual void setChoicesEnabled(bool enabled);

    const LiveServices m_services;
    const Texts m_texts;
    const QString m_sizeKey;

private:
    void reportUnseen();
    QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color);
    OptionPopUpButton* makePopUp();

    bool m_unseen = false;
    QWidget* m_bgView = nullptr;
    QLabel* m_titleLab = nullptr;
    QLabel* m_settingLab = nullptr;
    QLabel* m_timeLab = nullptr;
    QLabel* m_caption1Lab = nullptr;
    OptionPopUpButton* m_popUp1 = nullptr;
    QLabel* m_caption2Lab = nullptr;
    OptionPopUpButton* m_popUp2 = nullptr;
    QLabel* m_sizeLab = nullptr;
    OptionPopUpButton* m_sizeBtn = nullptr;
    CustomButton* m_startBtn = nullptr;
    QLabel* m_centerLab = nullptr;
    SubtitleTableView* m_tableView = nullptr;
    ImageView* m_downImg[3] = {};
    LoadingView* m_tipView = nullptr;
    const LanguageListLoader m_languageLists;
};
