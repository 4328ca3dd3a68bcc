#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class SnipView;

// The selection view: the undimmed screen picture of the selected rectangle,
// with a 1-point frame line, and, while the handles show, a translucent
// 4-point frame and eight handles. The controller adds the result picture
// beneath the frame.
//
// Remembered-region style: the handles always show, the translucent frame
// draws nothing, and the frame line runs between the centres of the corner
// handles (4 points inside).
class SnipDrawView : public QWidget {
    Q_OBJECT
public:
    explicit SnipDrawView(QWidget* parent = nullptr);

    QPointer<SnipView> snipView;

    bool isHiddenQuan() const { return m_hiddenQuan; }
    void setIsHiddenQuan(bool hidden);
    // The frame line's inset on every side (0, or 2 while the handles show).
    void setLineInset(int inset);
    int lineInset() const { return m_lineInset; }
    void setRememberedStyle(bool remembered);
    bool rememberedStyle() const { return m_remembered; }

    // Builds the frame views on top of the views added so far (done once).
    void buildFrame();

    // What the frame draws over the picture beneath it, in the view's
    // coordinates: the band along its edges that the translucent frame and
    // the line cover, and the eight handles, whether they show now or will
    // once the selection is made.
    QList<QRect> frameAreas() const;
    static constexpr int kFrameWidth = 4;

    QWidget* bgView() const { return m_bgView; }
    QWidget* lineView() const { return m_lineView; }
    const QList<QWidget*>& quans() const { return m_quans; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFrame();

    bool m_hiddenQuan = true;
    bool m_remembered = false;
    int m_lineInset = 0;
    QWidget* m_bgView = nullptr;
    QWidget* m_lineView = nullptr;
    QList<QWidget*> m_quans;
};
