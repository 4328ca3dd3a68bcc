#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class ImageView;
class PXGlobalOptionManager;
class LoadingView;
class QLabel;
class QWidget;
class SubtitleRows;
class SubtitleTableView;
class TranslateOptionView;
class WindowHost;
struct ScreenTable;

// The views of the interpreting window and their layout: the collapse icon
// and the option bar at the top, the subtitle rows under them, the version
// label at the bottom right, the idle hint in the middle, the hover caption
// of the icons, the loading overlay and the share-link sheet's window. Each
// view is built on first use, as a child of the window's content; what the
// user does with them goes to the actions the window gives.
class InterpretingViews {
public:
    struct Actions {
        // A code of the option bar.
        std::function<void(int code)> optionMenu;
        // A click on the collapse icon.
        std::function<void()> collapse;
        // The engine type, source and target pop-ups.
        std::function<void()> typeChosen;
        std::function<void()> sourceChosen;
        std::function<void()> targetChosen;
    };

    // The rows' left indent: 40 points, 50 once the bar has been toggled.
    static constexpr int kTableLeft = 40;
    static constexpr int kTableLeftAfterToggle = 50;

    // The rows follow the options' subtitle style; the share-link sheet
    // is the screen table's share tip.
    InterpretingViews(QWidget* root, SubtitleRows* rows, const PXGlobalOptionManager& options,
        const ScreenTable& screens, Actions actions);
    ~InterpretingViews();
    InterpretingViews(const InterpretingViews&) = delete;
    InterpretingViews& operator=(const InterpretingViews&) = delete;

    QLabel* tipLab();
    LoadingView* tipView();
    WindowHost* tip1Window();
    ImageView* openImg();
    QLabel* versionLab();
    QLabel* tipStrLab();
    TranslateOptionView* optionView();
    SubtitleTableView* mTableView();
    // The views as built so far, or null.
    LoadingView* builtTipView() const { return m_tipView; }
    TranslateOptionView* builtOptionView() const { return m_optionView; }
    WindowHost* builtTip1Window() const;

    // " 请开始翻译，..." with the customer-service contact.
    static QString idleHint();

    // Builds the views in their stacking order and places them.
    void layOut();
    // The table below the bar (or at the top while the bar is hidden), with
    // the current indent, above the version label.
    void placeTable(bool optionBarHidden);
    int tableLeft() const { return m_tableLeft; }
    // Shows or hides the option bar; the rows take the space and the newest
    // row stays in sight.
    void toggleOptionBar();
    // The option bar as a new window has it: shown, with the collapse icon
    // and the rows' first indent (the next user starts from there).
    void restoreOptionBar();
    // Hover caption of an icon: shown on enter, hidden on leave.
    void showIconTip(QWidget* icon, const QString& caption, bool entered, int gap);
    // While a session connects: "连接中..." where the rows will come; the
    // idle hint again otherwise, shown when `idleHintShows`.
    void showConnecting(bool connecting, bool idleHintShows);

private:
    int tableBottomInset();

    QWidget* const m_root;
    SubtitleRows* const m_rows;
    const PXGlobalOptionManager& m_options;
    const ScreenTable& m_screens;
    const Actions m_actions;
    QLabel* m_tipLab = nullptr;
    LoadingView* m_tipView = nullptr;
    QPointer<WindowHost> m_tip1Window;
    ImageView* m_openImg = nullptr;
    QLabel* m_versionLab = nullptr;
    QLabel* m_tipStrLab = nullptr;
    TranslateOptionView* m_optionView = nullptr;
    SubtitleTableView* m_tableView = nullptr;
    // The icons whose hover shows a caption.
    QList<QPointer<QWidget>> m_captioned;
    int m_tableLeft = kTableLeft;
};
