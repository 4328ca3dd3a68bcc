#pragma once

#include <QWidget>

class ImageView;
class QLabel;

// A tile with an image above a caption; the owner makes it clickable.
class CounstomImgBtnView : public QWidget {
    Q_OBJECT
public:
    explicit CounstomImgBtnView(QWidget* parent = nullptr);

    QLabel* textFiled() const { return m_textFiled; }
    ImageView* logoImg() const { return m_logoImg; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_textFiled;
    ImageView* m_logoImg;
};
