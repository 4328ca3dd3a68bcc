#pragma once

#include <QWidget>

class ImageView;
class QLabel;

// The "自动登录" box: an image followed by its caption. It keeps no ticked
// flag; its owner swaps the image.
class LoginSelectButtonView : public QWidget {
    Q_OBJECT
public:
    explicit LoginSelectButtonView(QWidget* parent = nullptr);

    QLabel* textFiled() const { return m_textFiled; }
    ImageView* logoImg() const { return m_logoImg; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_textFiled;
    ImageView* m_logoImg;
};
