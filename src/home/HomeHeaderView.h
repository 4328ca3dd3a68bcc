#pragma once

#include "kit/HomeLayerView.h"

class ImageView;
class QLabel;

// The band across the top of the home window: logo, product name, slogan
// and the signed-in user's round avatar. It takes no clicks.
class HomeHeaderView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeHeaderView(QWidget* parent = nullptr);

    ImageView* logoImg() const { return m_logoImg; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* subTitleLab() const { return m_subTitleLab; }
    ImageView* headerImg() const { return m_headerImg; }
    HomeLayerView* bgView() const { return m_bgView; }

private:
    HomeLayerView* m_bgView;
    ImageView* m_logoImg;
    QLabel* m_subTitleLab;
    QLabel* m_titleLab;
    ImageView* m_headerImg;
};
