#pragma once

#include "kit/HomeLayerView.h"

class ImageView;
class QLabel;

// One item of the navigation rail: an icon followed by a title.
class HomeLeftCustomView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeLeftCustomView(QWidget* parent = nullptr);
    ImageView* iconImg() const { return m_iconImg; }
    QLabel* titleLab() const { return m_titleLab; }

private:
    ImageView* m_iconImg;
    QLabel* m_titleLab;
};
