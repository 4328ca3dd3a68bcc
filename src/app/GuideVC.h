#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>

class Defaults;
class QLabel;
class QPushButton;
class QScrollArea;
class WindowHost;

// The agreement guide shown on the first launch of each day. The day counts
// as seen as soon as the guide's view loads. Agreeing and declining both
// lead on to the main content: `answered` runs on either button. The day
// is kept in defaults.
class GuideVC : public ViewController {
    Q_OBJECT
public:
    GuideVC(Defaults& defaults, std::function<void()> answered, QWidget* parent = nullptr);

    QLabel* zhengce = nullptr;
    QLabel* userXieyi = nullptr;
    QScrollArea* rightView = nullptr;
    QPushButton* sureBtn = nullptr;
    QPushButton* cancelBtn = nullptr;

    WindowHost* xieyiWindow();
    WindowHost* xieyi1Window();

    void sureBtnAction();
    void cencelBtnAction();
    void action();
    void action1();

protected:
    void viewDidLoad() override;

private:
    // cascade 0: the agreement's place (lower-left corner at the screen's);
    // 1: the policy's, one step right and one step higher.
    WindowHost* makeAgreementWindow(ViewController* content, int cascade);
    static constexpr int kCascadeStep = 40;
    Defaults& m_defaults;
    std::function<void()> m_answered;
    QPointer<WindowHost> m_xieyiWindow;
    QPointer<WindowHost> m_xieyi1Window;
};
