#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "records/LanguageListModel.h"
#include "records/PXTranslationHistoryDetailsModel.h"
#include "records/SystemSysSwitchModel.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

enum class FResponseStatus;
class ImageView;
class LoadingView;
class SubtitleRows;
class SubtitleTableView;
class TranslateOptionView;
class WindowHost;

// The floating interpreting window's content: the option bar over the
// subtitle table. At load it lists the source and target languages of the
// chosen engine type behind a loading overlay, restores the pair saved for
// that type, keeps the window on top and follows the subtitle settings as
// they change. The start button runs one live session (LiveSession): rows
// appear as the engine reports, the clock ticks in the bar, and the stop
// saves the session as a history record.
class PXTranslatePagerVC : public ViewController {
    Q_OBJECT
public:
    // The engine types of the pop-up.
    enum TranslationType { superPrecision = 0, highPrecision = 1 };
    // Window levels: normal and the overlay level kept on top.
    static constexpr int normalLevel = 0;
    static constexpr int overlayLevel = 15;

    explicit PXTranslatePagerVC(QWidget* parent = nullptr);
    ~PXTranslatePagerVC() override;

    // Hooks the program fills: the microphone-permission check of the load
    // sequence and the live-share client (connect; send one message). The
    // share-link tip shown after live sharing starts comes from the screen
    // table.
    static void setMicrophoneCheck(std::function<void()> check);
    static void setLiveShare(std::function<void()> open, std::function<void(const QString&)> write);

    // Fields.
    int timeStr() const;
    QString fileName() const;
    std::optional<SystemSysSwitchModel> switchModel;
    int translationType = superPrecision;
    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;
    bool isPlaying = false;
    SubtitleRows* rows() const { return m_rows; }
    const QList<PXTranslationHistoryDetailsModel>& dataArr() const;

    // Views.
    QLabel* tipLab();
    LoadingView* tipView();
    WindowHost* tip1Window();
    ImageView* openImg();
    QLabel* versionLab();
    QLabel* tipStrLab();
    TranslateOptionView* optionView();
    SubtitleTableView* mTableView();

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

    void handleOptionMenu(int code);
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
    int windowLevel() const { return m_windowLevel; }
    void setWindowLevel(int level);
    void pinWindowOnTop();

    void openLiveShare();
    // Hover caption of an icon: shown on enter, hidden on leave.
    void showIconTip(QWidget* icon, const QString& caption, bool entered, int gap);

    // The session side.
    void toggleSession();
    void beginSession();
    void stopInterpreting();
    void finishTransition();
    void tickElapsedTime(int seconds);
    void reloadRows();
    void shareSubtitle(const QString& text, const QString& translation, bool isSentence);
    // The window's height for a number of subtitle lines (1 to 3).
    static int windowHeightForLines(qint64 lines);
    // The rows' left indent: 40 points, 50 once the bar has been toggled.
    static constexpr int kTableLeft = 40;
    static constexpr int kTableLeftAfterToggle = 50;
    int tableLeft() const { return m_tableLeft; }

    // "超精", "高精" or "精准" for an engine type.
    static QString historyLabel(int type);
    QString historyTitle() const;

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The table below the bar (or at the top while the bar is hidden), with
    // the current indent, above the version label.
    void layoutScrollView(bool optionBarHidden);
    // The window's height for the number of subtitle lines.
    void fitWindowToLines();
    int tableBottomInset();
    void drawStartButton();
    void fillLanguages(bool source);
    // Where the list's default language lies in it (-1 for an empty list).
    int defaultLanguageIndex(const QList<LanguageListModel>& list, bool source) const;
    // A notice over this window while it is on screen, else over the main
    // window.
    void showNotice(const QString& text);
    bool refuseStart();
    // While the session connects: "连接中..." where the rows will come; off
    // again once it runs or ends.
    void showConnecting(bool connecting);
    // The engine gave up before the session ran: back to idle without the
    // saving overlay, as nothing was recorded.
    void abandonUnstartedSession();

    SubtitleRows* m_rows = nullptr;
    QLabel* m_tipLab = nullptr;
    LoadingView* m_tipView = nullptr;
    QPointer<WindowHost> m_tip1Window;
    ImageView* m_openImg = nullptr;
    QLabel* m_versionLab = nullptr;
    QLabel* m_tipStrLab = nullptr;
    TranslateOptionView* m_optionView = nullptr;
    SubtitleTableView* m_tableView = nullptr;
    int m_windowLevel = normalLevel;
    int m_tableLeft = kTableLeft;
    quint64 m_sessionId = 0;
    bool m_transitioning = false;
    bool m_changingLevel = false;
};
