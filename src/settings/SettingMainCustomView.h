#pragma once

#include "settings/SwallowingView.h"

class ImageView;
class QLabel;

// One item of the settings menu: an 18 x 18 icon left of a 16-pixel title.
class SettingMainCustomView : public SwallowingView {
    Q_OBJECT
public:
    explicit SettingMainCustomView(QWidget* parent = nullptr);

    ImageView* iconImg() const { return m_iconImg; }
    QLabel* titleLab() const { return m_titleLab; }

private:
    ImageView* m_iconImg;
    QLabel* m_titleLab;
};
