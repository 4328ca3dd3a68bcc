#pragma once

#include "platform/ui/ViewController.h"
#include "records/LanguageListModel.h"
#include "screen/ScreenPageServices.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <optional>

class CustomButton;
class ImageView;
class LanguagePair;
class PortalShortcuts;
class ScreenPopUpButton;
class QLabel;
class ScreenTranslateSettingView;
class ScreenTranslateUsrView;

// The screen translation page (800 x 350) of the home window's screen
// translation window: the source and target languages handed to the screen
// text engine and stored, the two keys in a tip, the usage guide, the
// shortcut panel and "设置选区", which starts a region snip.
class ScreenTranslateVC : public ViewController {
    Q_OBJECT
public:
    explicit ScreenTranslateVC(const ScreenPageServices& services, QWidget* parent = nullptr);

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    // The built-in tables: kind 1 the 14 source languages, kind 2 the 20
    // targets, any other kind the English entry alone.
    static QList<LanguageListModel> buildScreenLanguageList(int kind);
    // The shortcut tip for the stored key words; where the keys cannot
    // reach the program (commandTip is not empty), commandTip in place of
    // the keys.
    static QString shortcutTip(Defaults& defaults, const PortalShortcuts& shortcuts);
    // In a Wayland session whose desktop has no shortcut portal: that keys
    // need binding in the desktop's settings, and the commands to bind;
    // else empty.
    static QString commandTip(const PortalShortcuts& shortcuts);

    CustomButton* startBtn() const { return m_startBtn; }
    ScreenPopUpButton* sourceBtn() const { return m_sourceBtn; }
    ScreenPopUpButton* targetBtn() const { return m_targetBtn; }
    ImageView* changeImg() const { return m_changeImg; }
    ImageView* lookImg() const { return m_lookImg; }
    ImageView* settingImg() const { return m_settingImg; }
    QLabel* tipLab() const { return m_tipLab; }
    QLabel* tip1Lab() const { return m_tip1Lab; }
    QLabel* tipHoverLab() const { return m_tipHoverLab; }
    // The dark backing of the two tips.
    QWidget* tipBox() const { return m_tipBox; }
    // The white pill of the two language pop-ups.
    QWidget* bgView() const { return m_bgView; }
    static constexpr int kArrowInset = 14;
    static QColor tipColor() { return QColor(0xFF, 0x8A, 0x80); }
    ScreenTranslateUsrView* useView();
    ScreenTranslateSettingView* settingView();

    void toSelct();
    void toSelct1();
    void didTap();
    void didTap1() { }
    void lookTap();
    void settingTap();
    void toSetTip();
    void showHoverTip(bool inside, QWidget* icon, const QString& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    // The two pop-ups with their stored keys and defaults.
    LanguagePair languagePair();
    void fillSourceBtn();
    void fillTargetBtn();

    ScreenPageServices m_services;

    CustomButton* m_startBtn = nullptr;
    QWidget* m_bgView = nullptr;
    QWidget* m_bg1View = nullptr;
    QWidget* m_bg2View = nullptr;
    ScreenPopUpButton* m_sourceBtn = nullptr;
    ScreenPopUpButton* m_targetBtn = nullptr;
    ImageView* m_downImg = nullptr;
    ImageView* m_down1Img = nullptr;
    ImageView* m_changeImg = nullptr;
    ImageView* m_lookImg = nullptr;
    ImageView* m_settingImg = nullptr;
    QWidget* m_tipBox = nullptr;
    QLabel* m_tipLab = nullptr;
    QLabel* m_tip1Lab = nullptr;
    QLabel* m_tipHoverLab = nullptr;
    QPointer<ScreenTranslateUsrView> m_useView;
    QPointer<ScreenTranslateSettingView> m_settingView;
};
