#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class WindowHost;

// The agreement guide shown on the first launch of each day. The day counts
// as seen as soon as the guide's view loads.
class GuideVC : public ViewController {
    Q_OBJECT
public:
    explicit GuideVC(QWidget* parent = nullptr);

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
    WindowHost* makeAgreementWindow(ViewController* content);
    QPointer<WindowHost> m_xieyiWindow;
    QPointer<WindowHost> m_xieyi1Window;
};
