#pragma once

#include "live/InterpretingViews.h"
#include "live/LanguageListLoader.h"
#include "live/LiveServices.h"
#include "live/LiveWindowPlacement.h"
#include "live/TranslateOptionView.h"
#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "records/LanguageListModel.h"
#include "records/PXTranslationHistoryDetailsModel.h"
#include "records/SystemSysSwitchModel.h"

#include <QLabel>
#include <QList>
#include <functional>
#include <optional>

enum class FResponseStatus;
class ImageView;
class LanguagePair;
class LiveWindowSession;
class LoadingView;
class SubtitleRows;
class SubtitleTableView;
class WindowHost;
struct ScreenTable;

// The floating interpreting window's content: the option bar over the
// subtitle table. At load it lists the source and target languages of the
// chosen engine type behind a loading overlay, restores the pair saved for
// that type, keeps the window on top and follows the subtitle settings as
// they change. The start button runs one live session (LiveSession) through
// the window's session side: rows appear as the engine reports, the clock
// ticks in the bar, and the stop saves the session as a history record.
// The views and their layout are built by InterpretingViews, the window's
// level and height kept by LiveWindowPlacement, the lists fetched through
// LanguageListLoader, the session run by LiveWindowSession.
class PXTranslatePagerVC : public ViewController {
    Q_OBJECT
    // Made first: isPlaying is its state.
    LiveWindowSession* const m_session;

public:
    // The engine types of the pop-up (its item index is the value).
    enum class TranslationType : int { superPrecision = 0, highPrecision = 1 };
    Q_ENUM(TranslationType)
    // Window levels: normal and the overlay level kept on top.
    static constexpr int normalLevel = LiveWindowPlacement::normalLevel;
    static constexpr int overlayLevel = LiveWindowPlacement::overlayLevel;

    // What the program hands the window besides its services: the
    // microphone-permission check of the load sequence and the opening of
    // the live share (connect, then tell once whether the share server took
    // the connection). Either may be empty: nothing is checked, sharing does
    // nothing. The share-link tip
    // shown after live sharing starts comes from the screen table.
    struct Hooks {
        std::function<void()> microphoneCheck;
        std::function<void(std::function<void(bool connected)>)> liveShare;
    };

    // The share-link sheet comes from the screen table.
    PXTranslatePagerVC(LiveServices services, const ScreenTable& screens, Hooks hooks = {}, QWidget* parent = nullptr);
    ~PXTranslatePagerVC() override;

    // Fields.
    int timeStr() const;
    QString fileName() const;
    std::optional<SystemSysSwitchModel> switchModel;
    TranslationType translationType = TranslationType::superPrecision;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;
    // The start control's state.
    bool& isPlaying;
    SubtitleRows* rows() const;
    const QList<PXTranslationHistoryDetailsModel>& dataArr() const;

    // Views.
    QLabel* tipLab() { return m_views.tipLab(); }
    LoadingView* tipView() { return m_views.tipView(); }
    WindowHost* tip1Window() { return m_views.tip1Window(); }
    ImageView* openImg() { return m_views.openImg(); }
    QLabel* versionLab() { return m_views.versionLab(); }
    QLabel* tipStrLab() { return m_views.tipStrLab(); }
    TranslateOptionView* optionView() { return m_views.optionView(); }
    SubtitleTableView* mTableView() { return m_views.mTableView(); }

    // Pop-up actions.
    void toSelct();
    void toSelctLeft();
    void toSelctRight();
    // Click on the collapse icon.
    void didTap();
    void toggleOptionBar();
    // Settings notifications.
    void toChangeMic();
    void toChangeFontsize();

    void handleOptionMenu(TranslateOptionView::Code code);
    void requestLanguageList(int isOriginal, int type);
    void handleLanguageList(FResponseStatus status, const Json& json, int isOriginal);
    void fillSourceLanguages();
    void fillTargetLanguages();
    // Language-list type for the current engine type: 1 for the operator's
    // recogniser, else 4.
    int languageListType() const;
    // The saved-pair keys and default titles of the current engine type.
    QString sourceKey() const;
    QString targetKey() const;
    QString defaultSourceTitle() const;
    QString defaultTargetTitle() const;

    // Keep-on-top: the window's level (normal or overlay).
    int windowLevel() const { return m_placement.level(); }
    void setWindowLevel(int level);
    void pinWindowOnTop();

    void openLiveShare();
    // Hover caption of an icon: shown on enter, hidden on leave.
    void showIconTip(QWidget* icon, const QString& caption, bool entered, int gap);

    // The session side.
    void toggleSession();
    bool beginSession();
    void stopInterpreting();
    void finishTransition();
    void tickElapsedTime(int seconds);
    void reloadRows();
    void shareSubtitle(const QString& text, const QString& translation, bool isSentence);
    // The window's height for a number of subtitle lines (1 to 3).
    static int windowHeightForLines(qint64 lines) { return LiveWindowPlacement::heightForLines(lines); }
    // The rows' left indent: 40 points, 50 once the bar has been toggled.
    static constexpr int kTableLeft = InterpretingViews::kTableLeft;
    static constexpr int kTableLeftAfterToggle = InterpretingViews::kTableLeftAfterToggle;
    int tableLeft() const { return m_views.tableLeft(); }

    // "超精", "高精" or "精准" for an engine type.
    static QString historyLabel(TranslationType type);
    QString historyTitle() const;

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The window's height for the number of subtitle lines.
    void fitWindowToLines();
    void fillLanguages(bool source);
    // The two language pop-ups with the keys and defaults of the current
    // engine type.
    LanguagePair languagePair();
    // Whether both languages of a start are there.
    bool languagesReady() const;
    // While the session connects: "连接中..." where the rows will come; off
    // again once it runs or ends.
    void showConnecting(bool connecting);

    const LiveServices m_services;
    InterpretingViews m_views;
    LiveWindowPlacement m_placement;
    const LanguageListLoader m_languageLists;
    const Hooks m_hooks;
};
