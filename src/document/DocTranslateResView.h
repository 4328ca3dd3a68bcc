#pragma once

#include "kit/PaintedLayerView.h"

class CustomButton;
class HomeCustomView;
class ImageView;
class QLabel;

// The result card of the document panel, under its language bar: the
// "doc_icon" placeholder with "暂无文件", or the box with the last
// document's name, time, target language and status, plus the usage-guide
// and upload buttons. It holds no state: the panel writes the record into
// its views and attaches the clicks. Clicks on its empty area go nowhere.
class DocTranslateResView : public PaintedLayerView {
    Q_OBJECT
public:
    explicit DocTranslateResView(QWidget* parent = nullptr);

    ImageView* iconImg() const { return m_iconImg; }
    QLabel* tipLab() const { return m_tipLab; }
    PaintedLayerView* bgView() const { return m_bgView; }
    QLabel* res1Lab() const { return m_res1Lab; }
    QLabel* res2Lab() const { return m_res2Lab; }
    QLabel* res3Lab() const { return m_res3Lab; }
    QLabel* res5Lab() const { return m_res5Lab; }
    ImageView* statusImg() const { return m_statusImg; }
    QLabel* resLab() const { return m_resLab; }
    ImageView* reflshImg() const { return m_reflshImg; }
    HomeCustomView* sureLab() const { return m_sureLab; }
    CustomButton* useBtn() const { return m_useBtn; }
    CustomButton* uploadBtn() const { return m_uploadBtn; }

    // Places the result text 1 pt after the status icon, or right after
    // "状态:" when there is no icon.
    void placeResultAfterIcon(bool afterIcon);

private:
    ImageView* m_iconImg;
    QLabel* m_tipLab;
    PaintedLayerView* m_bgView;
    CustomButton* m_useBtn;
    CustomButton* m_uploadBtn;
    QLabel* m_res1Lab;
    QLabel* m_res2Lab;
    QLabel* m_res3Lab;
    QLabel* m_res5Lab;
    QLabel* m_resLab;
    HomeCustomView* m_sureLab;
    ImageView* m_reflshImg;
    ImageView* m_statusImg;
};
