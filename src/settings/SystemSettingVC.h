#pragma once

#include "kit/BaseViewController.h"

class ImageView;
class QLabel;
class SettingPopUpButton;

// The home window's page "通用设置": the heading "常用功能" over a white
// card with the interface-language row ("界面语言设置"), whose pop-up holds
// the single item "简体中文". The page reads and writes nothing.
class SystemSettingVC : public BaseViewController {
    Q_OBJECT
public:
    explicit SystemSettingVC(QWidget* parent = nullptr);

    QLabel* tipLab();
    QWidget* lineView();
    QWidget* bgView();
    ImageView* down1Img();
    QLabel* tip1Lab();
    SettingPopUpButton* languageBtn();

protected:
    void viewDidLoad() override;

private:
    QLabel* m_tipLab = nullptr;
    QWidget* m_lineView = nullptr;
    QWidget* m_bgView = nullptr;
    ImageView* m_down1Img = nullptr;
    QLabel* m_tip1Lab = nullptr;
    SettingPopUpButton* m_languageBtn = nullptr;
};
