#pragma once

#include <QWidget>

class ImageView;
class PaintedLayerView;
class PopUpButton;

// The language bar of the document and picture panels: a source pop-up on
// the left, a swap picture in the middle (a picture only: clicking it does
// nothing) and a target pop-up on the right, each pop-up on a white rounded
// box with a down arrow at its right end. The owner fills the pop-ups,
// connects their activated() signals and keeps the chosen languages.
class DocTranslateTopView : public QWidget {
    Q_OBJECT
public:
    explicit DocTranslateTopView(QWidget* parent = nullptr);

    PopUpButton* sourceBtn() const { return m_sourceBtn; }
    PopUpButton* targetBtn() const { return m_targetBtn; }
    PaintedLayerView* bgView() const { return m_bgView; }
    PaintedLayerView* bg1View() const { return m_bg1View; }
    PaintedLayerView* bg2View() const { return m_bg2View; }
    ImageView* downImg() const { return m_downImg; }
    ImageView* down1Img() const { return m_down1Img; }
    ImageView* changeImg() const { return m_changeImg; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PaintedLayerView* m_bgView;
    PaintedLayerView* m_bg1View;
    PaintedLayerView* m_bg2View;
    ImageView* m_downImg;
    ImageView* m_down1Img;
    PopUpButton* m_sourceBtn;
    ImageView* m_changeImg;
    PopUpButton* m_targetBtn;
};
