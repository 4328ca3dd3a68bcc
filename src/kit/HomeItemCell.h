#pragma once

#include "kit/HomeItemStyle.h"
#include "kit/HomeLayerView.h"

class ImageView;
class QLabel;

// One cell of a tool grid: background picture, icon, title and, for the
// common tools, a help icon.
class HomeItemCell : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeItemCell(QWidget* parent = nullptr);

    // Draws the catalogue record of the item.
    void configure(HomeItemStyle item, bool help, int index);

    ImageView* iconImg() const { return m_iconImg; }
    ImageView* bgImg() const { return m_bgImg; }
    QLabel* titleLab() const { return m_titleLab; }
    ImageView* yiwenImg() const { return m_yiwenImg; }
    // True while the cell shows the help icon.
    bool type() const { return m_help; }
    int index() const { return m_index; }

private:
    ImageView* m_bgImg;
    ImageView* m_iconImg;
    QLabel* m_titleLab;
    ImageView* m_yiwenImg;
    bool m_help = false;
    int m_index = -1;
};
