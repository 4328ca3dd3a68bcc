#pragma once

#include "settings/SwallowingView.h"

class ImageView;
class QLabel;

// A selectable choice: a centred title with a 15 x 15 check mark in its
// bottom-right corner. Assigning isSelect restyles it (also when the value
// does not change): selected is the accent title over the accent at 0.1
// with the check shown and no border; not selected is a black title on a
// clear fill with the check hidden and a 1-point #F0F0F0 border. The fill
// and border apply only once the owner gave the widget a layer.
class SettingSelectBtnView : public SwallowingView {
    Q_OBJECT
public:
    explicit SettingSelectBtnView(QWidget* parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool selected);

    ImageView* iconImg() const { return m_iconImg; }
    QLabel* titleLab() const { return m_titleLab; }

private:
    bool m_isSelect = false;
    ImageView* m_iconImg;
    QLabel* m_titleLab;
};
