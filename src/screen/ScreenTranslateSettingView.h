#pragma once

#include "kit/OverlayView.h"
#include "screen/ScreenPageServices.h"

#include <QStringList>
#include <QTimer>

class CustomButton;
class CustomTipView;
class ImageView;
class QComboBox;
class QLabel;

// The shortcut panel of screen translation: one modifier (shown "Ctrl",
// "Alt", "Super"; stored "control", "option", "command") and one letter (A-Z)
// for the key that translates the remembered region. Saving or restoring the
// default stores the two words,
// registers the key again at once and tells the launcher page. A save
// without a chosen modifier and letter stores nothing.
class ScreenTranslateSettingView : public OverlayView {
    Q_OBJECT
public:
    explicit ScreenTranslateSettingView(const ScreenPageServices& services, QWidget* parent = nullptr);

    const QStringList arr; // modifier names
    const QStringList arr1; // letters

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* closeImg() const { return m_closeImg; }
    QWidget* sharedView() const { return m_sharedView; }
    QWidget* bgView() const { return m_bgView; }
    QLabel* tipLab() const { return m_tipLab; }
    QLabel* tip2Lab() const { return m_tip2Lab; }
    QComboBox* leftBtn() const { return m_leftBtn; }
    QComboBox* rightBtn() const { return m_rightBtn; }
    CustomButton* morenwBtn() const { return m_morenwBtn; }
    CustomButton* savetBtn() const { return m_savetBtn; }
    CustomTipView* errorView();

    // Fills and selects both pop-ups from the stored words 0.25 s later.
    void refreshKeys();
    void fillKeyButtons();
    void saveTap();
    void look1Tap();
    void didTap1();

    static constexpr int kFillDelayMs = 250;
    static constexpr int kTipMs = 1500;

private:
    void applyKey(const QString& modifier, const QString& letter);
    void showSuccessTip();

    ScreenPageServices m_services;
    QWidget* m_sharedView;
    QWidget* m_bgView;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    QLabel* m_tipLab;
    QComboBox* m_leftBtn;
    ImageView* m_down1Img;
    QLabel* m_tip2Lab;
    QComboBox* m_rightBtn;
    ImageView* m_down2Img;
    CustomButton* m_savetBtn;
    CustomButton* m_morenwBtn;
    CustomTipView* m_errorView = nullptr;
    QTimer m_tipRemoval;
};
