#pragma once

#include "kit/PaintedLayerView.h"

class CustomButton;
class ImageView;

// The image area of the picture panel: the chosen picture on a white box
// and the buttons "历史记录", "上传图片" and "开始翻译". Its owner attaches
// the clicks.
class PictrueTranslateResView : public PaintedLayerView {
    Q_OBJECT
public:
    explicit PictrueTranslateResView(QWidget* parent = nullptr);

    ImageView* resImg() const { return m_resImg; }
    PaintedLayerView* bgView() const { return m_bgView; }
    CustomButton* useBtn() const { return m_useBtn; }
    CustomButton* uploadBtn() const { return m_uploadBtn; }
    CustomButton* startBtn() const { return m_startBtn; }

private:
    PaintedLayerView* m_bgView;
    CustomButton* m_useBtn;
    CustomButton* m_uploadBtn;
    CustomButton* m_startBtn;
    ImageView* m_resImg;
};
