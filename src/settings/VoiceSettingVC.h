#pragma once

#include "platform/ui/ViewController.h"

class NotificationCenter;
class PXGlobalOptionManager;
class QLabel;
class SettingSelectBtnView;

// The settings page "声音设置": where live sessions take their sound from,
// the computer's sound output ("系统声音", choice 0) or the microphone
// ("麦克风声音", choice 1), that is the options object's isMicRelay. Clicks
// are ignored while a live session runs; the page follows every
// "changTranslateSettingMic".
class VoiceSettingVC : public ViewController {
    Q_OBJECT
public:
    VoiceSettingVC(PXGlobalOptionManager& options, NotificationCenter& notices, QWidget* parent = nullptr);

    int selectIndex() const { return m_selectIndex; }

    QLabel* tip1Lab();
    SettingSelectBtnView* systemBtn();
    SettingSelectBtnView* micBtn();

    void didTap(); // system sound
    void didTap1(); // microphone
    // Observer of "changTranslateSettingMic": reads the flag back and redraws.
    void toChangeMic();

protected:
    void viewDidLoad() override;

private:
    void choose(int index, bool isMicRelay);
    void redraw();
    SettingSelectBtnView* makeChoice(const QString& title);

    PXGlobalOptionManager& m_options;
    NotificationCenter& m_notices;
    int m_selectIndex = 0;
    QLabel* m_tip1Lab = nullptr;
    SettingSelectBtnView* m_systemBtn = nullptr;
    SettingSelectBtnView* m_micBtn = nullptr;
};
