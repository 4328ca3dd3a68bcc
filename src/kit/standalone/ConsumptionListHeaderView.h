// Not opened by the program: kept for the black header strip of the stand-alone full pages; only tests use it.
#pragma once

#include "kit/ImageView.h"

#include <QLabel>
#include <QWidget>

// Black header strip of full pages: the logo and the title artwork at the
// left and the page title (white, 17 px) centred. The page sets titleLab's
// text and gives the header its place. Clicks on it stop here.
class ConsumptionListHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit ConsumptionListHeaderView(QWidget* parent = nullptr);

    ImageView* logoImg();
    ImageView* titleImg();
    QLabel* titleLab();
    QWidget* bgView();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageView* m_logoImg = nullptr;
    ImageView* m_titleImg = nullptr;
    QLabel* m_titleLab = nullptr;
    QWidget* m_bgView = nullptr;
};
